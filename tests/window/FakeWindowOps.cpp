#include "FakeWindowOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/VexoError.h"
#include "window/Form1Design.h"
#include "window/KeyCodes.h"

namespace vexo::test {
namespace {

constexpr int16_t kBackspace = 8;

// The key code of the key that types `ch`: letters and digits have their own,
// every other character some key that the window does not act on.
int16_t KeyCodeOf(char32_t ch) {
  if (ch == U'\x1B') return keys::kEscape;
  if (ch >= U'a' && ch <= U'z') return static_cast<int16_t>(ch - U'a' + U'A');
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9')) return static_cast<int16_t>(ch);
  return 0xDE;  // a punctuation key
}

int32_t Length(const std::u32string& text) {
  return static_cast<int32_t>(text.size());
}

}  // namespace

FakeWindowOps::FakeWindowOps()
    : text_(design::Prompt()),
      rows_([] {
        const auto rows = design::InitialRows();
        return std::vector<std::u32string>(rows.begin(), rows.end());
      }()),
      listHeight_(design::kList1.height),
      width_(design::kMaxOuterWidth),
      height_(design::kList1.height + design::kListHeightMargin) {}

template <typename Handler>
void FakeWindowOps::Fire(Handler handler) {
  if (ended_ || events_ == nullptr) return;
  handler(*events_);
}

void FakeWindowOps::ReplaceText(std::u32string text, int32_t caret) {
  const bool changed = text != text_;
  text_ = std::move(text);
  caret_ = std::clamp(caret, 0, Length(text_));
  selLength_ = 0;
  if (changed) Fire([](WindowEvents& events) { events.Text1_Change(); });
}

void FakeWindowOps::SetText1Text(const std::u32string& text) {
  ReplaceText(text, 0);
}

void FakeWindowOps::SetText1SelStart(int32_t caret) {
  caret_ = std::clamp(caret, 0, Length(text_));
  selLength_ = 0;
}

void FakeWindowOps::SetText1SelLength(int32_t length) {
  selLength_ = std::clamp(length, 0, Length(text_) - caret_);
}

void FakeWindowOps::List1Clear() {
  rows_.clear();
  listIndex_ = -1;
}

void FakeWindowOps::List1AddItem(const std::u32string& row) {
  if (rows_.size() >= static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
    ADD_FAILURE() << "a row added beyond what a 16-bit count can hold";
    return;
  }
  rows_.push_back(row);
}

int16_t FakeWindowOps::List1ListCount() const {
  return static_cast<int16_t>(rows_.size());
}

void FakeWindowOps::SetList1ListIndex(int16_t index) {
  if (index != -1 && (index < 0 || index >= List1ListCount()))
    throw VexoError(ErrorCause::InvalidIndex, "list index " + std::to_string(index) + " outside the list");
  listIndex_ = index;
}

std::u32string FakeWindowOps::List1SelectedText() const {
  return listIndex_ >= 0 ? rows_[static_cast<size_t>(listIndex_)] : std::u32string();
}

void FakeWindowOps::SetList1Height(double twips) {
  listHeight_ = rowTwips_ ? std::floor(twips / *rowTwips_) * *rowTwips_ : twips;
}

void FakeWindowOps::SetFormWidth(double twips) {
  if (twips == width_) return;
  width_ = twips;
  ++resizes_;
  Fire([](WindowEvents& events) { events.Form_Resize(); });
}

void FakeWindowOps::SetFormHeight(double twips) {
  if (twips == height_) return;
  height_ = twips;
  ++resizes_;
  Fire([](WindowEvents& events) { events.Form_Resize(); });
}

void FakeWindowOps::SetWindowState(WindowState state) {
  if (state == state_) return;
  state_ = state;
  ++resizes_;
  Fire([](WindowEvents& events) { events.Form_Resize(); });
}

void FakeWindowOps::Show() {
  ++resizes_;
  Fire([](WindowEvents& events) { events.Form_Resize(); });
}

void FakeWindowOps::Type(char32_t ch) {
  int16_t keyAscii = ch <= 0x7FFF ? static_cast<int16_t>(ch) : int16_t{'?'};
  Fire([&](WindowEvents& events) { events.Form_KeyPress(keyAscii); });
  if (keyAscii != 0 && focus_ == Focus::Text1 && !ended_) {
    const char32_t typed =
        keyAscii == static_cast<int16_t>(ch) ? ch : static_cast<char32_t>(keyAscii);
    const auto at = static_cast<size_t>(caret_);
    std::u32string text = text_;
    text.replace(at, static_cast<size_t>(selLength_), 1, typed);
    ReplaceText(std::move(text), caret_ + 1);
  }
  Fire([&](WindowEvents& events) { events.Form_KeyUp(KeyCodeOf(ch), 0); });
}

void FakeWindowOps::Type(const std::u32string& text) {
  for (char32_t ch : text) Type(ch);
}

void FakeWindowOps::Backspace() {
  int16_t keyAscii = kBackspace;
  Fire([&](WindowEvents& events) { events.Form_KeyPress(keyAscii); });
  if (keyAscii != 0 && focus_ == Focus::Text1 && !ended_) {
    std::u32string text = text_;
    if (selLength_ > 0) {
      text.erase(static_cast<size_t>(caret_), static_cast<size_t>(selLength_));
      ReplaceText(std::move(text), caret_);
    } else if (caret_ > 0) {
      text.erase(static_cast<size_t>(caret_ - 1), 1);
      ReplaceText(std::move(text), caret_ - 1);
    }
  }
  Fire([&](WindowEvents& events) { events.Form_KeyUp(kBackspace, 0); });
}

void FakeWindowOps::PressKey(int16_t keyCode) {
  // A focused list box moves its own selection on the key press; the window's
  // KeyUp handler then runs on the release.
  if (focus_ == Focus::List1 && !ended_) {
    if (keyCode == keys::kDown && listIndex_ < List1ListCount() - 1) ++listIndex_;
    if (keyCode == keys::kUp && listIndex_ > 0) --listIndex_;
  }
  Fire([&](WindowEvents& events) { events.Form_KeyUp(keyCode, 0); });
}

// An Escape that got past the window's handler would land in the entry as a
// character, where a test sees it.
void FakeWindowOps::Escape() {
  Type(U'\x1B');
}

void FakeWindowOps::Drag(double width, double height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++resizes_;
  Fire([](WindowEvents& events) { events.Form_Resize(); });
}

void FakeWindowOps::ClickRow(int16_t index) {
  focus_ = Focus::List1;
  SetList1ListIndex(index);
}

void FakeWindowOps::DoubleClickRow(int16_t index) {
  ClickRow(index);
  Fire([](WindowEvents& events) { events.List1_DblClick(); });
}

void FakeWindowOps::Scroll() {
  Fire([](WindowEvents& events) { events.List1_Scroll(); });
}

std::u32string FakeWindowOps::SelectedText() const {
  return text_.substr(static_cast<size_t>(caret_), static_cast<size_t>(selLength_));
}

bool FakeWindowOps::AskYesNo(const std::u32string& text) {
  questions_.push_back(text);
  return answerYes_;
}

std::vector<std::string> FakeWindowOps::ChooseListFiles() {
  ++fileDialogs_;
  return chosen_;
}

void FakeWindowOps::PostToWindow(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(postedLock_);
    posted_.push_back(std::move(task));
  }
  postedSignal_.notify_all();
}

bool FakeWindowOps::RunPosted(std::chrono::milliseconds limit) {
  std::vector<std::function<void()>> tasks;
  {
    std::unique_lock<std::mutex> lock(postedLock_);
    if (!postedSignal_.wait_for(lock, limit, [&] { return !posted_.empty(); })) return false;
    tasks.swap(posted_);
  }
  for (const auto& task : tasks)
    if (!ended_) task();
  return true;
}

void FakeWindowOps::DropFiles(const std::vector<std::string>& files) {
  Fire([&](WindowEvents& events) { events.Form_OLEDragDrop(files); });
}

void FakeWindowOps::ChooseMenu(void (WindowEvents::*item)()) {
  Fire([&](WindowEvents& events) { (events.*item)(); });
}

}  // namespace vexo::test
