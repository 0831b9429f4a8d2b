#pragma once

// Asks the X window manager to activate the window of any application that
// carries the title, as a pager would (_NET_ACTIVE_WINDOW).
void ActivateWindowTitled(const char* title);
