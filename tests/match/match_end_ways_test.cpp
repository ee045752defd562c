// Every way a match ends, played by two clients: who wins, what each one's record says,
// whether "PlayingNow2" is left for the title to book the match as unfinished, and that a
// finished match leaves its pile frozen out of the simulation.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/physics/rigidbody2d.h"
#include "match/match_tags.h"
#include "tests/match/careful_turns.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// Each value stands for a set of checks in ExpectSide. Win and Loss want a generator that has
// ended, one counted result and a running mark of 0. The other two want no result at all and
// differ only in the running mark: 1 for Unfinished, 0 for Restart.
enum class End {
  Win,
  Loss,
  Unfinished,  // no result, and the match stays marked as running for the title to book
  Restart,     // no result, nothing left running: the search starts again
};

// Written as a short aggregate: Side{End::Loss} leaves kiregati at 0, and that 0 is checked too,
// while Side{End::Win, 1} expects one counted disconnect.
struct Side {
  End end;
  int kiregati = 0;  // opponent-gone ends counted
};

struct EndWay {
  const char* what;
  std::function<void(TwoClientHarness&)> play;  // plays the match to its end
  std::optional<Side> a, b;                     // none: that side is not looked at
};

// The harness moves on between the two calls, so the client is away for that much harness time and
// is already back when this returns. A case that has to look at the other side during the absence
// sets the flag itself.
void Pause(TwoClientHarness& h, int i, double seconds) {
  h.rt(i).SetApplicationPaused(true);
  h.Advance(seconds);
  h.rt(i).SetApplicationPaused(false);
}

bool InTitle(TwoClientHarness& h, int i) { return h.rt(i).activeScene().name() == scene_names::kTitleScene; }

// Compares absolute counts, not differences, so it relies on the fresh harness each way gets: a
// win count of 1 can then come from this match alone. It returns void because the ASSERT macros
// inside need that.
void ExpectSide(TwoClientHarness& h, int i, const Side& side) {
  SCOPED_TRACE(i == 0 ? "client A" : "client B");
  const platform::Stores& s = core::StoresOf(h.rt(i));
  const keys::RecordScope s7 = keys::Season7Scope();
  const int wins = keys::Read(s, keys::RecordKey(keys::WinCount, s7));
  const int losses = keys::Read(s, keys::RecordKey(keys::LoseCount, s7));
  const int running = keys::Read(s, keys::PlayingNow2);
  // Checked before the switch, so it holds for all four kinds of end.
  EXPECT_EQ(keys::Read(s, keys::kiregati_count), side.kiregati);
  switch (side.end) {
    case End::Win:
    case End::Loss: {
      const bool win = side.end == End::Win;
      // A finished match keeps its generator in the scene, so it is looked up and asserted before
      // use. The other ends skip this, since the client may be in the title or in a new search by
      // then.
      AnimalGenerator* g = h.FindGen(i);
      ASSERT_NE(g, nullptr);
      EXPECT_TRUE(g->isGameEnded);
      EXPECT_EQ(g->gameWin, win);
      EXPECT_EQ(wins, win ? 1 : 0);
      EXPECT_EQ(losses, win ? 0 : 1);
      EXPECT_EQ(running, 0);
      for (engine::GameObject* animal : h.rt(i).FindGameObjectsWithTag(tags::kAnimal)) {
        auto* body = animal->GetComponent<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Kinematic);
        EXPECT_FALSE(body->simulated()) << "the pile stays as it ended";
      }
      break;
    }
    case End::Unfinished:
      EXPECT_EQ(wins + losses, 0);
      EXPECT_EQ(running, 1) << "the title books it";
      break;
    case End::Restart:
      EXPECT_EQ(wins + losses, 0);
      EXPECT_EQ(running, 0);
      break;
  }
}

TEST(MatchEnds, EachWayGivesTheRightWinnerRecordAndRunningMark) {
  const std::vector<EndWay> ways = {
      {"a fall: the dropper loses",
       [](TwoClientHarness& h) { ASSERT_EQ(h.FirstMoverDropsIntoTheWater(), 0); },
       Side{End::Loss}, Side{End::Win}},
      {"the opponent silent for more than 19 s",
       [](TwoClientHarness& h) {
         // A fatal failure inside PlayTurns leaves PlayTurns alone; the wrapper makes the lambda
         // stop as well, so the steps below never run on a match that did not get that far.
         ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
         // Waits until B holds its own animal, so that the silence begins in B's turn and A is the
         // side that waits.
         ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).OwnTopAnimal() != nullptr; }, 5.0));
         h.Freeze(1);
         // The limit of 25 s leaves room above the 19 s of silence. B is frozen and books nothing,
         // which is why its mark is expected to stay at 1.
         ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded; }, 25.0));
       },
       Side{End::Win}, Side{End::Unfinished}},
      {"the opponent gone after two placements",
       [](TwoClientHarness& h) {
         ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 2));
         h.rt(1).services().Get<platform::RoomService>()->Disconnect();
         ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded; }, 8.0));
       },
       Side{End::Win, 1}, std::nullopt},
      {"the opponent gone after two placements, this client back from the background 1 s ago",
       [](TwoClientHarness& h) {
         ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 2));
         h.rt(1).services().Get<platform::RoomService>()->Disconnect();
         // The one difference from the case before is this half second away, and it turns the
         // result round: A is expected to lose instead of win, though the disconnect is still
         // counted once.
         Pause(h, 0, 0.5);
         ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded; }, 1.0)) << "checked at once after the return";
       },
       Side{End::Loss, 1}, std::nullopt},
      {"the opponent gone at the first placement: the search starts again",
       [](TwoClientHarness& h) {
         ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
         // A weak reference to the old controller tells a reload from no change: FindGen alone
         // would be content with the old one, so the wait asks for the old one gone and another
         // one found.
         const engine::ObjectRef before = h.gen(0).gameObject().weak();
         h.rt(1).services().Get<platform::RoomService>()->Disconnect();
         ASSERT_TRUE(h.RunUntil([&] { return before.expired() && h.FindGen(0) != nullptr; }, 8.0));
       },
       Side{End::Restart}, std::nullopt},
      {"the opponent 10 s in the background; it comes back to the title",
       [](TwoClientHarness& h) {
         ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
         // Pause is not used here, because A must still be away while the wait below watches B's
         // match end.
         h.rt(0).SetApplicationPaused(true);
         ASSERT_TRUE(h.RunUntil([&] { return h.gen(1).isGameEnded; }, 11.0));
         h.rt(0).SetApplicationPaused(false);
         ASSERT_TRUE(h.RunUntil([&] { return InTitle(h, 0); }, 1.0));
       },
       Side{End::Unfinished}, Side{End::Win}},
      {"four short trips to the background send this client to the title",
       [](TwoClientHarness& h) {
         ASSERT_NO_FATAL_FAILURE(PlayTurns(h, 1));
         // Three trips must leave the client in the match; the half second after each gives a move
         // to the title time to show before the check.
         for (int trip = 0; trip < 3; ++trip) {
           Pause(h, 0, 0.5);
           h.Advance(0.5);
           ASSERT_FALSE(InTitle(h, 0)) << "trip " << trip + 1;
         }
         Pause(h, 0, 0.5);
         ASSERT_TRUE(h.RunUntil([&] { return InTitle(h, 0); }, 1.0));
         // Left with one placement: the other side searches again.
         ASSERT_TRUE(h.RunUntil([&] { return h.FindGen(1) && !h.gen(1).calledStartGameAction; }, 8.0));
       },
       Side{End::Unfinished}, Side{End::Restart}},
  };
  for (const EndWay& way : ways) {
    SCOPED_TRACE(way.what);
    HarnessOptions o;
    // Both clients get a title scene holding a single bare object, enough for the scene to load
    // and for InTitle to recognise it by name.
    o.prepare = [](engine::Runtime& rt, int) {
      rt.RegisterScene(std::string(scene_names::kTitleScene), [](engine::Runtime& r) { r.CreateObject("TitleManager"); });
    };
    TwoClientHarness h(o);
    ASSERT_TRUE(h.StartMatch());
    way.play(h);
    // A fatal assertion in the play function returns from that lambda only, so the failure has to
    // be asked for here before the sides are compared.
    if (::testing::Test::HasFatalFailure()) continue;
    if (way.a) ExpectSide(h, 0, *way.a);
    if (way.b) ExpectSide(h, 1, *way.b);
  }
}

}  // namespace
}  // namespace zt::match::testing
