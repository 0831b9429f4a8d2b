#!/usr/bin/python3
"""A stand-in for xdg-desktop-portal's RemoteDesktop interface on a private
session bus, for what the real desktops cannot be made to do on demand (refuse
the consent, refuse a key, vanish). It writes every call it receives to a log,
one line each, and answers requests the way the portal does: with a Response
signal on the request object. Each key event is answered after a short delay;
one that comes while another is still unanswered is logged as "OVERLAP".

Usage: stand_in_portal.py LOG [grant|refuse] [refuse-key-N]
  refuse-key-N: the Nth key event (from 1) gets an error."""
import sys
import time

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.RemoteDesktop"
SESSION_IFACE = "org.freedesktop.portal.Session"
KEY_ANSWER_MS = 5


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.portal = portal

    @dbus.service.method(SESSION_IFACE, in_signature="", out_signature="")
    def Close(self):
        self.portal.write("Close")
        self.remove_from_connection()


class RemoteDesktop(dbus.service.Object):
    def __init__(self, bus, log, consent, refuse_key):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log = log
        self.consent = consent
        self.refuse_key = refuse_key
        self.keys = 0
        self.unanswered = 0
        self.sessions = []

    def write(self, line):
        with open(self.log, "a", encoding="utf-8") as out:
            out.write(line + "\n")

    def request(self, sender, options, response, results):
        token = str(options.get("handle_token", "t"))
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender[1:].replace(".", "_"), token)

        def answer():
            signal = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request", "Response")
            signal.append(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"),
                          signature="ua{sv}")
            signal.set_destination(sender)
            self.bus.send_message(signal)
            return False

        GLib.idle_add(answer)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        if interface == IFACE and name == "version":
            return dbus.UInt32(2, variant_level=1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        session = "/org/freedesktop/portal/desktop/session/%s/%s" % (
            sender[1:].replace(".", "_"), options.get("session_handle_token", "s"))
        self.sessions.append(Session(self.bus, session, self))
        self.write("CreateSession")
        return self.request(sender, options, 0, {"session_handle": dbus.String(session)})

    @dbus.service.method(IFACE, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectDevices(self, session, options, sender=None):
        extra = ""
        if "persist_mode" in options:
            extra += " persist_mode=%d" % options["persist_mode"]
        if "restore_token" in options:
            extra += " restore_token=%s" % options["restore_token"]
        self.write("SelectDevices types=%d%s" % (options.get("types", 0), extra))
        return self.request(sender, options, 0, {})

    @dbus.service.method(IFACE, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, session, parent, options, sender=None):
        self.write("Start")
        if self.consent == "refuse":
            return self.request(sender, options, 1, {})
        return self.request(sender, options, 0, {"devices": dbus.UInt32(1),
                                                 "restore_token": dbus.String("token-1")})

    def key(self, line, ok, fail):
        if self.unanswered:
            self.write("OVERLAP")
        self.unanswered += 1
        self.keys += 1
        refused = self.keys == self.refuse_key
        self.write(line + (" refused" if refused else ""))
        with open(self.log + ".times", "a", encoding="utf-8") as out:
            out.write("%.3f %s\n" % (time.monotonic() * 1000, line))

        def answer():
            self.unanswered -= 1
            if refused:
                fail(dbus.exceptions.DBusException("key refused",
                                                   name="org.freedesktop.DBus.Error.Failed"))
            else:
                ok()
            return False

        GLib.timeout_add(KEY_ANSWER_MS, answer)

    @dbus.service.method(IFACE, in_signature="oa{sv}iu", async_callbacks=("ok", "fail"))
    def NotifyKeyboardKeysym(self, session, options, keysym, state, ok, fail):
        self.key("Keysym 0x%x %s" % (keysym, "down" if state == 1 else "up"), ok, fail)

    @dbus.service.method(IFACE, in_signature="oa{sv}iu", async_callbacks=("ok", "fail"))
    def NotifyKeyboardKeycode(self, session, options, keycode, state, ok, fail):
        self.key("Keycode %d %s" % (keycode, "down" if state == 1 else "up"), ok, fail)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    consent = sys.argv[2] if len(sys.argv) > 2 else "grant"
    refuse_key = int(sys.argv[3][len("refuse-key-"):]) if len(sys.argv) > 3 else 0
    portal = RemoteDesktop(bus, sys.argv[1], consent, refuse_key)
    name = dbus.service.BusName(SERVICE, bus)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
