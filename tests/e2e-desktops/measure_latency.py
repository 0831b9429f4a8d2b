#!/usr/bin/python3
"""How long Vexo takes on a real desktop from the Insert key (its release,
which Vexo acts on) to the last character of the row in the application used
before, for rows of 10 and 48 characters, typed and pasted. Vexo runs on and
is started again for each row; the consent is given once, before timing.

With --fresh a new Vexo is started for each row, whose first row it is (cases
"fresh-typed-10"...): on KDE, which asks nothing, that row opens the portal's
session. GNOME 43 asks the user's consent in every run, so there a fresh row
waits for the user; the clock then starts once the user has answered (Alt+S,
Alt let go, the dialog gone), and the cases are "fresh-from-answer-typed-10"...

    measure_latency.py gnome|kde --vexo VEXO --mklst VEXO_MKLST [--runs 10]
                       [--layout us] [--fresh] [--input-method]

With --input-method GNOME runs ibus, and the samples are named "gnome-ibus".
Prints one sample per line, "DESKTOP CASE MILLISECONDS" (the format of
scripts/measure-latency.sh), also the time until the row's first character,
and a summary on stderr."""
import argparse
import statistics
import sys
import time

import desktops
import vexo_e2e

# Rows of the lengths measured; what lacks on the US and the Belgian layout
# (È, É) makes the name pasted.
DATA = [
    "5000;Namur;",                                             # 5000<Tab>NAMUR: 10
    "4000;Liège;",                                             # 4000<Tab>LIÈGE: 10
    "9990;Maldegem-Kleit-Adegem-Middelburg-Eede-Hoeke;Maldegem",          # 48
    "7190;Écaussinnes-Lalaing-Marches-lez-Écaussinnes;Écaussinnes",        # 48
]
CASES = [
    ("typed-10", "5000", "5000\tNAMUR"),
    ("pasted-10", "4000", "4000\tLIÈGE"),
    ("typed-48", "9990", "9990\tMaldegem-Kleit-Adegem-Middelburg-Eede-Hoeke"),
    ("pasted-48", "7190", "7190\tÉcaussinnes-Lalaing-Marches-lez-Écaussinnes"),
]
ARRIVAL_LIMIT = 10.0


def nearest_rank(values, share):
    ordered = sorted(values)
    return ordered[max(0, min(len(ordered) - 1, int(share * len(ordered) + 0.999999) - 1))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("desktop", choices=["gnome", "kde"])
    parser.add_argument("--layout", default="us")
    parser.add_argument("--vexo", required=True)
    parser.add_argument("--mklst", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--fresh", action="store_true",
                        help="start a new Vexo for every row")
    parser.add_argument("--input-method", action="store_true",
                        help="GNOME with its input method (ibus) running")
    args = parser.parse_args()
    for _, _, row in CASES:
        assert len(row) in (10, 48), row
    if not desktops.installed(args.desktop):
        print("%s is not installed" % args.desktop, file=sys.stderr)
        return 77
    desktops.run_unprivileged()
    vexo_e2e.DATA = DATA
    # Which desktop asks the user before Vexo may type (once per run).
    asks_consent = args.desktop == "gnome"
    prefix = ""
    if args.fresh:
        prefix = "fresh-from-answer-" if asks_consent else "fresh-"
    samples = {prefix + name: [] for name, _, _ in CASES}
    label = args.desktop + ("-ibus" if args.input_method else "")
    with desktops.Desktop.start(args.desktop, args.layout,
                                input_method=args.input_method) as desktop:
        run = vexo_e2e.Run(desktop, args)
        target = desktop.start_target()
        if not args.fresh:
            # The consent, once, outside the timing.
            run.start_vexo(target)
            run.type_into_vexo(CASES[0][1])
            desktop.accept_consent()
            target.wait_for_text(CASES[0][2], limit=ARRIVAL_LIMIT)
        for attempt in range(args.runs):
            for name, typed, row in CASES:
                name = prefix + name
                target.clear()
                if args.fresh and run.vexo is not None:
                    # The last one ends; a new one starts from the target.
                    run.vexo.terminate()
                    run.vexo.wait(vexo_e2e.FOCUS_LIMIT)
                    run.vexo = None
                run.start_vexo(target)
                for character in typed:
                    desktop.keyboard.tap(ord(character))
                desktops.wait_until(lambda: vexo_e2e.accessibility.text(
                    vexo_e2e.accessibility.focused_entry("Vexo")) == typed, 20, "the lookup")
                # Vexo acts when Insert comes up: the clock starts there.
                desktop.keyboard.press(desktops.XK_INSERT, True)
                began = time.monotonic()
                desktop.keyboard.press(desktops.XK_INSERT, False, pause=False)
                if args.fresh and asks_consent:
                    # The user's time is not Vexo's.
                    desktop.accept_consent(limit=ARRIVAL_LIMIT)
                    began = time.monotonic()
                first = None
                while target.text() != row and time.monotonic() - began < ARRIVAL_LIMIT:
                    if first is None and target.text():
                        first = (time.monotonic() - began) * 1000
                    time.sleep(0.001)
                took = (time.monotonic() - began) * 1000
                if target.text() != row:
                    print("%s: %r arrived instead of %r" % (name, target.text(), row),
                          file=sys.stderr)
                    return 1
                samples[name].append(took)
                print("%s %s %.1f" % (label, name, took), flush=True)
                # Until the first character: the focus moving back, the rest waiting.
                print("%s %s-first-character %.1f" % (label, name, first or took),
                      flush=True)
    for name, values in samples.items():
        print("%-10s runs %d median %.0f ms p95 %.0f ms" % (
            name, len(values), statistics.median(values), nearest_rank(values, 0.95)),
            file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
