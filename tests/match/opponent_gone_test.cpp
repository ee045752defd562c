// The opponent leaving the room: after two placements the one who stays wins (an
// opponent-gone win, counted in "kiregati_count"); earlier the match restarts unbooked.
// Either way no match is left marked as running, and a duplicate drop message is refused.
#include <gtest/gtest.h>

#include <string>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/label.h"
#include "tests/match/careful_turns.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

TEST(OpponentGone, TheOneWhoStaysAfterTwoPlacementsWins) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 2));
  h.rt(1).services().Get<platform::RoomService>()->Disconnect();

  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded; }, 8.0)) << "the 3 s check decides it";
  EXPECT_TRUE(h.gen(0).gameWin);
  platform::Stores& stores = core::StoresOf(h.rt(0));
  EXPECT_EQ(keys::Read(stores, keys::kiregati_count), 1);
  EXPECT_EQ(keys::Read(stores, keys::PlayingNow2), 0) << "a finished match is not left running";
}

TEST(OpponentGone, BeforeTwoPlacementsTheMatchRestartsWithoutAResult) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
  // The old controller's object is gone once the scene has loaded again; a new one may even
  // sit at the same address.
  const engine::ObjectRef before = h.gen(0).gameObject().weak();
  h.rt(1).services().Get<platform::RoomService>()->Disconnect();

  ASSERT_TRUE(h.RunUntil([&] { return before.expired() && h.FindGen(0) != nullptr; }, 8.0))
      << "the game scene loads again";
  platform::Stores& stores = core::StoresOf(h.rt(0));
  EXPECT_EQ(keys::Read(stores, keys::kiregati_count), 0);
  EXPECT_EQ(keys::Read(stores, keys::PlayingNow2), 0);
}

// The master's information text once its opponent has been silent for `seconds` checks.
::testing::AssertionResult WaitingTextAfter(TwoClientHarness& h, float seconds, const std::string& expected) {
  if (!h.RunUntil([&] { return h.gen(0).watchdogs().aiteTurnDurationDelta >= seconds; }, seconds + 3.0))
    return ::testing::AssertionFailure() << "the opponent was never silent for " << seconds << " s";
  const auto* info = h.rt(0).Find("InformationText");
  if (!info) return ::testing::AssertionFailure() << "no information text";
  const std::string& text = info->GetComponent<engine::Label>()->text;
  if (text != expected)
    return ::testing::AssertionFailure() << "after " << seconds << " silent s the text is \"" << text << "\", not \""
                                         << expected << "\"";
  return ::testing::AssertionSuccess();
}

TEST(OpponentSilence, WithItsAnimalHangingTheWaitingTextShowsFromTheThirteenthSilentSecond) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
  // The joiner hangs its animal, then stops altogether: still in the room, silent.
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).OwnTopAnimal() != nullptr; }, 5.0));
  h.Freeze(1);
  EXPECT_TRUE(WaitingTextAfter(h, 12.0f, ""));
  EXPECT_TRUE(WaitingTextAfter(h, 13.0f, "Please wait a moment. 6"));
  EXPECT_TRUE(WaitingTextAfter(h, 19.0f, "Please wait a moment. 0"));
  EXPECT_FALSE(h.gen(0).isGameEnded) << "19 silent seconds are not yet too many";
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded; }, 1.5));
  EXPECT_TRUE(h.gen(0).gameWin);
}

TEST(OpponentSilence, WithNoAnimalHangingTheTextShowsFromTheSixthSilentSecondAndTheSilentSideLoses) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
  // The joiner's controller freezes before hanging its animal: still in the room, silent.
  h.gen(1).SetEnabled(false);
  EXPECT_TRUE(WaitingTextAfter(h, 5.0f, ""));
  EXPECT_TRUE(WaitingTextAfter(h, 6.0f, "Please wait a moment. 13"));
  EXPECT_TRUE(WaitingTextAfter(h, 13.0f, "Please wait a moment. 6"));
  EXPECT_FALSE(h.gen(0).isGameEnded);
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded; }, 8.0));
  EXPECT_TRUE(h.gen(0).gameWin);
}

TEST(Background, AnOpponentAwayTenSecondsLosesAndAShortAbsenceDoesNot) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
  h.rt(0).SetApplicationPaused(true);
  h.Advance(1.0);
  h.rt(0).SetApplicationPaused(false);
  ASSERT_TRUE(h.RunUntil([&] { return !h.gen(1).background().backgroundOpponent; }, 2.0)) << "the return is reported";
  h.Advance(10.0);
  EXPECT_FALSE(h.gen(1).isGameEnded);

  h.rt(0).SetApplicationPaused(true);
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).isGameEnded; }, 11.0));
  EXPECT_TRUE(h.gen(1).gameWin);
}

TEST(Background, AwayMoreThanFiveSecondsLeavesTheMatchForTheTitle) {
  TwoClientHarness h;
  bool titleAsked = false;
  h.rt(0).RegisterScene("TitleScene", [&](engine::Runtime&) { titleAsked = true; });
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
  h.rt(0).SetApplicationPaused(true);
  h.Advance(6.0);
  h.rt(0).SetApplicationPaused(false);
  h.Advance(0.1);
  EXPECT_TRUE(titleAsked);
  EXPECT_EQ(keys::Read(core::StoresOf(h.rt(0)), keys::PlayingNow2), 1) << "the title books it as unfinished";
}

TEST(DropMessages, ASecondDropWhileTheFirstIsBeingPlacedIsIgnored) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(0.0f));
  // The receiver waits 0.8 s before placing; the same message arriving twice in that time
  // must not place two animals.
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).waitingDelayCreateAnimal; }, 2.0));
  platform::RoomService& room = *h.rt(0).services().Get<platform::RoomService>();
  ASSERT_TRUE(room.SendRpc(platform::RpcTarget::Others, "CreateAnimal2",
                           {platform::Vec3{0.0f, 2.0f, 0.0f}, platform::Quaternion{}, h.gen(0).animalNum}));
  // Counted from the frame the drop arrived in, the placement falls in the frame between.
  h.Advance(0.8 - 2 * kFrame);
  EXPECT_EQ(h.gen(1).score, 0) << "placed before 0.8 s had passed";
  h.Advance(2 * kFrame);
  EXPECT_EQ(h.gen(1).score, 1) << "not placed 0.8 s after the drop arrived";
  ASSERT_TRUE(h.WaitForFix(1, 30.0));
  EXPECT_EQ(h.gen(1).score, 1);
  EXPECT_EQ(h.gen(0).score, 1);
  EXPECT_EQ(h.gen(1).createdAnimals.size(), 1u);
}

}  // namespace
}  // namespace zt::match::testing
