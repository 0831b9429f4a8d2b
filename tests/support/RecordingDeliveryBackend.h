#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "data/Utf8.h"
#include "keystrokes/DeliveryBackend.h"
#include "keystrokes/DeliveryTimer.h"
#include "keystrokes/HandOver.h"

namespace vexo::test {

// Everything the delivery did to the desktop and the user, in order:
// "type 9000", "tab", "paste Gent", "activate", "abandon", "clipboard ...",
// "notice ...".
using ActionLog = std::vector<std::string>;

// A desktop whose facts a test scripts as functions of the time, and whose
// actions are written to a log.
class RecordingDeliveryBackend : public DeliveryBackend {
 public:
  struct Script {
    bool canType = true;
    std::function<DeliveryTarget()> target = [] { return DeliveryTarget{1}; };
    std::function<Readiness()> readiness = [] { return Readiness::Ready(); };
    std::function<bool(DeliveryTarget)> ready = [](DeliveryTarget) { return true; };
    std::function<HeldInput()> held = [] { return HeldInput::Nothing; };
    std::function<KeyAccess(DeliveryTarget)> keyAccess = [](DeliveryTarget) {
      return KeyAccess::Unknown;
    };
    std::function<PieceMethod(const Keystroke&)> method = [](const Keystroke&) {
      return PieceMethod::Type;
    };
    std::function<bool(DeliveryTarget)> activate = [](DeliveryTarget) { return true; };
    // A desktop that takes whole rows: TypeRow's answer, a row at a time.
    bool wholeRows = false;
    std::function<StepResult()> row = [] { return StepResult::Done(); };
    // By default a piece goes in whole in one step.
    std::function<StepResult(const Keystroke&, PieceProgress&)> step = TypeWholePiece;
  };

  static StepResult TypeWholePiece(const Keystroke& piece, PieceProgress& progress) {
    progress.typed = piece.Length();
    return StepResult::Done();
  }

  RecordingDeliveryBackend(Script& script, ActionLog& log) : script_(script), log_(log) {}

  bool CanType() const override { return script_.canType; }
  void NoteOurWindowActivated() override { log_.push_back("activated"); }
  DeliveryTarget ChooseTarget() override { return script_.target(); }
  Readiness GetReady() override { return script_.readiness(); }
  bool TargetReady(DeliveryTarget target) override { return script_.ready(target); }
  HeldInput Held() override { return script_.held(); }
  KeyAccess KeyAccessTo(DeliveryTarget target) override { return script_.keyAccess(target); }
  PieceMethod MethodFor(const Keystroke& piece) override { return script_.method(piece); }
  bool ActivateTarget(DeliveryTarget target) override {
    log_.push_back("activate " + std::to_string(target));
    return script_.activate(target);
  }
  StepResult TypeStep(DeliveryTarget target, const Keystroke& piece, PieceMethod method,
                      PieceProgress& progress) override {
    const size_t before = progress.typed;
    StepResult result = script_.step(piece, progress);
    std::string what;
    if (piece.IsTab()) {
      what = progress.typed > before ? "tab" : "";
    } else {
      const auto text = piece.Characters().substr(before, progress.typed - before);
      if (!text.empty()) what = (method == PieceMethod::Paste ? "paste " : "type ") + ToUtf8(text);
    }
    if (!what.empty()) log_.push_back(what + (target != 1 ? " @" + std::to_string(target) : ""));
    return result;
  }
  bool TypesWholeRows() const override { return script_.wholeRows; }
  StepResult TypeRow(DeliveryTarget target, const KeystrokeSequence& pieces, size_t& piecesDone,
                     PieceProgress&) override {
    const StepResult result = script_.row();
    if (result.kind != StepResult::Kind::Done) return result;
    std::string what = "row";
    for (const Keystroke& piece : pieces)
      what += piece.IsTab() ? " tab" : " " + ToUtf8(piece.Characters());
    log_.push_back(what + (target != 1 ? " @" + std::to_string(target) : ""));
    piecesDone = pieces.size();
    return result;
  }
  void Abandon() override { log_.push_back("abandon"); }

 private:
  Script& script_;
  ActionLog& log_;
};

class RecordingHandOver : public HandOver {
 public:
  explicit RecordingHandOver(ActionLog& log) : log_(log) {}
  void SetClipboard(const std::string& utf8) override { log_.push_back("clipboard " + utf8); }
  void ShowNotice(const std::string& line) override { log_.push_back("notice " + line); }

 private:
  ActionLog& log_;
};

// A clock that moves only when the test says so, and a timer that ticks as
// it moves.
class FakeDeliveryTimer : public DeliveryTimer {
 public:
  struct State {
    std::chrono::milliseconds now{0};
    std::chrono::milliseconds interval{0};
    std::function<void()> tick;
    bool running = false;
  };
  explicit FakeDeliveryTimer(State& state) : state_(state) {}
  std::chrono::milliseconds Now() const override { return state_.now; }
  void Start(std::chrono::milliseconds interval, std::function<void()> tick) override {
    state_.interval = interval;
    state_.tick = std::move(tick);
    state_.running = true;
  }
  void Stop() override { state_.running = false; }

 private:
  State& state_;
};

}  // namespace vexo::test
