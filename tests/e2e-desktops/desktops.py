"""Real Wayland desktops for end-to-end tests and measurements: a headless
GNOME Shell or KWin of their own, with a private session bus, the
xdg-desktop-portal frontend and the desktop's portal backend, a keyboard of the
test's own, and recording target applications.

Everything runs as an unprivileged user (both compositors refuse or misbehave
as root; CI runs as root): a script calls run_unprivileged() first, which
starts it again as `nobody` through setpriv when needed. Every process started
here is ended when the desktop is closed, and its folder removed.

    with Desktop.start("gnome", layout="be") as desktop:
        target = desktop.start_target()
        ...
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.lowlevel

import accessibility
import portal_client
from own_keyboard import OwnKeyboard

HERE = os.path.dirname(os.path.abspath(__file__))
GTK_TARGET = os.path.join(HERE, "gtk_entry_target.py")

NOBODY = 65534
PORTAL_FRONTEND = "/usr/libexec/xdg-desktop-portal"
PORTAL_BACKENDS = {
    "gnome": ["/usr/libexec/xdg-desktop-portal-gnome"],
    "kde": ["/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde",
            "/usr/libexec/xdg-desktop-portal-kde"],
}
COMPOSITORS = {"gnome": "gnome-shell", "kde": "kwin_wayland"}

# Every wait is bounded; a loaded two-core machine starts gnome-shell in ~3 s.
START_LIMIT = 30.0
STOP_GRACE = 3.0
POLL = 0.02

# Keysyms the tests press with their own keyboard.
XK_TAB = 0xff09
XK_SPACE = 0x20
XK_ALT_L = 0xffe9
XK_SHIFT_L = 0xffe1
XK_CAPS_LOCK = 0xffe5
XK_INSERT = 0xff63
XK_ESCAPE = 0xff1b
XK_S = 0x73

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


class DesktopError(RuntimeError):
    pass


def which(program):
    return shutil.which(program, path="/usr/bin:/bin:/usr/sbin:/sbin")


def installed(desktop):
    """Whether the compositor and the portal of `desktop` are on this machine."""
    backend = [path for path in PORTAL_BACKENDS[desktop] if os.path.exists(path)]
    return bool(which(COMPOSITORS[desktop]) and os.path.exists(PORTAL_FRONTEND) and backend)


def run_unprivileged():
    """Starts this script again as `nobody` when it runs as root."""
    if os.geteuid() != 0:
        return
    os.environ["PYTHONDONTWRITEBYTECODE"] = "1"
    os.execvp("setpriv", ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                          "--clear-groups", "--", sys.executable] + sys.argv)


def wait_until(done, limit, what):
    end = time.monotonic() + limit
    while True:
        result = done()
        if result:
            return result
        if time.monotonic() >= end:
            raise DesktopError("timed out after %.0f s waiting for %s" % (limit, what))
        time.sleep(POLL)


def _die_with_parent():
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _children_of(pids):
    """Every process whose parent is among `pids`, transitively."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            parents[int(entry)] = int(fields[1])
        except (OSError, IndexError, ValueError):
            continue
    found = set()
    frontier = set(pids)
    while frontier:
        frontier = {pid for pid, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


class Target:
    """A recording application: its text is in `path` after every change."""

    def __init__(self, process, path, focus_path):
        self.process = process
        self.path = path
        self.focus_path = focus_path

    def text(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def focused(self):
        try:
            with open(self.focus_path) as f:
                return f.read().strip() == "1"
        except FileNotFoundError:
            return False

    def clear(self):
        """Empties the entry (SIGUSR1) and waits until it says so."""
        self.process.send_signal(signal.SIGUSR1)
        wait_until(lambda: os.path.exists(self.path) and self.text() == "", 5, "an empty target")

    def set_clipboard(self, text):
        """Has the target put `text` on the clipboard itself (SIGUSR2)."""
        with open(self.path + ".clipboard", "w", encoding="utf-8") as f:
            f.write(text)
        self.process.send_signal(signal.SIGUSR2)
        wait_until(lambda: not os.path.exists(self.path + ".clipboard"), 5,
                   "the target to take the clipboard")

    def wait_for_text(self, expected, limit=5.0, settle=0.3):
        """The text once it equals `expected` and stays so for `settle` s, or
        whatever arrived when `limit` runs out (so a late or repeated key shows)."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if self.text() == expected:
                time.sleep(settle)
                return self.text()
            time.sleep(POLL)
        return self.text()


class Desktop:
    """A running headless desktop; use Desktop.start()."""

    name = None

    @staticmethod
    def start(name, layout="us", xwayland=False, input_method=False, attempts=2):
        """Starts a fresh desktop; one that does not come up is started again
        (gnome-shell has now and then sat on its own start for over 30 s on a
        quiet machine, before Vexo ran at all). With `input_method` GNOME runs
        ibus as every GNOME session does (its start is checked); without, the
        desktop has none, even where ibus is installed."""
        cls = {"gnome": GnomeDesktop, "kde": KdeDesktop}[name]
        for attempt in range(1, attempts + 1):
            desktop = cls(layout, xwayland, input_method)
            try:
                desktop._start()
                return desktop
            except DesktopError as error:
                # What the compositor said is gone with its folder: keep its end.
                said = desktop.read_log("gnome-shell" if name == "gnome" else "kwin")
                desktop.close()
                failure = DesktopError("%s\n--- the compositor's last lines\n%s"
                                       % (error, "\n".join(said.splitlines()[-30:])))
                if attempt == attempts:
                    raise failure from error
                print("desktop did not start (attempt %d of %d), starting it again:\n%s"
                      % (attempt, attempts, failure), file=sys.stderr)
            except BaseException:
                desktop.close()
                raise

    def __init__(self, layout, xwayland, input_method=False):
        self.layout = layout
        self.xwayland = xwayland
        self.input_method = input_method
        self.dir = tempfile.mkdtemp(prefix="vexo-%s-" % self.name)
        self.runtime = os.path.join(self.dir, "run")
        os.mkdir(self.runtime, 0o700)
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home, 0o700)
        self.processes = []
        self.closed = False
        self.bus = None
        self.keyboard = None
        # Daemons started by D-Bus activation are orphaned to us, so close()
        # finds them among our children.
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.env = {
            "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local/state"),
            "XDG_SESSION_TYPE": "wayland",
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=%s/bus" % self.runtime,
            # gnome-shell wants logind on a system bus; an empty private bus
            # answers "no such service" instead of failing to connect.
            "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=%s/system_bus" % self.runtime,
        }

    # -- processes ---------------------------------------------------------

    def log(self, name):
        return os.path.join(self.dir, name + ".log")

    def spawn(self, argv, name, env=None):
        """Starts `argv` in the desktop's environment; output to <name>.log."""
        full_env = dict(self.env)
        full_env.update(env or {})
        full_env = {key: value for key, value in full_env.items() if value is not None}
        with open(self.log(name), "ab") as out:
            process = subprocess.Popen(argv, env=full_env, stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=subprocess.STDOUT, start_new_session=True,
                                       preexec_fn=_die_with_parent)
        self.processes.append(process)
        return process

    def run(self, argv, env=None, limit=20, input=None):
        """Runs a tool to its end in the desktop's environment."""
        full_env = dict(self.env)
        full_env.update(env or {})
        full_env = {key: value for key, value in full_env.items() if value is not None}
        return subprocess.run(argv, env=full_env, input=input, capture_output=True, timeout=limit,
                              check=True)

    def read_log(self, name):
        try:
            with open(self.log(name), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def _start_bus(self, socket, name):
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:path=%s" % os.path.join(self.runtime, socket)], name)
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, socket)), START_LIMIT, name)

    def _connect(self):
        os.environ.update({key: self.env[key] for key in self.env})
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])

    def wait_for_name(self, name, limit=START_LIMIT):
        wait_until(lambda: self.bus.name_has_owner(name), limit, "%s on the bus" % name)

    def _start_portal(self):
        backend = next(path for path in PORTAL_BACKENDS[self.name] if os.path.exists(path))
        self.spawn([backend], "portal-backend")
        self.spawn([PORTAL_FRONTEND], "portal")
        self.wait_for_name("org.freedesktop.portal.Desktop")

    def portal_version(self):
        portal = self.bus.get_object("org.freedesktop.portal.Desktop",
                                     "/org/freedesktop/portal/desktop")
        return int(portal.Get("org.freedesktop.portal.RemoteDesktop", "version",
                              dbus_interface="org.freedesktop.DBus.Properties"))

    # -- targets -------------------------------------------------------------

    def start_target(self, backend="wayland", name="target"):
        """The recording GTK entry, a native Wayland client or ("x11") an X
        client of Xwayland; waits until it has the keyboard focus."""
        path = os.path.join(self.dir, name + ".txt")
        argv = ["/usr/bin/python3", GTK_TARGET, path]
        target = Target(self.spawn(argv, name, {"GDK_BACKEND": backend}), path, path + ".focus")
        wait_until(lambda: target.focused() or target.process.poll() is not None, START_LIMIT,
                   "%s to have the focus" % name)
        if target.process.poll() is not None:
            raise DesktopError("%s ended: %s" % (name, self.read_log(name)))
        return target

    # -- the end -------------------------------------------------------------

    def close(self):
        if self.closed:
            return
        self.closed = True
        if self.keyboard is not None:
            try:
                self.keyboard.close()
            except Exception:  # the desktop may be gone already
                pass
        if self.bus is not None:
            self.bus.close()
        ours = set(_children_of([os.getpid()]))
        for sig, grace in ((signal.SIGTERM, STOP_GRACE), (signal.SIGKILL, STOP_GRACE)):
            for pid in ours:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            end = time.monotonic() + grace
            while time.monotonic() < end:
                self._reap()
                ours = {pid for pid in _children_of([os.getpid()])}
                if not ours:
                    break
                time.sleep(POLL)
            if not ours:
                break
        self._reap()
        shutil.rmtree(self.dir, ignore_errors=True)

    @staticmethod
    def _reap():
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                return

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class GnomeDesktop(Desktop):
    name = "gnome"

    def _start(self):
        self.env.update({"XDG_CURRENT_DESKTOP": "GNOME", "GSETTINGS_BACKEND": "dconf"})
        self._start_bus("system_bus", "system-bus")
        self._start_bus("bus", "session-bus")
        self._connect()
        self.set_layout(self.layout)
        # No animations: windows and dialogs appear at once.
        self.run(["gsettings", "set", "org.gnome.desktop.interface", "enable-animations", "false"])
        argv = ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1280x800"]
        if not self.xwayland:
            argv.append("--no-x11")
        shell_env = {"WAYLAND_DISPLAY": None, "DISPLAY": None}
        if not self.input_method:
            # gnome-shell starts whichever ibus-daemon its PATH finds first:
            # one that ends at once leaves the session without an input method.
            stub = os.path.join(self.dir, "no-input-method")
            os.mkdir(stub)
            with open(os.path.join(stub, "ibus-daemon"), "w") as out:
                out.write("#!/bin/sh\nexit 0\n")
            os.chmod(os.path.join(stub, "ibus-daemon"), 0o755)
            shell_env["PATH"] = stub + ":" + self.env["PATH"]
        elif not which("ibus-daemon"):
            raise DesktopError("ibus is not installed: no input method for the session")
        self.compositor = self.spawn(argv, "gnome-shell", shell_env)
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, "wayland-0")), START_LIMIT,
                   "gnome-shell's Wayland socket")
        self.env["WAYLAND_DISPLAY"] = "wayland-0"
        self.wait_for_name("org.gnome.Shell")
        self.wait_for_name("org.gnome.Mutter.RemoteDesktop")
        # D-Bus activated services (dconf, the a11y bus...) need the display too.
        self.bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "UpdateActivationEnvironment", "a{ss}",
                               ({"WAYLAND_DISPLAY": "wayland-0"},))
        # GNOME shows the overview once started, and the overview takes the
        # keys; a user would leave it.
        wait_until(lambda: "GNOME Shell started" in self.read_log("gnome-shell"), START_LIMIT,
                   "gnome-shell's start")
        shell = self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell")
        properties = "org.freedesktop.DBus.Properties"
        overview = lambda: shell.Get("org.gnome.Shell", "OverviewActive",
                                     dbus_interface=properties)
        wait_until(overview, START_LIMIT, "the overview")
        shell.Set("org.gnome.Shell", "OverviewActive", False, dbus_interface=properties)
        wait_until(lambda: not overview(), START_LIMIT, "the overview to close")
        if self.xwayland:
            self.env["DISPLAY"] = wait_until(self._x_display, START_LIMIT, "Xwayland")
        if self.input_method:
            # The input method is up as a user's is: the daemon gnome-shell
            # started, on the session bus.
            self.wait_for_name("org.freedesktop.IBus")
            if not self.ibus_runs():
                raise DesktopError("ibus-daemon does not run in the session")
        self._start_portal()
        # A headless mutter has no keyboard: the seat gets one with ours.
        self.keyboard = MutterKeyboard(self.bus)

    def ibus_runs(self):
        """Whether an ibus-daemon that gnome-shell started runs now."""
        for pid in _children_of([self.compositor.pid]):
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip() == "ibus-daemon":
                        return True
            except OSError:
                continue
        return False

    def _x_display(self):
        """mutter's Xwayland: its display and authority file, from its command line."""
        for pid in _children_of([self.compositor.pid]):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    argv = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if os.path.basename(argv[0]) == "Xwayland" and "-auth" in argv:
                self.env["XAUTHORITY"] = argv[argv.index("-auth") + 1]
                return argv[1]
        return None

    def set_layout(self, layout):
        """The keyboard layout through GNOME's input-source settings."""
        self.layout = layout
        self.run(["gsettings", "set", "org.gnome.desktop.input-sources", "sources",
                  "[('xkb', '%s')]" % layout])

    def accept_consent(self, limit=20.0):
        """Answers the RemoteDesktop dialog as a user would, with the keyboard:
        Tab to the "Allow remote interaction" switch, Space turns it on, Alt+S
        presses Share. The dialog is found through the accessibility bus."""
        dialog = wait_until(lambda: ConsentDialog.find(), limit, "the consent dialog")
        wait_until(dialog.active, limit, "the consent dialog to have the focus")
        if not dialog.switch_focused():
            self.keyboard.tap(XK_TAB)
            wait_until(dialog.switch_focused, 5, "the switch to have the focus")
        if not dialog.switch_on():
            self.keyboard.tap(XK_SPACE)
            wait_until(dialog.switch_on, 5, "the switch to be on")
        # A user lets go of Alt a moment after S, when the dialog is already
        # gone: keys typed meanwhile would go in with Alt.
        self.keyboard.press(XK_ALT_L, True)
        self.keyboard.tap(XK_S)
        time.sleep(0.3)
        self.keyboard.press(XK_ALT_L, False)
        wait_until(lambda: ConsentDialog.find() is None, limit, "the consent dialog to close")


class KdeDesktop(Desktop):
    name = "kde"

    def _start(self):
        if self.input_method:
            raise DesktopError("the tests start no input method on KDE")
        self.env.update({"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true",
                         "KDE_SESSION_VERSION": "5", "QT_QPA_PLATFORM": "wayland"})
        self._start_bus("system_bus", "system-bus")
        self._start_bus("bus", "session-bus")
        self._connect()
        self.set_layout(self.layout)
        # Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE) that
        # a container may not grant, and then exec fails; a copy has none.
        kwin = os.path.join(self.dir, "kwin_wayland")
        shutil.copy(which("kwin_wayland"), kwin)
        self.compositor = self.spawn([kwin, "--virtual", "--no-lockscreen", 
                    "--no-kactivities", "--socket", "wayland-0", "--width", "1280", "--height",
                    "800"] + (["--xwayland"] if self.xwayland else []),
                   "kwin", {"WAYLAND_DISPLAY": None, "DISPLAY": None, "QT_QPA_PLATFORM": None})
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, "wayland-0")), START_LIMIT,
                   "kwin's Wayland socket")
        self.env["WAYLAND_DISPLAY"] = "wayland-0"
        self.wait_for_name("org.kde.KWin")
        self.bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "UpdateActivationEnvironment", "a{ss}",
                               ({"WAYLAND_DISPLAY": "wayland-0", "QT_QPA_PLATFORM": "wayland"},))
        self._start_portal()
        # The test's keyboard is a portal session of its own.
        self.keyboard = portal_client.PortalKeyboard(self.bus)

    def set_layout(self, layout):
        """The keyboard layout through KDE's keyboard settings (read by KWin
        at start, and again on its reconfigure signal)."""
        self.layout = layout
        config = self.env["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kxkbrc"), "w") as f:
            f.write("[Layout]\nLayoutList=%s\nUse=true\n" % layout)
        if self.bus is not None and self.bus.name_has_owner("org.kde.KWin"):
            message = dbus.lowlevel.SignalMessage("/Layouts", "org.kde.keyboard",
                                                  "reloadConfig")
            self.bus.send_message(message)

    def accept_consent(self, limit=20.0):
        """KDE asks nothing for a keyboard-only session (measured on 5.27)."""




class MutterKeyboard(OwnKeyboard):
    """The test's own keyboard on GNOME: a session of mutter's RemoteDesktop
    API, which needs no consent."""

    def __init__(self, bus):
        service = "org.gnome.Mutter.RemoteDesktop"
        path = bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop").CreateSession(
            dbus_interface=service)
        self.session = dbus.Interface(bus.get_object(service, path), service + ".Session")
        self.session.Start()
        # mutter adds the keyboard to the seat at its first key.
        self.tap(XK_SHIFT_L)

    def send(self, keysym, down):
        self.session.NotifyKeyboardKeysym(dbus.UInt32(keysym), dbus.Boolean(down))

    def close(self):
        self.session.Stop()


class ConsentDialog:
    """xdg-desktop-portal-gnome's RemoteDesktop dialog, seen through AT-SPI."""

    def __init__(self, frame):
        self.frame = frame

    @classmethod
    def find(cls):
        frame = accessibility.window("xdg-desktop-portal-gnome", "Remote desktop")
        return cls(frame) if frame is not None else None

    @accessibility.gone_is_none
    def _switch(self):
        roles = (accessibility.Role.CHECK_BOX, accessibility.Role.TOGGLE_BUTTON)
        return next((obj for obj in accessibility.descendants(self.frame)
                     if obj.get_role() in roles), None)

    def active(self):
        return accessibility.has(self.frame, accessibility.State.ACTIVE)

    def switch_focused(self):
        return accessibility.has(self._switch(), accessibility.State.FOCUSED)

    def switch_on(self):
        return accessibility.has(self._switch(), accessibility.State.CHECKED)
