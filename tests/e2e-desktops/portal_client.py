"""A small client of the RemoteDesktop portal (org.freedesktop.portal.RemoteDesktop)
for tests and measurements: a keyboard session, keys sent one event at a time
(each after the portal's reply to the previous one) or all at once."""
import ctypes
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

from own_keyboard import OwnKeyboard

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD = 1
PRESSED, RELEASED = 1, 0


class PortalError(RuntimeError):
    pass


def pump_until(done, limit):
    """Runs the GLib main loop (which delivers D-Bus signals) until `done()`
    or `limit` seconds; returns whether `done()` held."""
    context = GLib.MainContext.default()
    end = time.monotonic() + limit
    while not done():
        if time.monotonic() >= end:
            return False
        if not context.iteration(False):
            time.sleep(0.002)
    return True


_xkb = ctypes.CDLL("libxkbcommon.so.0")
_xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32
_xkb.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]


def keysym_for(character):
    """The X keysym of a character as xkbcommon names it: Tab as XK_Tab, a
    legacy keysym where one exists (Latin-1 as itself, € as XK_EuroSign), else
    a Unicode keysym."""
    if character == "\t":
        return 0xff09
    return _xkb.xkb_utf32_to_keysym(ord(character))


def unicode_keysym_for(character):
    """The Unicode keysym (0x01000000 + code point) beyond Latin-1."""
    code = ord(character)
    return code if code <= 0xff else 0x01000000 + code


_tokens = iter(range(1, 1 << 30))


class PortalSession:
    """One RemoteDesktop session with a keyboard."""

    def __init__(self, bus):
        self.bus = bus
        self.portal = dbus.Interface(bus.get_object(SERVICE, PATH), INTERFACE)
        self.sender = bus.get_unique_name()[1:].replace(".", "_")
        self.handle = None
        self.results = None
        self._start = None

    def _request(self, method, args, options):
        """Calls a method that answers with a Request's Response signal; returns
        a dict that receives "response" and "results"."""
        # Tokens name objects per bus connection: unique among all sessions.
        token = "vexotest%d" % next(_tokens)
        path = "%s/request/%s/%s" % (PATH, self.sender, token)
        answer = {}

        def on_response(response, results):
            answer["response"] = int(response)
            answer["results"] = results

        match = self.bus.add_signal_receiver(on_response, "Response",
                                             "org.freedesktop.portal.Request", None, path)
        answer["match"] = match
        options = dict(options)
        options["handle_token"] = token
        getattr(self.portal, method)(*args, options)
        return answer

    def _wait(self, answer, limit, what):
        if not pump_until(lambda: "response" in answer, limit):
            raise PortalError("no answer to %s within %.0f s" % (what, limit))
        answer["match"].remove()
        if answer["response"] != 0:
            raise PortalError("%s refused (response %d)" % (what, answer["response"]))
        return answer["results"]

    def create(self, persist_mode=None, restore_token=None, limit=10.0):
        results = self._wait(self._request("CreateSession", (),
                                           {"session_handle_token": "vexotest%d" % next(_tokens)}),
                             limit, "CreateSession")
        self.handle = dbus.ObjectPath(results["session_handle"])
        options = {"types": dbus.UInt32(KEYBOARD)}
        if persist_mode is not None:
            options["persist_mode"] = dbus.UInt32(persist_mode)
        if restore_token:
            options["restore_token"] = restore_token
        self._wait(self._request("SelectDevices", (self.handle,), options), limit,
                   "SelectDevices")

    def start_async(self):
        """Start(): the desktop may now show its consent dialog."""
        self._start = self._request("Start", (self.handle, ""), {})

    def wait_started(self, limit=60.0):
        self.results = self._wait(self._start, limit, "Start")
        return self.results

    def open(self, limit=60.0, **options):
        self.create(**options)
        self.start_async()
        return self.wait_started(limit)

    def keysym(self, keysym, state):
        """One key event; returns when the portal has replied."""
        self.portal.NotifyKeyboardKeysym(self.handle, {}, dbus.Int32(keysym), dbus.UInt32(state))

    def keycode(self, code, state):
        self.portal.NotifyKeyboardKeycode(self.handle, {}, dbus.Int32(code), dbus.UInt32(state))

    def keysym_unanswered(self, keysym, state):
        self.portal.NotifyKeyboardKeysym(self.handle, {}, dbus.Int32(keysym), dbus.UInt32(state),
                                         ignore_reply=True)

    def close(self):
        if self.handle is not None:
            try:
                self.bus.call_blocking(SERVICE, self.handle, "org.freedesktop.portal.Session",
                                       "Close", "", ())
            except dbus.DBusException:
                pass
            self.handle = None


def send_events(session, events, pause, ordered=True):
    """Sends (kind, value, state) events, kind "sym" or "code". Ordered: each
    after the reply to the previous one, then `pause` seconds. Returns the
    seconds each reply took."""
    replies = []
    for kind, value, state in events:
        if not ordered:
            session.keysym_unanswered(value, state)
            continue
        began = time.monotonic()
        (session.keysym if kind == "sym" else session.keycode)(value, state)
        replies.append(time.monotonic() - began)
        if pause:
            time.sleep(pause)
    return replies


def text_events(text, unicode=False):
    """A press and a release per character, as keysyms (Unicode keysyms beyond
    Latin-1 when `unicode`)."""
    events = []
    for character in text:
        keysym = unicode_keysym_for(character) if unicode else keysym_for(character)
        events += [("sym", keysym, PRESSED), ("sym", keysym, RELEASED)]
    return events


class PortalKeyboard(OwnKeyboard):
    """The test's own keyboard through a portal session (KDE asks no consent
    for one): keys one event at a time, a short pause after each."""

    PAUSE = 0.01

    def __init__(self, bus, on_dialog=None):
        self.session = PortalSession(bus)
        self.session.create()
        self.session.start_async()
        if on_dialog is not None:
            on_dialog()
        self.session.wait_started()

    def send(self, keysym, down):
        self.session.keysym(keysym, PRESSED if down else RELEASED)

    def close(self):
        self.session.close()
