// What one result writes: the scope's keys by their stored names, the streaks, the best
// rating, "PlayingNow2", the save, and the report seam.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/config/qz_mrx_config.h"
#include "tests/results/record_device.h"

namespace zt::results {
namespace {

using core::GameModeType;
using testing::RecordDevice;

// The key names are spelled out instead of built with RecordKey, so a change in how names are
// composed fails here. Under a changed name, a value already stored in a profile would no longer
// be found.
struct ScopeCase {
  GameModeType mode;
  const char* winKey;
  const char* ratingKey;
  // Friend and event matches share the plain "TotalAnimal"; only the rated mode adds to a total
  // with its own suffix.
  const char* totalAnimalKey;
  // Both the amount handed to the recorder and the growth expected in the total.
  int totalAnimalAdded;
};

// Friend matches pass 10 animals, rated ones their score.
const ScopeCase kScopeCases[] = {
    {GameModeType::Rate, "WinCount_Season7", "Rating_Season7", "TotalAnimal_Season7", 7},
    {GameModeType::Friend, "WinCountroomabc", "Ratingroomabc", "TotalAnimal", 10},
    {GameModeType::Event, "WinCounteventicemode", "Ratingeventicemode", "TotalAnimal", 10},
};

TEST(Record, EachModeWritesItsOwnScopeClearsPlayingNow2AndSaves) {
  for (const ScopeCase& c : kScopeCases) {
    SCOPED_TRACE(c.winKey);
    RecordDevice phone;
    platform::ObscuredStore& obscured = *phone.stores().obscured;
    keys::Write(phone.stores(), keys::roomname, "abc");
    // Set before recording because the event's scope is built from it: "icemode" gives the suffix
    // "eventicemode".
    core::QZMrxConfig::Instance(*phone.rt).eventID = "icemode";
    keys::Write(phone.stores(), keys::PlayingNow2, 1);
    // Starting from 100 shows that the recorder adds to the total and does not replace it: a rated
    // match with 7 animals must leave 107.
    obscured.SetInt(c.totalAnimalKey, 100);
    const int savesBefore = phone.saves();

    phone.recorder().RecordResultOf(c.mode, true, c.totalAnimalAdded);

    // The default of -1 is a value no correct result gives here, so a key that was not written
    // cannot pass for a count.
    EXPECT_EQ(obscured.GetInt(c.winKey, -1), 1);
    EXPECT_EQ(obscured.GetInt(c.ratingKey, -1), 1516);
    EXPECT_EQ(obscured.GetInt(c.totalAnimalKey, -1), 100 + c.totalAnimalAdded);
    EXPECT_EQ(keys::Read(phone.stores(), keys::PlayingNow2), 0);
    EXPECT_EQ(phone.saves(), savesBefore + 1);
    // Nothing leaks into another mode's scope.
    for (const ScopeCase& other : kScopeCases)
      if (other.mode != c.mode) {
        // Only the win keys are compared, since they differ in all three modes. The animal total
        // could not serve, being shared by friend and event matches.
        EXPECT_FALSE(obscured.HasKey(other.winKey)) << other.winKey;
      }
  }
}

// Rensyo holds both kinds of streak in one number: above zero for wins, below zero for losses. A
// result that turns the streak starts again at 1 or -1 and does not count on from the old value,
// and the record follows only the winning side.
TEST(Record, StreakSequenceWinWinLossLossLossWin) {
  struct Step {
    bool win;
    int rensyo;
    int rensyoRecord;
  };
  const Step kSequence[] = {
      {true, 1, 1}, {true, 2, 2}, {false, -1, 2}, {false, -2, 2}, {false, -3, 2}, {true, 1, 2},
  };
  for (GameModeType mode : {GameModeType::Rate, GameModeType::Friend, GameModeType::Event}) {
    // A new device for each mode, so the streaks and counts of one mode cannot carry over to the
    // next.
    RecordDevice phone;
    keys::Write(phone.stores(), keys::roomname, "abc");
    int n = 0;
    for (const Step& step : kSequence) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", result " + std::to_string(++n));
      // recorder() builds a new ResultRecorder on each call, so the streak has to be carried by
      // the device and not by the recorder object.
      const RecordedResult r = phone.recorder().RecordResultOf(mode, step.win, 1);
      EXPECT_EQ(phone.Get(keys::Rensyo, r.scope), step.rensyo);
      EXPECT_EQ(phone.Get(keys::RensyoRecord, r.scope), step.rensyoRecord);
      EXPECT_EQ(r.rensyo, step.rensyo);
      EXPECT_EQ(r.rensyoRecord, step.rensyoRecord);
    }
    // A seventh result, a loss, recorded to obtain the scope. It counts too: the sequence has 3
    // wins and 3 losses, so the totals below are 3 and 4.
    const keys::RecordScope scope = phone.recorder().RecordResultOf(mode, false, 0).scope;
    EXPECT_EQ(phone.Get(keys::WinCount, scope), 3);
    EXPECT_EQ(phone.Get(keys::LoseCount, scope), 4);
  }
}

// A win after losses never lowers a positive record, but a record of 0 or less (never
// set, or restored so) becomes 1.
TEST(Record, TheFirstWinAfterLossesSetsARecordBelowOne) {
  struct Case {
    int rensyo;
    std::optional<int> record;  // unset: never written
  };
  // In the last row a win turns the streak from -4 to 1, and 1 replaces the record of -2.
  const Case cases[] = {{-2, {}}, {-4, 0}, {-4, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rensyo);
    RecordDevice phone;
    const keys::RecordScope s7 = keys::Season7Scope();
    phone.Put(keys::Rensyo, s7, c.rensyo);
    if (c.record) phone.Put(keys::RensyoRecord, s7, *c.record);
    phone.recorder().recordResultSeason7(true, 1);
    EXPECT_EQ(phone.Get(keys::Rensyo, s7), 1);
    EXPECT_EQ(phone.Get(keys::RensyoRecord, s7), 1);
  }
}

// Own and opponent ratings are equal in every row, so each match moves the rating by exactly 16
// and the rows differ only in how the best is kept.
struct BestCase {
  const char* why;
  GameModeType mode;
  int own;
  std::optional<int> best;  // unset: never written (reads 1500)
  int opponent;
  bool win;
  std::optional<int> expectedBest;  // unset: the key stays unwritten
};

// A rated best moves on wins only. An event loss can raise it too, if the new rating is above both
// 1500 and the old best: 1700 falls to 1684 and is kept, while 1400 falls to 1384, above the best
// of 1300 but under 1500, and is not.
const BestCase kBestCases[] = {
    {"a first rated win sets the season's best", GameModeType::Rate, 1500, {}, 1500, true, 1516},
    {"a rated win below the best leaves it", GameModeType::Rate, 1500, 1600, 1500, true, 1600},
    {"a rated loss never raises it, even above the best", GameModeType::Rate, 1700, {}, 1700, false, {}},
    {"an event win above the best raises it", GameModeType::Event, 1500, {}, 1500, true, 1516},
    {"an event loss above 1500 and the best raises it", GameModeType::Event, 1700, {}, 1700, false, 1684},
    {"an event loss above the best but below 1500 does not", GameModeType::Event, 1400, 1300, 1400, false, 1300},
    {"a friend room keeps no best", GameModeType::Friend, 1500, {}, 1500, true, {}},
};

TEST(Record, BestRatingPerMode) {
  for (const BestCase& c : kBestCases) {
    SCOPED_TRACE(c.why);
    RecordDevice phone;
    keys::Write(phone.stores(), keys::roomname, "abc");
    const keys::RecordScope scope = c.mode == GameModeType::Rate     ? keys::Season7Scope()
                                    : c.mode == GameModeType::Event ? keys::EventScope("dinosaur")
                                                                    : keys::FriendScope("abc");
    phone.Put(keys::Rating, scope, c.own);
    if (c.best) phone.Put(keys::RatingMax, scope, *c.best);
    keys::Write(phone.stores(), keys::Rating_aite, c.opponent);

    phone.recorder().RecordResultOf(c.mode, c.win, 1);

    const auto bestKey = keys::RecordKey(keys::RatingMax, scope);
    // Presence is tested on its own because reading an absent best gives 1500, which would hide
    // the difference between unwritten and written.
    EXPECT_EQ(keys::Has(phone.stores(), bestKey), c.expectedBest.has_value());
    if (c.expectedBest) {
      EXPECT_EQ(keys::Read(phone.stores(), bestKey), *c.expectedBest);
    }
  }
}

// Stands in for the backend adapter that is to come: it keeps what it was given and what
// the store held at that moment.
class KeepingSink final : public ResultReportSink {
 public:
  explicit KeepingSink(RecordDevice& phone) : phone_(phone) {}
  // Runs while the result is being recorded, so the stores show the state at that very moment. The
  // three lists grow together: the same index in each belongs to the same report. The result is
  // copied, as the reference is only good for the call.
  void ReportResult(const RecordedResult& result) override {
    results.push_back(result);
    savesSeen.push_back(phone_.saves());
    playingNowSeen.push_back(keys::Read(phone_.stores(), keys::PlayingNow2));
  }
  std::vector<RecordedResult> results;
  std::vector<int> savesSeen;
  std::vector<int> playingNowSeen;

 private:
  // Not owned; the device has to outlive any report made to this sink.
  RecordDevice& phone_;
};

TEST(Record, ARegisteredSinkGetsTheWrittenRecordBeforeTheSave) {
  RecordDevice phone;
  auto sink = std::make_shared<KeepingSink>(phone);
  // Registered under the interface type, not as KeepingSink, and before the match is recorded.
  phone.rt->services().Set<ResultReportSink>(sink);
  keys::Write(phone.stores(), keys::PlayingNow2, 1);
  // The own rating is unset and reads 1500, so a win against 1600 brings 16 + 4 = 20, the 1520
  // expected below.
  keys::Write(phone.stores(), keys::Rating_aite, 1600);
  const int savesBefore = phone.saves();

  phone.recorder().recordResultSeason7(true, 9);

  // An assertion that stops the test, because the next line indexes the list.
  ASSERT_EQ(sink->results.size(), 1u);
  // Refers into the sink's vector, so it holds only until the next report is added. The event
  // match further down is therefore read through the list again.
  const RecordedResult& r = sink->results[0];
  const keys::RecordScope s7 = keys::Season7Scope();
  EXPECT_EQ(r.mode, GameModeType::Rate);
  EXPECT_EQ(r.scope, s7);
  EXPECT_TRUE(r.win);
  EXPECT_EQ(r.ratingBefore, 1500);
  EXPECT_EQ(r.rating, 1520);
  EXPECT_EQ(r.rating, phone.Get(keys::Rating, s7));
  EXPECT_EQ(r.ratingMax, phone.Get(keys::RatingMax, s7));
  EXPECT_EQ(r.todayWin, phone.Get(keys::TodayWin, s7));
  EXPECT_EQ(r.winCount, 1);
  EXPECT_EQ(r.loseCount, 0);
  EXPECT_EQ(r.rensyo, 1);
  EXPECT_EQ(r.totalAnimal, 9);
  EXPECT_EQ(r.today, "2026/12/24");
  EXPECT_EQ(sink->savesSeen[0], savesBefore) << "the report comes before the save";
  EXPECT_EQ(sink->playingNowSeen[0], 0) << "and after \"PlayingNow2\" is cleared";
  EXPECT_EQ(phone.saves(), savesBefore + 1);

  // Changing the event between two matches shows that the scope and the reported event id are
  // taken when the result is recorded.
  core::QZMrxConfig::Instance(*phone.rt).eventID = "panda";
  phone.recorder().recordResultEventMode(false, 10);
  ASSERT_EQ(sink->results.size(), 2u);
  EXPECT_EQ(sink->results[1].eventId, "panda");
  EXPECT_EQ(sink->results[1].scope.suffix, "eventpanda");
}

}  // namespace
}  // namespace zt::results
