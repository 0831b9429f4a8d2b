#!/usr/bin/python3
"""The application that receives the keys on the real desktops: one GTK 3
entry, as a native Wayland client. Usage: gtk_entry_target.py OUT

- OUT holds the entry's text after every change (written atomically); Tab
  inserts a tab character, so a row's Tab shows.
- OUT.focus holds 1 while the window is active, else 0.
- SIGUSR1 empties the entry; SIGUSR2 puts the text of OUT.clipboard on the
  clipboard (then removes that file), as the application itself would.
"""
import os
import signal
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def write_atomically(path, text):
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    window = Gtk.Window(title="vexo-gtk-target")
    entry = Gtk.Entry()
    window.add(entry)
    window.set_default_size(500, 40)

    def on_key(widget, event):
        if event.keyval in (Gdk.KEY_Tab, Gdk.KEY_ISO_Left_Tab) and not (
                event.state & Gdk.ModifierType.SHIFT_MASK):
            position = entry.get_position()
            entry.insert_text("\t", position)
            entry.set_position(position + 1)
            return True
        return False

    entry.connect("key-press-event", on_key)
    entry.connect("changed", lambda e: write_atomically(out, e.get_text()))
    window.connect("notify::is-active",
                   lambda w, _: write_atomically(out + ".focus", "1" if w.is_active() else "0"))
    window.connect("destroy", Gtk.main_quit)

    def clear():
        entry.set_text("")
        write_atomically(out, "")
        return GLib.SOURCE_CONTINUE

    def take_clipboard():
        with open(out + ".clipboard", encoding="utf-8") as f:
            text = f.read()
        Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(text, -1)
        os.remove(out + ".clipboard")
        return GLib.SOURCE_CONTINUE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, clear)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, take_clipboard)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    write_atomically(out + ".focus", "0")
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
