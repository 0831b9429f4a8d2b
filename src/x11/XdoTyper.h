#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Typing through libxdo (XTest). xdo.h stays inside XdoTyper.cpp: its X11
// macros clash with Qt's headers.
namespace vexo::x11 {

class XdoTyper {
 public:
  // Connects to $DISPLAY; nothing when there is no X server. libxdo reads the
  // keyboard map now, so open one after changing the map. The character type
  // locale must be UTF-8 by then (EnsureUtf8Ctype at program start): libxdo
  // converts text with the C library's multibyte functions.
  static std::unique_ptr<XdoTyper> Open();
  ~XdoTyper();
  XdoTyper(const XdoTyper&) = delete;
  XdoTyper& operator=(const XdoTyper&) = delete;

  // Types the characters themselves (never read as key names), or the Tab
  // key, into `window`, which must hold the input focus; every key is
  // pressed and released. The server is grabbed for the duration, so the
  // focus cannot move halfway, and nothing is typed when it is elsewhere. Caps Lock
  // is unlocked for the duration and locked again afterwards, so it cannot
  // change what arrives. Characters missing from the keyboard map should have
  // been given keys first (X11Session::ExtendKeymap).
  struct Outcome {
    enum class Kind { Typed, FocusElsewhere, Failed };
    Kind kind = Kind::Typed;
    std::string error;  // for Failed
  };
  Outcome Type(uint64_t window, std::u32string_view text);
  Outcome TypeTab(uint64_t window);

  struct Impl;

 private:
  explicit XdoTyper(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexo::x11
