#pragma once

#include <memory>
#include <string>
#include <string_view>

// Typing through libxdo (XTest). xdo.h stays inside XdoTyper.cpp: its X11
// macros clash with Qt's headers.
namespace vexo::x11 {

class XdoTyper {
 public:
  // Connects to $DISPLAY; nothing when there is no X server. libxdo reads the
  // keyboard map now, so open one after changing the map. The character type
  // locale must be UTF-8 by then (EnsureUtf8Ctype at program start): libxdo
  // converts text with the C library's multibyte functions.
  static std::unique_ptr<XdoTyper> Open();
  ~XdoTyper();
  XdoTyper(const XdoTyper&) = delete;
  XdoTyper& operator=(const XdoTyper&) = delete;

  // Types the characters themselves (never read as key names), or the Tab
  // key, into the window that has the input focus; every key is pressed and
  // released. Caps Lock is unlocked for the duration and locked again
  // afterwards, so it cannot change what arrives. Characters missing from the
  // keyboard map should have been given keys first (X11Session::ExtendKeymap).
  // Returns an empty string on success, otherwise what went wrong.
  std::string Type(std::u32string_view text);
  std::string TypeTab();

  struct Impl;

 private:
  explicit XdoTyper(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexo::x11
