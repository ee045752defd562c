// The watchdogs over time, without a scene: each check runs on its period, and its outcome
// follows from the facts it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/controller/match_watchdogs.h"

namespace zt::match {
namespace {

// What the silence check reports at each of `checks` one-second checks.
std::vector<SilenceResult> SilentChecks(int checks, const SilenceFacts& facts) {
  // One watchdog serves the whole run, so the silence adds up: entry k is the result after k + 1
  // silent seconds.
  MatchWatchdogs w;
  std::vector<SilenceResult> out;
  for (int k = 0; k < checks; ++k) out.push_back(w.OpponentSilenceStep(1.0f, facts));
  return out;
}

TEST(OpponentSilenceCheck, TheWaitingTextShowsAfterTwelveSilentSecondsAndTheWinAfterNineteen) {
  SilenceFacts waiting;  // the other player's turn, its animal hanging, the pile at rest
  waiting.pileAtRest = true;
  // With an animal hanging the text waits for twelve silent seconds; the next test leaves this
  // flag out and sees it after five.
  waiting.anyHangingAnimal = true;
  const auto checks = SilentChecks(21, waiting);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(checks[k].text, SilenceResult::Text::Keep) << "second " << k + 1;
    EXPECT_FALSE(checks[k].opponentLost);
  }
  // From the 13th silent second the text counts 19 minus the silent seconds down to 0.
  for (int k = 12; k < 19; ++k) {
    EXPECT_EQ(checks[k].text, SilenceResult::Text::ShowWait) << "second " << k + 1;
    // At k = 12, 13 seconds have passed and 6 are left; at k = 18, 19 have passed and 0 are left,
    // which is not yet a loss.
    EXPECT_EQ(checks[k].secondsLeft, 19 - (k + 1));
    EXPECT_FALSE(checks[k].opponentLost) << "second " << k + 1;
  }
  // Entry 19 is the 20th second, the first one past the limit of 19.
  EXPECT_TRUE(checks[19].opponentLost) << "past 19 silent seconds the silent side has lost";
}

TEST(OpponentSilenceCheck, WithNoAnimalHangingTheTextComesOneCheckAfterFiveSeconds) {
  SilenceFacts noAnimal;
  noAnimal.pileAtRest = true;
  const auto checks = SilentChecks(13, noAnimal);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(checks[k].text, SilenceResult::Text::Keep) << "second " << k + 1;
  for (int k = 5; k < 13; ++k) {
    EXPECT_EQ(checks[k].text, SilenceResult::Text::ShowWait) << "second " << k + 1;
    // The countdown still runs to 19 seconds of silence, although the text starts earlier: its
    // first value, at k = 5, is 19 - 6 = 13.
    EXPECT_EQ(checks[k].secondsLeft, 19 - (k + 1));
  }
}

TEST(OpponentSilenceCheck, OnlyWaitingCounts) {
  struct Case {
    const char* what;
    SilenceFacts facts;
    bool counts;
  };
  // The four flags are, in order: the pile at rest, this client's turn, its own animal hanging,
  // and any animal hanging.
  const Case cases[] = {
      {"the other's turn on a resting pile", {true, false, false, true}, true},
      {"own turn before the own animal hangs", {true, true, false, false}, true},
      {"own turn with the own animal hanging", {true, true, true, true}, false},
      {"the pile still moving", {false, false, false, true}, false},
  };
  for (const Case& c : cases) {
    // A fresh watchdog for each case, so the silence counted is that of a single check.
    MatchWatchdogs w;
    const SilenceResult r = w.OpponentSilenceStep(1.0f, c.facts);
    EXPECT_EQ(w.aiteTurnDurationDelta, c.counts ? 1.0f : 0.0f) << c.what;
    // One counted second is too short for the text, so it is left as it is (Keep); a check that
    // does not count as waiting asks for the text to be removed (Clear).
    EXPECT_EQ(r.text, c.counts ? SilenceResult::Text::Keep : SilenceResult::Text::Clear) << c.what;
  }
}

TEST(OpponentSilenceCheck, ChecksOncePerSecondAndStartsOverWhenTheOpponentIsHeard) {
  SilenceFacts waiting{true, false, false, true};
  MatchWatchdogs w;
  // 59 frames of 1/60 s make about 0.983 s, just short of the first check.
  for (int f = 0; f < 59; ++f) w.OpponentSilenceStep(1.0f / 60.0f, waiting);
  EXPECT_EQ(w.aiteTurnDurationDelta, 0.0f) << "not a second yet";
  // This brings the time to 61/60 s, clearly past the second whatever the rounding. The silence
  // grows by a whole 1.0 for the check, not by the 1.017 s that passed.
  w.OpponentSilenceStep(2.0f / 60.0f, waiting);
  EXPECT_EQ(w.aiteTurnDurationDelta, 1.0f);
  w.aiteTurnDurationDelta = 18.0f;
  w.OpponentHeard();
  EXPECT_FALSE(w.OpponentSilenceStep(1.0f, waiting).opponentLost);
  // Without OpponentHeard the count would have gone from 18 to 19; a count of 1 shows that it
  // started again from zero.
  EXPECT_EQ(w.aiteTurnDurationDelta, 1.0f);
}

TEST(OpponentGoneCheck, DecidesByPlacementsAndThisClientsBackgroundTrips) {
  // The base facts lead to a win. Each case changes only what it names, so a different result
  // comes from that change.
  OpponentGoneFacts base;
  base.pileAtRest = true;
  base.aloneInRoom = true;
  base.score = 2;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(OpponentGoneFacts&);
    OpponentGone expected;
  };
  const Case cases[] = {
      {"two placements: a win", [](OpponentGoneFacts&) {}, OpponentGone::Win},
      {"three background trips: a loss", [](OpponentGoneFacts& f) { f.backGroundCount = 3; }, OpponentGone::Loss},
      {"two trips still win", [](OpponentGoneFacts& f) { f.backGroundCount = 2; }, OpponentGone::Win},
      {"just back from the background: a loss", [](OpponentGoneFacts& f) { f.freshFromBackground = true; },
       OpponentGone::Loss},
      {"one placement: search again", [](OpponentGoneFacts& f) { f.score = 1; }, OpponentGone::Restart},
      {"one placement during a verdict wait: nothing",
       [](OpponentGoneFacts& f) {
         f.score = 1;
         // The same single placement gives Restart in the case above; waiting for a verdict holds
         // that back.
         f.verdictWait = true;
       },
       OpponentGone::None},
      {"both players still there", [](OpponentGoneFacts& f) { f.aloneInRoom = false; }, OpponentGone::None},
      {"the pile still moving", [](OpponentGoneFacts& f) { f.pileAtRest = false; }, OpponentGone::None},
      {"the match over", [](OpponentGoneFacts& f) { f.gameEnded = true; }, OpponentGone::None},
  };
  for (const Case& c : cases) {
    OpponentGoneFacts f = base;
    c.change(f);
    MatchWatchdogs w;
    // A single step of 3.0 s fills the whole period, so the fresh watchdog looks at the facts in
    // this very call.
    EXPECT_EQ(w.OpponentGoneStep(3.0f, f), c.expected) << c.what;
  }
}

TEST(OpponentGoneCheck, LooksEveryThreeSecondsOrInTheFrameAfterAReturn) {
  OpponentGoneFacts gone;
  gone.pileAtRest = true;
  gone.aloneInRoom = true;
  gone.score = 2;
  MatchWatchdogs w;
  EXPECT_EQ(w.OpponentGoneStep(2.9f, gone), OpponentGone::None);
  // 2.9 s and 0.1 s together fill the three-second period, so this step is the first to look.
  EXPECT_EQ(w.OpponentGoneStep(0.1f, gone), OpponentGone::Win);
  // The facts still describe a win, but the look has just restarted the timer, so the result is
  // not repeated in each frame.
  EXPECT_EQ(w.OpponentGoneStep(1.0f / 60.0f, gone), OpponentGone::None) << "the period starts over";
  w.CheckOpponentGoneNextFrame();
  // One frame is far short of three seconds; only the request made just before lets this step look
  // at the facts.
  EXPECT_EQ(w.OpponentGoneStep(1.0f / 60.0f, gone), OpponentGone::Win);
}

TEST(FirstTurnWatchdog, RestartsAMatchWhoseFirstOrSecondTurnNeverBegins) {
  struct Case {
    const char* what;
    FirstTurnFacts facts;
    float seconds;
    bool restart;
  };
  FirstTurnFacts noFirstTurn;
  noFirstTurn.startMessageArrived = true;
  // The second-turn watch applies to the side that moved first, once its first turn was shown and
  // one animal is placed. The copies below each change one of these facts.
  FirstTurnFacts secondTurn;
  secondTurn.startMessageArrived = true;
  secondTurn.firstTurnShown = true;
  secondTurn.isSente = true;
  secondTurn.score = 1;
  FirstTurnFacts secondTurnHanging = secondTurn;
  secondTurnHanging.hangingAnimal = true;
  FirstTurnFacts joiner = secondTurn;
  joiner.isSente = false;
  FirstTurnFacts over = noFirstTurn;
  over.matchOver = true;
  const Case cases[] = {
      {"no first turn for 9.9 s", noFirstTurn, 9.9f, false},
      {"no first turn for 10.1 s", noFirstTurn, 10.1f, true},
      {"no second turn for 29.9 s", secondTurn, 29.9f, false},
      {"no second turn for 30.1 s", secondTurn, 30.1f, true},
      {"the second animal hangs", secondTurnHanging, 31.0f, false},
      {"the joiner does not watch the second turn", joiner, 31.0f, false},
      {"a match that is over", over, 11.0f, false},
  };
  for (const Case& c : cases) {
    MatchWatchdogs w;
    bool restart = false;
    // Time advances in steps of 0.1 s, about 99 of them for 9.9 s. The small margin keeps float
    // error from adding a step at the end, and the loop stops at the first restart so that a later
    // step cannot overwrite it.
    for (float t = 0.0f; t < c.seconds - 1e-4f && !restart; t += 0.1f) restart = w.FirstTurnStep(0.1f, c.facts);
    EXPECT_EQ(restart, c.restart) << c.what;
  }
}

TEST(RoomRecheck, FriendAndRatedSearchesRecheckOnTheirPeriodsAndEventsNever) {
  struct Case {
    core::GameModeType mode;
    bool searching;
    RoomRecheck expected;
  };
  const Case cases[] = {
      {core::GameModeType::Friend, true, RoomRecheck::ReCheckRoom},
      {core::GameModeType::Rate, true, RoomRecheck::ReConnect},
      {core::GameModeType::Event, true, RoomRecheck::None},
      {core::GameModeType::Rate, false, RoomRecheck::None},
  };
  for (const Case& c : cases) {
    MatchWatchdogs w;
    // Two different periods, so a mode that used the other's period would fail one of the checks
    // below.
    w.friendRoomCheckDuration = 8.0f;
    w.rateModeRoomCheckDuration = 15.0f;
    const float period = c.mode == core::GameModeType::Friend ? 8.0f : 15.0f;
    // Reaching the period exactly is not enough. A friend search stays quiet at 8.0 s and answers
    // with the next 0.01 s.
    EXPECT_EQ(w.RoomRecheckStep(period, {c.searching, c.mode}), RoomRecheck::None) << "not past the period";
    EXPECT_EQ(w.RoomRecheckStep(0.01f, {c.searching, c.mode}), c.expected) << static_cast<int>(c.mode);
  }
}

TEST(ConnectionLabel, ConnectingSearchingOrLeftToTheTurns) {
  struct Case {
    const char* what;
    ConnectionFacts facts;
    ConnectionLabel expected;
  };
  // The facts are, in order: the match has begun, this client is in a room, the number of players
  // there, and a re-check is running.
  const Case cases[] = {
      {"no room yet", {false, false, 0, false}, ConnectionLabel::Connecting},
      {"no room while a re-check runs", {false, false, 0, true}, ConnectionLabel::None},
      {"alone in the room", {false, true, 1, false}, ConnectionLabel::Searching},
      {"two in the room", {false, true, 2, false}, ConnectionLabel::None},
      {"the match has begun", {true, false, 0, false}, ConnectionLabel::None},
  };
  for (const Case& c : cases) {
    MatchWatchdogs w;
    // Exactly 1.0 s gives no label yet, unlike the silence check, which already counts at 1.0 s;
    // the extra 0.01 s below triggers it.
    EXPECT_EQ(w.ConnectionLabelStep(1.0f, c.facts), ConnectionLabel::None) << "once a second, after the second";
    EXPECT_EQ(w.ConnectionLabelStep(0.01f, c.facts), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zt::match
