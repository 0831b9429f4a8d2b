#!/usr/bin/python3
"""Vexo end to end on a real GNOME or KDE desktop (headless, started here):
the user types a postcode into Vexo's window with the test's keyboard and
presses Insert; the row must arrive exactly in the application used before,
a GTK entry (native Wayland, or an X client of Xwayland).

    vexo_e2e.py gnome|kde --layout us|be --targets wayland[,x11] --vexo VEXO
                --mklst VEXO_MKLST [--input-method] [--runs 2] [--case NAME]...

With --input-method GNOME runs ibus, as every GNOME session does, and the
test fails unless ibus-daemon runs; without, the session has no input method.

Exit code 0 when every run of every case was exact, 1 otherwise, 77 when the
desktop is not installed (ctest's SKIP_RETURN_CODE)."""
import argparse
import os
import shutil
import signal
import sys
import time

import accessibility
import desktops
from desktops import XK_ALT_L, XK_CAPS_LOCK, XK_ESCAPE, XK_INSERT, XK_TAB

SKIP = 77

# The data file (postcode;locality;main municipality). Vexo shows a main
# municipality in capitals, a sub-municipality as written.
DATA = [
    "9000;Gent;",
    "8550;Zwevegem;",
    "1341;Céroux-Mousty;Ottignies-Louvain-la-Neuve",
    "1315;Piètrebais;Incourt",
    "7190;Écaussinnes;",
]

# Each case: what the user types into Vexo, the row that must arrive, and
# whether Caps Lock is on. The rows need Shift on one layout and not on the
# other: the Belgian digits are Shift's level, capitals and the hyphen's
# neighbours are not where a US keyboard has them.
CASES = {
    # a Vexo started afresh: its first row asks the desktop's consent (GNOME
    # shows a dialog, KDE does not ask), given like a user would
    "consent": ("9000", "9000\tGENT", False),
    "capitals": ("9000", "9000\tGENT", False),
    "azerty": ("8550", "8550\tZWEVEGEM", False),
    # é, è and the hyphen: typed on the Belgian layout, the name pasted on the
    # US one, which lacks é and è
    "hyphen": ("1341", "1341\tCéroux-Mousty", False),
    "grave": ("1315", "1315\tPiètrebais", False),
    # É is on neither: pasted
    "lacking": ("7190", "7190\tÉCAUSSINNES", False),
    "capslock": ("9000", "9000\tGENT", True),
}

# Limits: a row normally arrives within a second; the consent dialog and a
# loaded machine get more.
ARRIVAL_LIMIT = 15.0
TYPING_LIMIT = 7.0
TYPING_ATTEMPTS = 3
FOCUS_LIMIT = 20.0
ACTIVATION_LIMIT = 3.0


class Run:
    def __init__(self, desktop, args):
        self.desktop = desktop
        self.args = args
        self.vexo = None
        self.consent_given = False
        self.failures = []
        folder = os.path.join(desktop.dir, "vexo")
        os.mkdir(folder)
        self.program = os.path.join(folder, "Vexo")
        shutil.copy(args.vexo, self.program)
        csv = os.path.join(desktop.dir, "rows.csv")
        with open(csv, "w", encoding="utf-8") as out:
            out.write("postcode;locality;municipality\n" + "\n".join(DATA) + "\n")
        desktop.run([args.mklst, "-o", os.path.join(folder, "Vexo.lst"), csv])

    def start_vexo(self, target):
        """Starts Vexo, or brings its window back by starting it again, and
        waits until its entry has the focus. Its window is seen through the
        accessibility tree, which Qt offers when asked."""
        process = self.desktop.spawn([self.program], "vexo" if self.vexo is None else "vexo-again",
                                     {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        if self.vexo is None:
            self.vexo = process
        focused = lambda: self._vexo_gone() or accessibility.focused_entry("Vexo")
        # KWin, and now and then GNOME, bring the window back without giving
        # it the focus (focus stealing prevention: the second start has no
        # activation token); the user then switches to it.
        end = time.monotonic() + FOCUS_LIMIT
        while True:
            try:
                desktops.wait_until(focused, ACTIVATION_LIMIT, "Vexo's entry to have the focus")
                break
            except desktops.DesktopError:
                if time.monotonic() >= end:
                    raise
                if target.focused():
                    self.desktop.keyboard.chord([XK_ALT_L], XK_TAB)
        if self._vexo_gone():
            raise desktops.DesktopError("Vexo ended: " + self.desktop.read_log("vexo"))

    def _vexo_gone(self):
        return self.vexo is not None and self.vexo.poll() is not None

    def type_into_vexo(self, text):
        """The user's lookup: the text, seen in Vexo's entry, then Insert. A
        lookup that did not come out right (a loaded machine can lose the
        test's own keys too) is typed again, as a user would: Escape empties
        the entry."""
        entry_holds = lambda: accessibility.text(accessibility.focused_entry("Vexo")) == text
        for attempt in range(1, TYPING_ATTEMPTS + 1):
            for character in text:
                self.desktop.keyboard.tap(ord(character))
            try:
                desktops.wait_until(entry_holds, TYPING_LIMIT, "%r in Vexo's entry" % text)
                break
            except desktops.DesktopError:
                if attempt == TYPING_ATTEMPTS:
                    raise
                print("note: %r did not arrive in Vexo's entry, typed again" % text, flush=True)
                # Escape on an empty entry would minimise Vexo.
                if accessibility.text(accessibility.focused_entry("Vexo")):
                    self.desktop.keyboard.tap(XK_ESCAPE)
        self.desktop.keyboard.tap(XK_INSERT)

    def one(self, target, case, attempt):
        typed, expected, caps = CASES[case]
        target.clear()
        if case == "consent" and self.vexo is not None:
            # The program ends; the next one opens a session of its own.
            self.vexo.terminate()
            self.vexo.wait(FOCUS_LIMIT)
            self.vexo = None
            self.consent_given = False
        self.start_vexo(target)
        if caps:
            self.desktop.keyboard.tap(XK_CAPS_LOCK)
        try:
            self.type_into_vexo(typed)
            if not self.consent_given:
                # The first row of the run asks the user's consent.
                self.desktop.accept_consent(limit=ARRIVAL_LIMIT)
                self.consent_given = True
            got = target.wait_for_text(expected, limit=ARRIVAL_LIMIT, settle=0.5)
        finally:
            if caps:
                desktops.wait_until(target.focused, FOCUS_LIMIT, "the target's focus")
                self.desktop.keyboard.tap(XK_CAPS_LOCK)
        verdict = "ok" if got == expected else "FAILED"
        line = "%-8s %-9s run %d: %s %r" % (target.backend, case, attempt, verdict,
                                            got.replace("\t", "<TAB>"))
        print(line, flush=True)
        if got != expected:
            self.failures.append(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("desktop", choices=["gnome", "kde"])
    parser.add_argument("--layout", default="us")
    parser.add_argument("--targets", default="wayland")
    parser.add_argument("--vexo", required=True)
    parser.add_argument("--mklst", required=True)
    parser.add_argument("--input-method", action="store_true",
                        help="GNOME with its input method (ibus) running")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    if not desktops.installed(args.desktop):
        print("SKIP: %s or its portal is not installed" % args.desktop)
        return SKIP
    desktops.run_unprivileged()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    backends = args.targets.split(",")
    began = time.monotonic()
    with desktops.Desktop.start(args.desktop, args.layout, xwayland="x11" in backends,
                                input_method=args.input_method) as desktop:
        print("%s, layout %s, %s: started in %.1f s" % (
            args.desktop, args.layout, "ibus running" if args.input_method else "no input method",
            time.monotonic() - began), flush=True)
        run = Run(desktop, args)
        try:
            for backend in backends:
                target = desktop.start_target(backend, name="target-" + backend)
                target.backend = backend
                for case in args.case or list(CASES):
                    for attempt in range(1, args.runs + 1):
                        run.one(target, case, attempt)
                target.process.terminate()
            if args.input_method and not desktop.ibus_runs():
                run.failures.append("ibus-daemon ended during the test")
        except desktops.DesktopError as error:
            run.failures.append(str(error))
            print("FAILED: %s" % error)
        if run.failures:
            print("\n--- Vexo's output\n" + desktop.read_log("vexo"))
    print("%d failure(s), %.1f s" % (len(run.failures), time.monotonic() - began))
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
