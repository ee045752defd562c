// The start of a match with a stand-in room: who moves first, what the start message
// stores, the opening's timeline and the first turn once both openings are done.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "match/controller/animal_pile.h"
#include "match/controller/match_display.h"
#include "match/controller/match_start.h"
#include "match/controller/strict_sync.h"
#include "match/match_client.h"
#include "tests/match/controller/manual_steps.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// Drives MatchStart with a room whose clock the tests move by hand, so each opening step can be
// checked just before and just after it falls due. StartGameAction settles the turn, the room and
// the stored keys and begins a chain of delayed steps, which wait in the room's queue until
// RunUntil reaches them. The room answers questions from plain fields that a test may change, and
// it notes what MatchStart reports along with the time. The first turn comes only when both
// openings are done and StartCompletionStep has been called.
class FakeRoom final : public MatchStart::Host, public StrictSync::Host, public ManualSteps {
 public:
  bool MatchEnded() const override { return ended; }
  void After(float seconds, std::function<void()> step) override { Queue(seconds, std::move(step)); }
  bool IsMasterClient() const override { return master; }
  const platform::Properties* StartRoomProperties() const override { return &props; }
  NamingAgreement ReadNaming() const override {
    ++namingReads;
    // Version 3 without legacy naming; the opening test looks for this 3 in start.naming to see
    // that the answer was kept.
    return {3, false};
  }
  MatchStage* Stage() const override { return nullptr; }
  void SetMyTurn(bool on) override { myTurn = on; }
  void SetRoomClosed() override { closed = true; }
  void OneKindAnimalChosen(int32_t) override {}
  void OpeningDone() override { openingDoneAt.push_back(now); }
  void SendOpeningDone() override { sentPreparedAt.push_back(now); }
  void SendGround(const GroundChoice&) override {}
  void BeginFirstTurn() override { firstTurnAt.push_back(now); }
  int32_t TurnCount() const override { return 0; }
  void SendSnapshot(const AnimalMotionArrays&) override {}

  bool ended = false, master = true, closed = false;
  // Empty until SetMyTurn is called, so a turn set to false can be told from a turn that was never
  // set.
  std::optional<bool> myTurn;
  platform::Properties props;
  // Mutable because ReadNaming is const and still has to count its calls.
  mutable int namingReads = 0;
  // One entry for each call, holding its time, so a test can check both how often and when it
  // happened.
  std::vector<double> openingDoneAt, sentPreparedAt, firstTurnAt;
};

class MatchStartPart : public ::testing::Test {
 protected:
  void SetUp() override {
    core::DeviceRuntimeOptions o;
    o.name = "start";
    o.inMemoryStores = true;
    rt = CreateMatchClient(o, {});
    // A fatal failure here leaves SetUp at once and skips the test body, so a null rt is not used
    // below.
    ASSERT_TRUE(rt);
    rt->log().SetSink({});
    start.Attach(*rt);
  }
  platform::Stores& stores() { return core::StoresOf(*rt); }

  std::unique_ptr<engine::Runtime> rt;
  FakeRoom room;
  MatchDisplay display;  // finds nothing: every write is a no-op here
  AnimalPile pile;
  // sync and start are built from the members above them, so the declaration order must stay as it
  // is.
  StrictSync sync{room, pile};
  MatchStart start{room, display, sync};
};

TEST_F(MatchStartPart, TheMasterMovesFirstWithItsOwnTimingsAndTheMatchIsMarkedRunning) {
  // Both values differ from the defaults that hold without room properties, so finding them in
  // sync shows that they came from the room.
  room.props["StrictModeDelayTime"] = 0.5f;
  room.props["StrictModeCheckDuration"] = 0.4f;
  // Read beforehand, so the test checks a rise of one and does not depend on the starting value.
  const int32_t plays = keys::Read(stores(), keys::PlayCount);
  start.StartGameAction();
  EXPECT_TRUE(start.calledStartGameAction);
  EXPECT_TRUE(start.isSente);
  EXPECT_EQ(room.myTurn, true);
  EXPECT_TRUE(room.closed);
  EXPECT_FLOAT_EQ(sync.strictModeDelayTime, 0.5f);
  EXPECT_FLOAT_EQ(sync.strictModeCheckDuration, 0.4f);
  EXPECT_EQ(keys::Read(stores(), keys::PlayingNow2), 1);
  EXPECT_EQ(keys::Read(stores(), keys::PlayCount), plays + 1);

  start.StartGameAction();
  EXPECT_EQ(keys::Read(stores(), keys::PlayCount), plays + 1) << "a repeated start changes nothing";
}

TEST_F(MatchStartPart, TheJoinerWaitsAndLeavesTheRoomAlone) {
  room.master = false;
  start.StartGameAction();
  EXPECT_FALSE(start.isSente);
  EXPECT_EQ(room.myTurn, false);
  EXPECT_FALSE(room.closed);
  EXPECT_FLOAT_EQ(sync.strictModeDelayTime, 0.8f) << "without the room's values the defaults stay";
}

TEST_F(MatchStartPart, TheOpeningTakesThreeAndAHalfSecondsAndTheFirstTurnWaitsForBoth) {
  start.StartGameAction();
  // Each step is bracketed by 0.01 s on both sides: about 0.3 s for the naming, 3.4 s for the game
  // start and 3.8 s for the message to the other client.
  room.RunUntil(0.29);
  EXPECT_EQ(room.namingReads, 0);
  room.RunUntil(0.31);
  EXPECT_EQ(room.namingReads, 1) << "the numbering is agreed at the profile step";
  EXPECT_EQ(start.naming.animalPublishVersionOpponent, 3);
  room.RunUntil(3.39);
  EXPECT_FALSE(start.isGameStarted);
  room.RunUntil(3.41);
  EXPECT_TRUE(start.isGameStarted);
  EXPECT_EQ(room.openingDoneAt.size(), 1u);
  room.RunUntil(3.79);
  EXPECT_TRUE(room.sentPreparedAt.empty());
  room.RunUntil(3.81);
  ASSERT_EQ(room.sentPreparedAt.size(), 1u);
  EXPECT_TRUE(start.preparedGameStartMe);

  start.StartCompletionStep();
  room.RunUntil(5.0);
  EXPECT_TRUE(room.firstTurnAt.empty()) << "the other client has not finished its opening";
  start.ReceiveOpponentGameStartPrepare();
  start.StartCompletionStep();
  // The second call checks that the first turn is not queued twice. The clock stands at 5.0, so
  // the single turn is due at 5.1.
  start.StartCompletionStep();
  room.RunUntil(5.2);
  ASSERT_EQ(room.firstTurnAt.size(), 1u) << "once, 0.1 s after both are ready";
  EXPECT_NEAR(room.firstTurnAt[0], 5.1, 1e-6);
}

TEST_F(MatchStartPart, AnEndedMatchStopsTheOpening) {
  start.StartGameAction();
  // Set after the start, when the opening is already under way; the queue itself knows nothing of
  // the match's end, so the opening has to notice it.
  room.ended = true;
  room.RunUntil(5.0);
  EXPECT_EQ(room.namingReads, 0);
  EXPECT_FALSE(start.isGameStarted);
  EXPECT_TRUE(room.sentPreparedAt.empty());
}

}  // namespace
}  // namespace zt::match::testing
