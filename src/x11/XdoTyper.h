#pragma once

#include <memory>
#include <string>
#include <vector>

#include "x11/TypingText.h"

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

  // Types the pieces into the window that has the input focus: text as the
  // characters themselves, Tab as the Tab key. Locked and held modifiers (Caps
  // Lock, Shift...) are released for the duration and set back afterwards, so
  // they cannot change what arrives. Characters missing from the keyboard map
  // should have been given keys first (X11Session::ExtendKeymap). Returns an
  // empty string on success, otherwise what went wrong.
  std::string Type(const std::vector<TypingPiece>& pieces);

  struct Impl;

 private:
  explicit XdoTyper(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexo::x11
