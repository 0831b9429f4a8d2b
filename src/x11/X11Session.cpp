#include "x11/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "x11/KeymapPlan.h"
#include "x11/XHandles.h"

namespace vexo::x11 {

namespace {

std::vector<X11Session::Impl*>& LiveSessions() {
  static std::vector<X11Session::Impl*> sessions;
  return sessions;
}

void RestoreLiveSessionsAtExit();

}  // namespace

struct X11Session::Impl {
  DisplayPtr display;
  Window root = 0;
  Atom activeWindowAtom = 0;
  Atom pidAtom = 0;
  Atom windowTypeAtom = 0;
  Atom desktopTypeAtom = 0;
  Atom dockTypeAtom = 0;
  // Root window property listing the keys borrowed by every running Vexo, as
  // (pid, keycode, keysym) triples, so that a later run can give back the keys
  // of one that was killed before it restored them.
  Atom borrowedAtom = 0;
  std::vector<KeymapAddition> added;

  using Borrowed = std::vector<long>;

  // A property that holds a single 32-bit value; nothing when it is absent or
  // of another type.
  std::optional<unsigned long> ReadValue(Window window, Atom property, Atom type) const {
    const std::vector<long> values = ReadProperty32(display.get(), window, property, type, 1);
    if (values.size() != 1) return std::nullopt;
    return static_cast<unsigned long>(values[0]);
  }

  Borrowed ReadBorrowed() const {
    Borrowed borrowed = ReadProperty32(display.get(), root, borrowedAtom, XA_CARDINAL, 3 * 256);
    borrowed.resize(borrowed.size() - borrowed.size() % 3);
    return borrowed;
  }

  void WriteBorrowed(const Borrowed& borrowed) {
    if (borrowed.empty()) {
      XDeleteProperty(display.get(), root, borrowedAtom);
      return;
    }
    XChangeProperty(display.get(), root, borrowedAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(borrowed.data()),
                    static_cast<int>(borrowed.size()));
  }

  // Clears a borrowed key, unless something else has been put there since.
  void ClearKey(const CoreKeymap& map, int keycode, Keysym plain) {
    if (map.Sym(keycode, 0) != plain) return;
    std::vector<KeySym> none(static_cast<size_t>(std::max(map.symsPerKeycode, 1)), NoSymbol);
    XChangeKeyboardMapping(display.get(), keycode, static_cast<int>(none.size()), none.data(), 1);
  }

  // Keeps the entries for which `keep(pid)` holds; clears the others' keys.
  template <typename Keep>
  void FilterBorrowed(Keep keep) {
    XGrabServer(display.get());
    Borrowed borrowed = ReadBorrowed();
    Borrowed kept;
    CoreKeymap map = ReadKeymap();
    for (size_t i = 0; i + 2 < borrowed.size(); i += 3) {
      if (keep(borrowed[i])) {
        kept.insert(kept.end(), borrowed.begin() + static_cast<std::ptrdiff_t>(i),
                    borrowed.begin() + static_cast<std::ptrdiff_t>(i + 3));
      } else {
        ClearKey(map, static_cast<int>(borrowed[i + 1]), static_cast<Keysym>(borrowed[i + 2]));
      }
    }
    if (kept.size() != borrowed.size()) WriteBorrowed(kept);
    XUngrabServer(display.get());
    XSync(display.get(), False);
  }

  void ReclaimAbandonedKeys() {
    long self = static_cast<long>(getpid());
    FilterBorrowed([&](long pid) {
      return pid == self || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    });
  }

  void RecordBorrowed(const std::vector<KeymapAddition>& keys) {
    XGrabServer(display.get());
    Borrowed borrowed = ReadBorrowed();
    for (const KeymapAddition& key : keys) {
      borrowed.insert(borrowed.end(), {static_cast<long>(getpid()), static_cast<long>(key.keycode),
                                       static_cast<long>(key.plain)});
    }
    WriteBorrowed(borrowed);
    XUngrabServer(display.get());
  }

  ~Impl() { Restore(); }

  CoreKeymap ReadKeymap() const {
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display.get(), &minKeycode, &maxKeycode);
    int perKeycode = 0;
    const XFreePtr<KeySym> syms(XGetKeyboardMapping(
        display.get(), static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1, &perKeycode));
    CoreKeymap map;
    map.minKeycode = minKeycode;
    if (syms == nullptr) return map;
    map.symsPerKeycode = perKeycode;
    size_t count = static_cast<size_t>((maxKeycode - minKeycode + 1) * perKeycode);
    map.syms.reserve(count);
    for (size_t i = 0; i < count; ++i) map.syms.push_back(static_cast<Keysym>(syms.get()[i]));
    return map;
  }

  void SetKey(const KeymapAddition& key) {
    KeySym syms[2] = {key.plain, key.shifted};
    XChangeKeyboardMapping(display.get(), key.keycode, key.shifted != 0 ? 2 : 1, syms, 1);
  }

  void Restore() {
    if (added.empty() || display == nullptr) return;
    CoreKeymap map = ReadKeymap();
    for (const KeymapAddition& a : added) ClearKey(map, a.keycode, a.plain);
    added.clear();
    long self = static_cast<long>(getpid());
    FilterBorrowed([&](long pid) { return pid != self; });
  }
};

namespace {

void RestoreLiveSessionsAtExit() {
  for (X11Session::Impl* impl : LiveSessions()) impl->Restore();
}

}  // namespace

std::unique_ptr<X11Session> X11Session::Open() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    IgnoreXErrors();
    // The list must outlive the exit handler, so it is created first.
    LiveSessions();
    std::atexit(RestoreLiveSessionsAtExit);
  });
  auto impl = std::make_unique<Impl>();
  impl->display.reset(XOpenDisplay(name));
  if (impl->display == nullptr) return nullptr;
  impl->root = DefaultRootWindow(impl->display.get());
  // All names in one round trip to the server.
  char* names[] = {const_cast<char*>("_NET_ACTIVE_WINDOW"),
                   const_cast<char*>("_NET_WM_PID"),
                   const_cast<char*>("_VEXO_BORROWED_KEYS"),
                   const_cast<char*>("_NET_WM_WINDOW_TYPE"),
                   const_cast<char*>("_NET_WM_WINDOW_TYPE_DESKTOP"),
                   const_cast<char*>("_NET_WM_WINDOW_TYPE_DOCK")};
  constexpr int kAtomCount = sizeof names / sizeof names[0];
  Atom atoms[kAtomCount] = {};
  XInternAtoms(impl->display.get(), names, kAtomCount, False, atoms);
  impl->activeWindowAtom = atoms[0];
  impl->pidAtom = atoms[1];
  impl->borrowedAtom = atoms[2];
  impl->windowTypeAtom = atoms[3];
  impl->desktopTypeAtom = atoms[4];
  impl->dockTypeAtom = atoms[5];
  XSelectInput(impl->display.get(), impl->root, PropertyChangeMask);
  XFlush(impl->display.get());
  return std::unique_ptr<X11Session>(new X11Session(std::move(impl)));
}

X11Session::X11Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  LiveSessions().push_back(impl_.get());
}

X11Session::~X11Session() {
  auto& live = LiveSessions();
  live.erase(std::remove(live.begin(), live.end(), impl_.get()), live.end());
}

int X11Session::ConnectionFd() const {
  return ConnectionNumber(impl_->display.get());
}

bool X11Session::ProcessEvents() {
  bool activeChanged = false;
  while (XPending(impl_->display.get()) > 0) {
    XEvent event;
    XNextEvent(impl_->display.get(), &event);
    if (event.type == PropertyNotify && event.xproperty.atom == impl_->activeWindowAtom) {
      activeChanged = true;
    } else if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
    }
  }
  return activeChanged;
}

WindowId X11Session::ActiveWindow() const {
  const auto active = impl_->ReadValue(impl_->root, impl_->activeWindowAtom, XA_WINDOW);
  if (!active || *active == 0) return 0;
  // A window manager may name a window that is gone for a moment after it
  // closed (our own message box, say), and a gone window has no owner left to
  // tell whose it was.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(impl_->display.get(), static_cast<Window>(*active), &attributes) == 0)
    return 0;
  return static_cast<WindowId>(*active);
}

bool X11Session::FocusIsWithin(WindowId window) const {
  return x11::FocusIsWithin(impl_->display.get(), impl_->root, static_cast<Window>(window));
}

long X11Session::WindowPid(WindowId window) const {
  if (window == 0) return -1;
  return static_cast<long>(impl_->ReadValue(window, impl_->pidAtom, XA_CARDINAL).value_or(-1));
}

bool X11Session::RequestActivation(WindowId window) {
  if (window == 0) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(window);
  event.xclient.message_type = impl_->activeWindowAtom;
  event.xclient.format = 32;
  constexpr long kSourcePager = 2;  // on the user's behalf: no focus stealing prevention
  event.xclient.data.l[0] = kSourcePager;
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(impl_->display.get(), impl_->root, False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(impl_->display.get());
  return sent != 0;
}

bool X11Session::IsShellWindow(WindowId window) const {
  if (window == 0) return false;
  // A window may name several types, the most specific first.
  constexpr long kMaxTypes = 16;
  for (long type : ReadProperty32(impl_->display.get(), window, impl_->windowTypeAtom, XA_ATOM,
                                  kMaxTypes)) {
    const auto atom = static_cast<Atom>(type);
    if (atom == impl_->desktopTypeAtom || atom == impl_->dockTypeAtom) return true;
  }
  return false;
}

HeldInput X11Session::Held() const {
  Display* display = impl_->display.get();
  // Any key down, a modifier included: the user's keys are never released
  // for them, so typing waits until they let go.
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (const char byte : keys) {
    if (byte != 0) return HeldInput::Keys;
  }
  Window root = 0;
  Window child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  constexpr unsigned int kButtons =
      Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
  if (XQueryPointer(display, impl_->root, &root, &child, &rootX, &rootY, &x, &y, &mask) &&
      (mask & kButtons) != 0) {
    return HeldInput::OnlyMouseButtons;
  }
  return HeldInput::Nothing;
}

KeymapExtension X11Session::ExtendKeymap(const std::u32string& characters) {
  impl_->ReclaimAbandonedKeys();
  KeymapPlan plan = PlanKeymapAdditions(impl_->ReadKeymap(), characters);
  if (!plan.additions.empty()) {
    impl_->RecordBorrowed(plan.additions);
    for (const KeymapAddition& a : plan.additions) {
      impl_->SetKey(a);
      impl_->added.push_back(a);
    }
    XSync(impl_->display.get(), False);
  }
  return {std::move(plan.unplaced), !plan.additions.empty()};
}

bool X11Session::KeymapExtended() const {
  return !impl_->added.empty();
}

void X11Session::RestoreKeymap() {
  impl_->Restore();
}

}  // namespace vexo::x11
