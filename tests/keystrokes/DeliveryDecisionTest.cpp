// When a backend types a row: wait, type or give up, from what it sees.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/RecordingKeystrokeSender.h"
#include "keystrokes/DeliveryDecision.h"
#include "keystrokes/SenderChoice.h"

namespace vexo {
namespace {

using namespace std::chrono_literals;
using test::RecordingKeystrokeSender;

constexpr auto W = DeliveryAction::Wait;
constexpr auto T = DeliveryAction::Type;
constexpr auto G = DeliveryAction::GiveUp;
constexpr auto kFree = HeldInput::Nothing;
constexpr auto kButton = HeldInput::OnlyMouseButtons;
constexpr auto kKey = HeldInput::Keys;
constexpr auto kAllowed = KeyAccess::Allowed;
constexpr auto kRefused = KeyAccess::Refused;

TEST(DecideDelivery, WaitsTypesOrGivesUpWithItsReason) {
  struct Case {
    bool known, focused;
    HeldInput held;
    std::chrono::milliseconds waited;
    DeliveryAction action;
    const char* reason;
    KeyAccess access = KeyAccess::Unknown;
  };
  const char* kNoTarget = "er was geen ander venster actief voor Vexo";
  const char* kNoFocus = "het vorige venster kreeg de focus niet terug binnen 1000 ms";
  const char* kHeld = "er bleef een toets ingedrukt";
  const char* kElevated =
      "het vorige venster draait met hogere rechten (als administrator) en Windows laat Vexo "
      "daarin niet typen";
  const Case cases[] = {
      // Nobody to type to: at once, whatever else holds.
      {false, false, kFree, 0ms, G, kNoTarget},
      {false, true, kFree, 5000ms, G, kNoTarget},
      // The focus has not come back yet: wait, up to the focus limit.
      {true, false, kFree, 0ms, W, ""},
      {true, false, kKey, 999ms, W, ""},
      {true, false, kFree, 1000ms, G, kNoFocus},
      {true, false, kFree, 3000ms, G, kNoFocus},
      // Focused and nothing held: type at once.
      {true, true, kFree, 0ms, T, ""},
      {true, true, kFree, 1999ms, T, ""},
      // A mouse button (the double-click that chose the row): wait for it,
      // then type, since a button does not change what keys type.
      {true, true, kButton, 0ms, W, ""},
      {true, true, kButton, 1999ms, W, ""},
      {true, true, kButton, 2000ms, T, ""},
      // A key still down, a modifier or the Insert that chose the row: wait,
      // then give up; the user's keys are never released for them.
      {true, true, kKey, 10ms, W, ""},
      {true, true, kKey, 1999ms, W, ""},
      {true, true, kKey, 2000ms, G, kHeld},
      // A target whose keys the system would drop (run as administrator): at
      // once, whether it has the focus back or not and whatever is held.
      {true, true, kFree, 0ms, G, kElevated, kRefused},
      {true, false, kFree, 0ms, G, kElevated, kRefused},
      {true, true, kKey, 10ms, G, kElevated, kRefused},
      // Nobody to type to is still the reason when there is no target at all.
      {false, false, kFree, 0ms, G, kNoTarget, kRefused},
      // Keys the system lets through: as when it is not known.
      {true, true, kFree, 0ms, T, "", kAllowed},
      {true, false, kFree, 999ms, W, "", kAllowed},
      {true, true, kKey, 2000ms, G, kHeld, kAllowed},
  };
  for (const Case& c : cases) {
    const DeliveryDecision decision =
        DecideDelivery({c.known, c.focused, c.held, c.waited, c.access});
    EXPECT_EQ(decision, (DeliveryDecision{c.action, c.reason}))
        << "known " << c.known << ", focused " << c.focused << ", held " << static_cast<int>(c.held)
        << ", waited " << c.waited.count() << " ms, access " << static_cast<int>(c.access);
  }
}

// A target whose level could not be learnt is typed into as before: every
// check decides as it does where the keys are known to go through.
TEST(DecideDelivery, AnUnknownKeyAccessDecidesAsAnAllowedOne) {
  for (const bool focused : {false, true})
    for (const HeldInput held : {kFree, kButton, kKey})
      for (const auto waited : {0ms, 999ms, 1000ms, 1999ms, 2000ms}) {
        DeliveryCheck check{true, focused, held, waited, KeyAccess::Unknown};
        const DeliveryDecision unknown = DecideDelivery(check);
        check.keyAccess = KeyAccess::Allowed;
        EXPECT_EQ(unknown, DecideDelivery(check))
            << "focused " << focused << ", held " << static_cast<int>(held) << ", waited "
            << waited.count() << " ms";
      }
}

TEST(DecideDelivery, FollowsTheLimitsItIsGiven) {
  const DeliveryLimits quick{50ms, 100ms};
  EXPECT_EQ(DecideDelivery({true, false, kFree, 49ms}, quick).action, W);
  EXPECT_EQ(DecideDelivery({true, false, kFree, 50ms}, quick),
            (DeliveryDecision{G, "het vorige venster kreeg de focus niet terug binnen 50 ms"}));
  EXPECT_EQ(DecideDelivery({true, true, kButton, 100ms}, quick).action, T);
  EXPECT_EQ(DecideDelivery({true, true, kKey, 100ms}, quick).action, G);
}

TEST(FirstThatCanType, TakesTheFirstBackendThatCanTypeElseTheFallback) {
  RecordingKeystrokeSender::Record first, second, fallback;
  auto choose = [&](bool firstCan, bool secondCan) {
    std::vector<std::unique_ptr<KeystrokeSender>> candidates;
    candidates.push_back(std::make_unique<RecordingKeystrokeSender>(first, firstCan));
    candidates.push_back(nullptr);  // a backend whose session could not be opened
    candidates.push_back(std::make_unique<RecordingKeystrokeSender>(second, secondCan));
    auto chosen = FirstThatCanType(std::move(candidates),
                                   std::make_unique<RecordingKeystrokeSender>(fallback, false));
    chosen->Send({Keystroke::Tab()});
  };
  choose(true, true);
  choose(false, true);
  choose(false, false);
  EXPECT_EQ(first.sent.size(), 1u);
  EXPECT_EQ(second.sent.size(), 1u);
  EXPECT_EQ(fallback.sent.size(), 1u);
}

}  // namespace
}  // namespace vexo
