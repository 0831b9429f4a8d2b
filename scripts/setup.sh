#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vexo needs.
# Checks first, so a second run on a prepared machine takes a moment.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build clang libclang-rt-14-dev pkg-config
  # libraries
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  # zlib inflates the parts of .xlsx workbooks, on Linux and in the Windows build
  zlib1g-dev libz-mingw-w64-dev
  qt6-base-dev qt6-qpa-plugins libqt6svg6 libxdo-dev libx11-dev libxtst-dev libxdamage-dev
  # Qt's own texts (buttons, the file dialog) in Dutch
  qt6-translations-l10n
  # desktop session for the window and its end-to-end tests
  xvfb openbox i3-wm x11-xkb-utils x11-utils xdotool xclip imagemagick fonts-dejavu-core
  # a private session bus and the stand-in RemoteDesktop portal of the tests
  dbus python3-dbus python3-gi
  # native Wayland: Qt's platform, the virtual-keyboard code generator and its
  # libraries, and the headless sway session of the end-to-end tests
  qt6-wayland libwayland-dev libwayland-bin libxkbcommon-dev sway wtype grim wl-clipboard
  locales
  # real GNOME and KDE Plasma desktops, headless, for the RemoteDesktop portal's
  # end-to-end tests and measurements (tests/e2e-desktops): the compositors,
  # the portal with both backends, Xwayland, the settings they read, the
  # accessibility bus the tests watch windows through, and the GTK target
  gnome-shell mutter kwin-wayland xwayland xdg-desktop-portal xdg-desktop-portal-gnome
  xdg-desktop-portal-kde qtwayland5 gsettings-desktop-schemas dconf-gsettings-backend
  libglib2.0-bin libgl1-mesa-dri libegl-mesa0 at-spi2-core gir1.2-atspi-2.0 gir1.2-gtk-3.0
  # the input method every GNOME runs (gnome-shell starts it), and its GTK
  # module for the X11 applications of the tests that type through it
  ibus ibus-gtk3
  # the Windows program's icon, drawn from packaging/vexo.svg
  librsvg2-bin icoutils
  # the Windows program: the MinGW-w64 cross compiler, GoogleTest's sources for
  # its tests, and Wine to run them
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64
  # its installer (NSIS), Authenticode signing, and the installer's tests: a
  # throwaway certificate (openssl) and the winget manifest read back (PyYAML)
  nsis osslsigncode openssl python3-yaml
  # the Debian package: manual pages, dependencies from the binaries, and the
  # checks of the package, its menu entry and its AppStream metadata
  scdoc dpkg-dev file lintian desktop-file-utils appstream
  # vexo-mklst's tests kill a run at a chosen system call (strace's inject);
  # the memory measurement of vexo-query (GNU time)
  strace time
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# libxdo needs a UTF-8 LC_CTYPE to type anything beyond ASCII.
if ! locale -a 2>/dev/null | grep -qi '^C\.utf-\?8$'; then
  echo "setup: warning: no C.UTF-8 locale on this machine" >&2
fi
