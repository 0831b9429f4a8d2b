// The delivery of chosen rows, on a recording desktop and a clock that moves
// only when the test says so: each scenario lists what reached the target, the
// clipboard and the user, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "keystrokes/ClipboardOnlyBackend.h"
#include "keystrokes/KeystrokeDelivery.h"
#include "keystrokes/RowKeystrokes.h"
#include "support/RecordingDeliveryBackend.h"

namespace vexo {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using test::ActionLog;
using test::FakeDeliveryTimer;
using test::RecordingDeliveryBackend;
using test::RecordingHandOver;
using Script = RecordingDeliveryBackend::Script;

const std::string kPaste = " De gekozen regel staat op het klembord: plak hem met Ctrl+V.";
const std::string kPasteWhole = " De hele regel staat op het klembord: plak hem met Ctrl+V.";
const std::string kPasteRows = " De gekozen regels staan op het klembord: plak ze met Ctrl+V.";
const std::string kElevated =
    "het vorige venster draait met hogere rechten (als administrator) en Windows laat Vexo daarin "
    "niet typen";

bool Logged(const ActionLog& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

struct Scenario {
  const char* name;
  // Scripts the desktop; it may look at what has happened so far.
  std::function<void(Script&, const ActionLog&, const milliseconds& now)> desktop;
  // Rows chosen, each at its time.
  std::vector<std::pair<milliseconds, std::u32string>> rows;
  std::vector<std::string> expected;
};

// Runs a scenario for five seconds of its clock, ticking as a real timer would.
ActionLog RunScenario(const Scenario& scenario) {
  ActionLog log;
  Script script;
  FakeDeliveryTimer::State clock;
  scenario.desktop(script, log, clock.now);
  KeystrokeDelivery delivery(std::make_unique<RecordingDeliveryBackend>(script, log),
                             std::make_unique<RecordingHandOver>(log),
                             std::make_unique<FakeDeliveryTimer>(clock));
  size_t next = 0;
  while (clock.now <= 5000ms) {
    while (next < scenario.rows.size() && scenario.rows[next].first <= clock.now)
      delivery.Send(KeystrokesForRow(scenario.rows[next++].second));
    clock.now += 1ms;
    if (clock.running && clock.now.count() % clock.interval.count() == 0) clock.tick();
  }
  EXPECT_EQ(delivery.Pending(), 0u) << scenario.name;
  EXPECT_FALSE(clock.running) << scenario.name << ": the timer runs on with nothing to do";
  return log;
}

void Desktop(Script&, const ActionLog&, const milliseconds&) {}

// A desktop that takes every piece whole, except while `refuses` says so.
std::function<StepResult(const Keystroke&, PieceProgress&)> StepRefusedWhile(
    std::function<bool(const Keystroke&)> refuses, std::string why) {
  return [refuses = std::move(refuses), why = std::move(why)](const Keystroke& piece,
                                                              PieceProgress& progress) {
    if (refuses(piece)) return StepResult::Failed(why);
    return RecordingDeliveryBackend::TypeWholePiece(piece, progress);
  };
}

TEST(KeystrokeDelivery, EveryRowArrivesWholeInTheTargetOrWholeOnTheClipboard) {
  const Scenario scenarios[] = {
      {"the target is ready at once: postcode, Tab and name",
       Desktop,
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"postcode and name could only be pasted, and the clipboard holds one: nothing typed, "
       "the row whole on the clipboard",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.method = [](const Keystroke&) { return PieceMethod::Paste; };
       },
       {{0ms, U"9000 GENT"}},
       {"clipboard 9000\tGENT", "notice Vexo heeft niets getypt: Vexo kon niet typen." + kPaste}},

      {"the target takes a while to come back: the row waits for it",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.ready = [&now](DeliveryTarget) { return now >= 40ms; };
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"the target never comes back: asked for once, then the clipboard",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.ready = [](DeliveryTarget) { return false; };
       },
       {{0ms, U"9000 GENT"}},
       {"activate 1", "clipboard 9000\tGENT",
        "notice Vexo heeft niets getypt: het vorige venster kreeg de focus niet terug binnen "
        "1000 ms." + kPaste}},

      {"the system refuses to activate the target, which never comes back: the clipboard, "
       "and the refusal is the reason",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.ready = [](DeliveryTarget) { return false; };
         s.activate = [](DeliveryTarget) { return false; };
       },
       {{0ms, U"9000 GENT"}},
       {"activate 1", "clipboard 9000\tGENT",
        "notice Vexo heeft niets getypt: Vexo kon het vorige venster niet terug actief maken." +
            kPaste}},

      {"the system refuses to activate the target, but it comes back on its own in time",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.ready = [&now](DeliveryTarget) { return now >= 600ms; };
         s.activate = [](DeliveryTarget) { return false; };
       },
       {{0ms, U"9000 GENT"}},
       {"activate 1", "type 9000", "tab", "type GENT"}},

      {"no application was active before ours",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.target = [] { return DeliveryTarget{0}; };
       },
       {{0ms, U"9000 GENT"}},
       {"clipboard 9000\tGENT",
        "notice Vexo heeft niets getypt: er was geen ander venster actief voor Vexo." + kPaste}},

      {"the target runs as administrator: nothing typed, the row on the clipboard at once",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.keyAccess = [](DeliveryTarget) { return KeyAccess::Refused; };
         s.ready = [](DeliveryTarget) { return false; };
       },
       {{0ms, U"9000 GENT"}},
       {"clipboard 9000\tGENT", "notice Vexo heeft niets getypt: " + kElevated + "." + kPaste}},

      {"only the second row's window runs as administrator: the first is typed",
       [](Script& s, const ActionLog&, const milliseconds&) {
         auto next = std::make_shared<DeliveryTarget>(7);
         s.target = [next] { return (*next)++; };
         s.keyAccess = [](DeliveryTarget target) {
           return target == 8 ? KeyAccess::Refused : KeyAccess::Allowed;
         };
       },
       {{0ms, U"9000 GENT"}, {100ms, U"1000 BRUSSEL"}},
       {"type 9000 @7", "tab @7", "type GENT @7", "clipboard 1000\tBRUSSEL",
        "notice Vexo heeft niets getypt: " + kElevated + "." + kPaste}},

      {"whether the keys reach the target cannot be learnt: typed as before",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.keyAccess = [](DeliveryTarget) { return KeyAccess::Unknown; };
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"the focus moves after the postcode: nothing more goes anywhere",
       [](Script& s, const ActionLog& log, const milliseconds&) {
         s.ready = [&log](DeliveryTarget) { return !Logged(log, "type 9000"); };
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "abandon", "clipboard 9000\tGENT",
        "notice Vexo heeft het typen afgebroken na \"9000\": het venster verloor de focus." +
            kPasteWhole}},

      {"a key held past the limit: nothing typed, never released for the user",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.held = [] { return HeldInput::Keys; };
       },
       {{0ms, U"9000 GENT"}},
       {"clipboard 9000\tGENT",
        "notice Vexo heeft niets getypt: er bleef een toets ingedrukt." + kPaste}},

      {"the key that chose the row is let go of: then the row is typed",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.held = [&now] { return now < 300ms ? HeldInput::Keys : HeldInput::Nothing; };
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"a mouse button held past the limit does not stop the row",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.held = [] { return HeldInput::OnlyMouseButtons; };
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"the backend fails in the middle: what was typed is said",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.step = StepRefusedWhile([](const Keystroke& piece) { return piece.Characters() == U"GENT"; },
                                   "libxdo kon niet alle toetsen versturen");
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "abandon", "clipboard 9000\tGENT",
        "notice Vexo heeft het typen afgebroken na \"9000\" en Tab: libxdo kon niet alle toetsen "
        "versturen." + kPasteWhole}},

      {"a second Insert while a row waits: one row after the other, never mixed",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.ready = [&now](DeliveryTarget) { return now >= 50ms; };
       },
       {{0ms, U"9000 GENT"}, {20ms, U"1000 BRUSSEL"}},
       {"type 9000", "tab", "type GENT", "type 1000", "tab", "type BRUSSEL"}},

      {"a row given up takes the rows behind it to the clipboard too",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.ready = [](DeliveryTarget) { return false; };
       },
       {{0ms, U"9000 GENT"}, {20ms, U"1000 BRUSSEL"}},
       {"activate 1", "clipboard 9000\tGENT\n1000\tBRUSSEL",
        "notice Vexo heeft niets getypt: het vorige venster kreeg de focus niet terug binnen "
        "1000 ms." + kPasteRows}},

      {"each row goes to the window it was chosen for",
       [](Script& s, const ActionLog&, const milliseconds&) {
         auto next = std::make_shared<DeliveryTarget>(7);
         s.target = [next] { return (*next)++; };
       },
       {{0ms, U"9000 GENT"}, {100ms, U"1000 BRUSSEL"}},
       {"type 9000 @7", "tab @7", "type GENT @7", "type 1000 @8", "tab @8", "type BRUSSEL @8"}},

      {"batches: the target is checked again before each one",
       [](Script& s, const ActionLog& log, const milliseconds&) {
         s.step = [](const Keystroke& piece, PieceProgress& progress) {
           const size_t size = piece.Length();
           progress.typed = std::min(size, progress.typed + 2);
           return progress.typed == size ? StepResult::Done() : StepResult::Again(1500ms);
         };
         s.ready = [&log](DeliveryTarget) { return !Logged(log, "type GE"); };
       },
       {{0ms, U"9000 GENT"}},
       {"type 90", "type 00", "tab", "type GE", "abandon", "clipboard 9000\tGENT",
        "notice Vexo heeft het typen afgebroken na \"9000\", Tab en \"GE\": het venster verloor "
        "de focus." + kPasteWhole}},

      {"the desktop asks the user's consent: no limit runs out meanwhile, nor in the moment "
       "after the answer",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.readiness = [&now] { return now < 2500ms ? Readiness::Preparing() : Readiness::Ready(); };
         s.ready = [&now](DeliveryTarget) { return now >= 4050ms; };
       },
       {{0ms, U"9000 GENT"}},
       {"activate 1", "type 9000", "tab", "type GENT"}},

      {"the user answered the desktop: the row waits until the dialog is gone and the keys "
       "that answered it are up, which the desktop does not tell",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.readiness = [&now] { return now < 2000ms ? Readiness::Preparing() : Readiness::Ready(); };
         // Our window is not active, so the target looks ready at once; but
         // until 2600 ms the dialog still has the focus, or Alt (of Alt+S) is down.
         s.step = StepRefusedWhile([&now](const Keystroke&) { return now < 2600ms; },
                                   "het dialoogvenster kreeg de toetsen");
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"a session the desktop opens without asking (a consent given before) costs no wait",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.readiness = [&now] { return now < 30ms ? Readiness::Preparing() : Readiness::Ready(); };
         s.step = StepRefusedWhile([&now](const Keystroke&) { return now > 100ms; }, "te laat");
       },
       {{0ms, U"9000 GENT"}},
       {"type 9000", "tab", "type GENT"}},

      {"consent refused",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.readiness = [&now] {
           return now < 3000ms ? Readiness::Preparing()
                               : Readiness::Unavailable("de toestemming werd geweigerd");
         };
       },
       {{0ms, U"9000 GENT"}},
       {"clipboard 9000\tGENT",
        "notice Vexo heeft niets getypt: de toestemming werd geweigerd." + kPaste}},

      {"a desktop that takes whole rows gets each one in one go, once the target is back",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.wholeRows = true;
         s.ready = [&now](DeliveryTarget) { return now >= 40ms; };
       },
       {{0ms, U"9000 GENT"}, {10ms, U"1000 BRUSSEL"}},
       {"row 9000 tab GENT", "row 1000 tab BRUSSEL"}},

      {"a desktop that takes whole rows refuses one: keys let go of, the row on the clipboard",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.wholeRows = true;
         s.row = [] { return StepResult::Failed("de compositor viel weg"); };
       },
       {{0ms, U"9000 GENT"}},
       {"abandon", "clipboard 9000\tGENT",
        "notice Vexo heeft niets getypt: de compositor viel weg." + kPaste}},

      {"a name the desktop cannot type is pasted, from the clipboard set at once",
       [](Script& s, const ActionLog&, const milliseconds&) {
         s.method = [](const Keystroke& piece) {
           return piece.Characters() == U"LIÈGE" ? PieceMethod::Paste : PieceMethod::Type;
         };
       },
       {{0ms, U"4000 LIÈGE"}},
       {"clipboard LIÈGE", "type 4000", "tab", "paste LIÈGE"}},

      {"a second pasted row takes the clipboard when its turn comes",
       [](Script& s, const ActionLog&, const milliseconds& now) {
         s.method = [](const Keystroke& piece) {
           return piece.Length() > 4 ? PieceMethod::Paste : PieceMethod::Type;
         };
         s.ready = [&now](DeliveryTarget) { return now >= 50ms; };
       },
       {{0ms, U"4000 LIÈGE"}, {20ms, U"1000 BRUXELLES"}},
       {"clipboard LIÈGE", "type 4000", "tab", "paste LIÈGE", "clipboard BRUXELLES", "type 1000",
        "tab", "paste BRUXELLES"}},
  };
  for (const Scenario& scenario : scenarios)
    EXPECT_THAT(RunScenario(scenario), testing::ElementsAreArray(scenario.expected)) << scenario.name;
}

TEST(KeystrokeDelivery, WithoutAWayToTypeEveryRowGoesToTheClipboardWithTheReason) {
  ActionLog log;
  FakeDeliveryTimer::State clock;
  KeystrokeDelivery delivery(std::make_unique<ClipboardOnlyBackend>(),
                             std::make_unique<RecordingHandOver>(log),
                             std::make_unique<FakeDeliveryTimer>(clock));
  EXPECT_FALSE(delivery.CanType());
  delivery.Send(KeystrokesForRow(U"9000 GENT"));
  delivery.Send(KeystrokesForRow(U"1000 BRUSSEL"));
  const std::string why =
      "notice Vexo heeft niets getypt: op dit bureaublad kan Vexo niet zelf in een ander "
      "programma typen.";
  EXPECT_THAT(log, testing::ElementsAre("clipboard 9000\tGENT", why + kPaste,
                                        "clipboard 1000\tBRUSSEL", why + kPaste));
  EXPECT_FALSE(clock.running);
}

TEST(KeystrokeDelivery, EndingMidRowLetsGoOfTheKeys) {
  ActionLog log;
  Script script;
  script.step = [](const Keystroke&, PieceProgress&) { return StepResult::Again(1000ms); };
  FakeDeliveryTimer::State clock;
  {
    KeystrokeDelivery delivery(std::make_unique<RecordingDeliveryBackend>(script, log),
                               std::make_unique<RecordingHandOver>(log),
                               std::make_unique<FakeDeliveryTimer>(clock));
    delivery.Send(KeystrokesForRow(U"9000 GENT"));
  }
  EXPECT_THAT(log, testing::ElementsAre("abandon"));
  EXPECT_FALSE(clock.running);
}

TEST(KeystrokeDelivery, OurWindowActivatedTellsTheBackend) {
  ActionLog log;
  Script script;
  FakeDeliveryTimer::State clock;
  KeystrokeDelivery delivery(std::make_unique<RecordingDeliveryBackend>(script, log),
                             std::make_unique<RecordingHandOver>(log),
                             std::make_unique<FakeDeliveryTimer>(clock));
  delivery.NoteOurWindowActivated();
  EXPECT_THAT(log, testing::ElementsAre("activated"));
}

}  // namespace
}  // namespace vexo
