#!/usr/bin/python3
"""Measures what the RemoteDesktop portal of a real desktop delivers into a
native Wayland GTK entry (see docs/desktops-portal.md for the findings).

    measure_portal.py gnome|kde [--layout us|be] [--runs 3] [--load] WHAT...

WHAT is any of:
  pacing   rows sent as keysyms: all at once (as fast as D-Bus takes them, no
           reply awaited), and one event at a time, each after the reply to the
           previous one, with pauses of 0, 1, 2, 5 and 10 ms
  levels   single characters as keysyms: on the base level, with Shift, with
           AltGr (level 3), not on the layout at all; Caps Lock off and on
  paste    a row put on the clipboard by the target, then Ctrl+V sent as key
           codes (evdev), Caps Lock off and on
  restore  whether persist_mode 2 brings a restore_token, and whether a second
           session with it is started without the consent dialog
  settle   rows that need Shift on the layout, as keysyms and as key codes with
           Shift a key of its own, changed only after a wait since the last key
           (--settles, ms; "A+B" is A plus B per key since the last change):
           what an input method does to them (run with --input-method)
--load keeps both cores busy (two shell busy loops) while measuring;
--input-method runs GNOME's input method (ibus), as every GNOME session does.
Exit code 0; the figures are the output."""
import argparse
import ctypes
import statistics
import sys
import time

import desktops
import portal_client
from portal_client import PRESSED, RELEASED, keysym_for

ROWS = [
    "9300\tAALST",  # 10 characters
    "1000\tBRUSSEL",
    "9000\tGENT",
    # 48 characters, the longest row the list holds
    "9999\tABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnop",
]
KEY_LEFTCTRL = 29
KEY_V = 47  # "v" on both the US and the Belgian layout

# Characters by the level of the layout they sit on.
LEVELS = {
    "us": {
        "base": "az1;'/`",
        "shift": "AZ!:\"?~",
        "absent": "éèçàüÆ€£ßŁŒ",
    },
    "be": {
        "base": "azé&è!çà²",
        "shift": "AZ12%°³",
        "level3": "@#€|{}[]\\",
        "level3, € as U+20AC": "€",
        "level4": "ÆŒŁ°",
        "dead key only": "êëüñ",
        "absent": "Šø",
    },
}
PASTE_ROWS = ["4000\tLiège", "6900\tMarche-en-Famenne", "Ææ€ŁŒß"]
# Rows that need Shift on one layout or the other, typed on both.
SETTLE_ROWS = {
    "us": ["9000\tGENT", "8550\tZWEVEGEM", "1341\tCeroux-Mousty", "9000\tGent",
           "3000\tLeuven-Heverlee"],
    "be": ["9000\tGENT", "8550\tZWEVEGEM", "1341\tCéroux-Mousty", "4000\tLiège", "9000\tGent"],
}
KEY_LEFTSHIFT = 42
KEY_RIGHTALT = 100  # AltGr on the Belgian layout
KEY_TAB = 15


class XkbNames(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in ("rules", "model", "layout", "variant",
                                                    "options")]


def key_positions(layout):
    """{keysym: [(evdev code, level), ...]} of the layout's first group, through
    libxkbcommon, so the output shows where each character sits."""
    xkb = ctypes.CDLL("libxkbcommon.so.0")
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.POINTER(XkbNames),
                                              ctypes.c_int]
    xkb.xkb_keymap_num_levels_for_key.argtypes = [ctypes.c_void_p, ctypes.c_uint32,
                                                  ctypes.c_uint32]
    xkb.xkb_keymap_key_get_syms_by_level.argtypes = [
        ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32,
        ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32))]
    xkb.xkb_keymap_unref.argtypes = [ctypes.c_void_p]
    xkb.xkb_context_unref.argtypes = [ctypes.c_void_p]
    context = xkb.xkb_context_new(0)
    names = XkbNames(b"evdev", b"pc105", layout.encode(), b"", b"")
    keymap = xkb.xkb_keymap_new_from_names(context, ctypes.byref(names), 0)
    positions = {}
    for keycode in range(8, 256):
        for level in range(xkb.xkb_keymap_num_levels_for_key(keymap, keycode, 0)):
            syms = ctypes.POINTER(ctypes.c_uint32)()
            count = xkb.xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level,
                                                         ctypes.byref(syms))
            for i in range(count):
                positions.setdefault(syms[i], []).append((keycode - 8, level + 1))
    xkb.xkb_keymap_unref(keymap)
    xkb.xkb_context_unref(context)
    return positions


def where(positions, character):
    found = positions.get(keysym_for(character), [])
    return "(" + ",".join("%d/%d" % position for position in found[:3]) + ")" if found else "(-)"


class Measurement:
    def __init__(self, desktop, target, runs):
        self.desktop = desktop
        self.target = target
        self.runs = runs
        self.session = None

    def open_session(self, **options):
        """A portal session of our own, the consent given like a user would."""
        session = portal_client.PortalSession(self.desktop.bus)
        session.create(**options)
        began = time.monotonic()
        session.start_async()
        dialog = self.desktop.name == "gnome" and self._dialog_shown()
        if dialog:
            self.desktop.accept_consent()
        results = session.wait_started()
        wait = time.monotonic() - began
        desktops.wait_until(self.target.focused, 10, "the target to have the focus again")
        return session, results, dialog, wait

    def _dialog_shown(self, limit=10.0):
        try:
            desktops.wait_until(desktops.ConsentDialog.find, limit, "the dialog")
            return True
        except desktops.DesktopError:
            return False

    def release_all(self, session, keysyms):
        """After a failed run: no key stays down."""
        for keysym in set(keysyms):
            session.keysym(keysym, RELEASED)
            time.sleep(0.005)

    def send_row(self, session, row, pause, limit=3.0, unicode=False):
        """Clears the target, sends `row`; returns (text that arrived, seconds
        from the first event until the row was complete, or None)."""
        self.target.clear()
        events = portal_client.text_events(row, unicode)
        began = time.monotonic()
        replies = portal_client.send_events(session, events, pause or 0.0, ordered=pause is not None)
        complete = None
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if self.target.text() == row:
                complete = time.monotonic() - began
                break
            time.sleep(0.002)
        got = self.target.wait_for_text(row, limit=0.0 if complete else 0.5, settle=0.5)
        if got != row:
            self.release_all(session, [keysym_for(c) for c in row])
        return got, complete, replies

    # -- what is measured ------------------------------------------------------

    def pacing(self, session):
        print("\n== pacing: rows as keysyms; time from the first event to the whole row")
        print("%-22s %-7s %-10s %-10s %-10s %s" % ("pause", "exact", "10 chars", "48 chars",
                                                   "reply", "wrong arrivals"))
        for pause in self.pauses:
            exact = 0
            total = 0
            times = {len(row): [] for row in ROWS}
            replies = []
            wrong = []
            for run in range(self.runs):
                for row in ROWS:
                    got, complete, reply = self.send_row(session, row, pause)
                    total += 1
                    replies += reply
                    if got == row:
                        exact += 1
                        times[len(row)].append(complete)
                    else:
                        wrong.append(got.replace("\t", "<Tab>")[:40])

            def median_ms(values):
                return "%.0f ms" % (statistics.median(values) * 1000) if values else "-"

            label = "all at once" if pause is None else "%g ms after each reply" % (pause * 1000)
            print("%-22s %-7s %-10s %-10s %-10s %s" % (
                label, "%d/%d" % (exact, total), median_ms(times[10]), median_ms(times[48]),
                "%.2f ms" % (statistics.median(replies) * 1000) if replies else "-",
                "; ".join(repr(w) for w in wrong[:3])), flush=True)

    def levels(self, session):
        print("\n== levels: single characters as keysyms, layout %s" % self.desktop.layout)
        print("(each character's keys on the layout as evdev code/level, first three)")
        positions = key_positions(self.desktop.layout)
        for caps in (False, True):
            if caps:
                self.desktop.keyboard.tap(desktops.XK_CAPS_LOCK)
            for level, characters in LEVELS[self.desktop.layout].items():
                results = []
                for character in characters:
                    arrived = []
                    for run in range(self.runs):
                        got, _, _ = self.send_row(session, character, 0.005, limit=1.0,
                                                  unicode="U+" in level)
                        arrived.append(got)
                    verdict = "ok" if all(a == character for a in arrived) else \
                        "->" + "/".join(repr(a) for a in arrived)
                    results.append("%s%s %s" % (character, where(positions, character), verdict))
                print("caps %-3s %-14s %s" % ("on" if caps else "off", level,
                                              ", ".join(results)), flush=True)
            if caps:
                self.desktop.keyboard.tap(desktops.XK_CAPS_LOCK)

    def paste(self, session):
        print("\n== paste: the target's clipboard, then Ctrl+V as key codes")
        for caps in (False, True):
            if caps:
                self.desktop.keyboard.tap(desktops.XK_CAPS_LOCK)
            for row in PASTE_ROWS:
                arrived = []
                for run in range(self.runs):
                    self.target.clear()
                    self.target.set_clipboard(row)
                    portal_client.send_events(session, [
                        ("code", KEY_LEFTCTRL, PRESSED), ("code", KEY_V, PRESSED),
                        ("code", KEY_V, RELEASED), ("code", KEY_LEFTCTRL, RELEASED)], 0.005)
                    arrived.append(self.target.wait_for_text(row, limit=3.0))
                exact = sum(a == row for a in arrived)
                print("caps %-3s %-26r %d/%d %s" % (
                    "on" if caps else "off", row, exact, len(arrived),
                    "" if exact == len(arrived) else repr(arrived)), flush=True)
            if caps:
                self.desktop.keyboard.tap(desktops.XK_CAPS_LOCK)

    def key_plan(self, row):
        """[(evdev code, modifier codes held)] for each character of `row`."""
        positions = key_positions(self.desktop.layout)
        held_for_level = {1: (), 2: (KEY_LEFTSHIFT,), 3: (KEY_RIGHTALT,),
                          4: (KEY_LEFTSHIFT, KEY_RIGHTALT)}
        plan = []
        for character in row:
            if character == "\t":
                plan.append((KEY_TAB, ()))
                continue
            code, level = positions[keysym_for(character)][0]
            plan.append((code, held_for_level[level]))
        return plan

    def send_with_settle(self, session, row, base, per_key):
        """Key codes, modifiers as keys of their own, each change `base` +
        `per_key` per key sent since the last change after the last key."""
        held, pending = (), 0

        def change(to):
            nonlocal held, pending
            if pending:
                time.sleep(base + per_key * pending)
            for code in held:
                if code not in to:
                    session.keycode(code, RELEASED)
            for code in to:
                if code not in held:
                    session.keycode(code, PRESSED)
            held, pending = to, 0

        for code, modifiers in self.key_plan(row):
            if modifiers != held:
                change(modifiers)
            session.keycode(code, PRESSED)
            session.keycode(code, RELEASED)
            pending += 1
        change(())

    def settle(self, session):
        print("\n== settle: rows needing Shift, layout %s, input method %s" % (
            self.desktop.layout, "ibus" if self.desktop.input_method else "none"))
        rows = SETTLE_ROWS[self.desktop.layout]
        for way in ["keysyms"] + self.settles:
            exact, wrong = 0, []
            for run in range(self.runs):
                for row in rows:
                    self.target.clear()
                    if way == "keysyms":
                        portal_client.send_events(session, portal_client.text_events(row), 0.0)
                    else:
                        base, _, per_key = way.partition("+")
                        self.send_with_settle(session, row, float(base) / 1000,
                                              float(per_key or 0) / 1000)
                    got = self.target.wait_for_text(row, limit=2.0, settle=0.3)
                    if got == row:
                        exact += 1
                    else:
                        wrong.append(got.replace("\t", "<Tab>"))
                        for code in (KEY_LEFTSHIFT, KEY_RIGHTALT):
                            session.keycode(code, RELEASED)
            label = way if way == "keysyms" else "key codes, %s ms" % way
            print("%-22s %d/%d %s" % (label, exact, self.runs * len(rows),
                                      "; ".join(repr(w) for w in wrong[:4])), flush=True)

    def restore(self, session_unused):
        print("\n== restore: persist_mode 2 (until revoked)")
        print("portal RemoteDesktop version: %d" % self.desktop.portal_version())
        first, results, dialog, _ = self.open_session(persist_mode=2)
        token = results.get("restore_token")
        print("first session: dialog %s, restore_token %r" % ("shown" if dialog else "not shown",
                                                              token and str(token)))
        first.close()
        if token:
            second, results, dialog, _ = self.open_session(persist_mode=2, restore_token=token)
            print("second session with the token: dialog %s, new token %r" % (
                "shown" if dialog else "not shown", results.get("restore_token")))
            second.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("desktop", choices=["gnome", "kde"])
    parser.add_argument("--layout", default="us", choices=sorted(LEVELS))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--load", action="store_true")
    parser.add_argument("--x11", action="store_true",
                        help="the target is an X client of Xwayland")
    parser.add_argument("--pauses", default="0,1,2,5,10,all",
                        help="pacing: pauses in ms after each reply; 'all' sends all at once")
    parser.add_argument("--settles", default="20,30,40+4",
                        help="settle: waits before a modifier change, in ms")
    parser.add_argument("--input-method", action="store_true",
                        help="GNOME's input method (ibus) runs")
    parser.add_argument("what", nargs="+",
                        choices=["pacing", "levels", "paste", "restore", "settle"])
    args = parser.parse_args()
    if not desktops.installed(args.desktop):
        print("%s is not installed" % args.desktop, file=sys.stderr)
        return 77
    desktops.run_unprivileged()
    with desktops.Desktop.start(args.desktop, args.layout, xwayland=args.x11,
                                input_method=args.input_method) as desktop:
        if args.load:
            for n in range(2):
                desktop.spawn(["sh", "-c", "while :; do :; done"], "load%d" % n)
        target = desktop.start_target("x11" if args.x11 else "wayland")
        measurement = Measurement(desktop, target, args.runs)
        measurement.pauses = [None if p == "all" else float(p) / 1000
                              for p in args.pauses.split(",")]
        measurement.settles = args.settles.split(",")
        print("%s, layout %s, %s target, %d runs each, load %s" % (
            args.desktop, args.layout, "Xwayland" if args.x11 else "native Wayland", args.runs,
            "2 busy loops" if args.load else "none"))
        session = None
        if any(what != "restore" for what in args.what):
            session, _, dialog, wait = measurement.open_session()
            print("session started (consent dialog %s)" % ("accepted" if dialog else "not shown"))
        for what in args.what:
            getattr(measurement, what)(session)
        if session is not None:
            session.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
