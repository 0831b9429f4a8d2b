#!/usr/bin/python3
"""Starts a headless GNOME or KDE desktop of its own, with the RemoteDesktop
portal and a recording GTK entry, for trying things by hand or from a script.

    run_desktop.py gnome [--layout be] [--xwayland] [--no-target] [-- COMMAND...]

Without a command it writes the session's environment to ENV (printed) and waits
until Enter or Ctrl+C; source ENV in another shell (as the same user: root
runs the desktop as nobody, so use `setpriv --reuid=65534 --regid=65534
--clear-groups`) to start programs on it. With a command it runs the command
there and ends with its exit code. The target's text is in TARGET (printed)."""
import argparse
import os
import shlex
import signal
import subprocess
import sys

import desktops


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("desktop", choices=["gnome", "kde"])
    parser.add_argument("--layout", default="us", help="XKB layout, e.g. us, be")
    parser.add_argument("--xwayland", action="store_true",
                        help="with Xwayland, and the GTK entry as an X client")
    parser.add_argument("--no-target", action="store_true", help="no GTK entry")
    argv = sys.argv[1:]
    command = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    if not desktops.installed(args.desktop):
        print("%s or its portal is not installed" % args.desktop, file=sys.stderr)
        return 77
    desktops.run_unprivileged()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    with desktops.Desktop.start(args.desktop, args.layout, args.xwayland) as desktop:
        env_file = os.path.join(desktop.dir, "env.sh")
        with open(env_file, "w") as out:
            for key, value in sorted(desktop.env.items()):
                out.write("export %s=%s\n" % (key, shlex.quote(value)))
        print("ENV=%s" % env_file, flush=True)
        if not args.no_target:
            target = desktop.start_target("x11" if args.xwayland else "wayland")
            print("TARGET=%s" % target.path, flush=True)
        if command:
            env = dict(os.environ)
            env.update(desktop.env)
            return subprocess.call(command, env=env)
        try:
            input("desktop running; Enter ends it\n")
        except (EOFError, KeyboardInterrupt):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
