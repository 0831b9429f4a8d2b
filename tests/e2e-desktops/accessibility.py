"""What the test sees of windows: the accessibility tree (AT-SPI) of the
desktop's applications, as a screen reader would. Read only; keys come from
the test's keyboard."""
import functools

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

State = Atspi.StateType
Role = Atspi.Role


def gone_is_none(look):
    """A window may close while it is being looked at: then it is not there."""
    @functools.wraps(look)
    def guarded(*args):
        try:
            return look(*args)
        except GLib.Error:
            return None
    return guarded


def applications(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            yield app


def descendants(obj):
    stack = [obj]
    while stack:
        current = stack.pop()
        if current is None:
            continue
        yield current
        stack.extend(current.get_child_at_index(i) for i in range(current.get_child_count()))


@gone_is_none
def has(obj, state):
    return obj is not None and obj.get_state_set().contains(state)


@gone_is_none
def window(app_name, title=None):
    """The application's showing top-level window (with `title`), or None."""
    for app in applications(app_name):
        for i in range(app.get_child_count()):
            frame = app.get_child_at_index(i)
            if frame is not None and has(frame, State.SHOWING) and (
                    title is None or frame.get_name() == title):
                return frame
    return None


@gone_is_none
def focused_entry(app_name):
    """The text entry with the keyboard focus in the application's active window."""
    frame = window(app_name)
    if not has(frame, State.ACTIVE):
        return None
    return next((obj for obj in descendants(frame)
                 if obj.get_role() in (Role.TEXT, Role.ENTRY) and has(obj, State.FOCUSED)), None)


@gone_is_none
def text(obj):
    interface = obj.get_text_iface() if obj is not None else None
    if interface is None:
        return None
    return Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj))
