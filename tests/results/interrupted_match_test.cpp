// A match left running at the last exit, settled when the title starts.
#include "results/interrupted_match.h"

#include <gtest/gtest.h>

#include "core/config/qz_mrx_config.h"
#include "tests/results/record_device.h"

namespace zt::results {
namespace {

using core::GameModeType;
using testing::RecordDevice;

// One row seeds a fresh device with the stored traces of a last match, settles once and compares
// what is left. The rows fill the fields by position, so a new field belongs at the end or every
// row has to change with it.
struct InterruptedCase {
  const char* why;
  int playingNow2;
  const char* lastGameMode;
  int lastGameScore;
  // Decides only what a score of 0 means in these rows: false leaves the match uncounted, true
  // books it as a loss like any other.
  bool endLastScoreZeroFunc;
  GameModeType modeBefore;
  InterruptedMatch outcome;
  GameModeType modeAfter;
  const char* loseKey;  // the key that counts the loss; nullptr when none is booked
  // Only the NotCounted row moves it, from 2 to 3; a booked loss leaves it alone.
  int lastScore0Result;  // starts at 2
};

// The event rows expect "eventdinosaur" although the test sets no event, so they rest on the event
// a new config starts with.
const InterruptedCase kCases[] = {
    {"a friend match with 3 animals dropped is a friend loss", 1, "friend", 3, false, GameModeType::Rate,
     InterruptedMatch::BookedLoss, GameModeType::Friend, "LoseCountroomabc", 2},
    {"a friend match with none dropped is only counted as dropped", 1, "friend", 0, false, GameModeType::Rate,
     InterruptedMatch::NotCounted, GameModeType::Friend, nullptr, 3},
    {"the server switch books even an empty match", 1, "event", 0, true, GameModeType::Rate,
     InterruptedMatch::BookedLoss, GameModeType::Event, "LoseCounteventdinosaur", 2},
    {"a rated match is a season loss", 1, "rate", 5, false, GameModeType::Event, InterruptedMatch::BookedLoss,
     GameModeType::Rate, "LoseCount_Season7", 2},
    {"an unknown mode keeps the mode there was", 1, "tournament", 2, false, GameModeType::Event,
     InterruptedMatch::BookedLoss, GameModeType::Event, "LoseCounteventdinosaur", 2},
    {"no match was running", 0, "friend", 3, true, GameModeType::Rate, InterruptedMatch::None, GameModeType::Rate,
     nullptr, 2},
};

TEST(InterruptedMatch, BookedByTheModeOfTheLastMatch) {
  // Every row checks all three keys, so a loss booked in the wrong scope fails as well as a
  // missing one.
  const char* const kLoseKeys[] = {"LoseCountroomabc", "LoseCounteventdinosaur", "LoseCount_Season7"};
  for (const InterruptedCase& c : kCases) {
    SCOPED_TRACE(c.why);
    RecordDevice phone;
    platform::Stores& s = phone.stores();
    keys::Write(s, keys::PlayingNow2, c.playingNow2);
    keys::Write(s, keys::lastgamemode, c.lastGameMode);
    keys::Write(s, keys::lastgamescore, c.lastGameScore);
    keys::Write(s, keys::endLastScoreZeroFunc, c.endLastScoreZeroFunc);
    keys::Write(s, keys::roomname, "abc");
    keys::Write(s, keys::LastScore0Result, 2);
    core::QZMrxConfig& config = core::QZMrxConfig::Instance(*phone.rt);
    config.gameMode = c.modeBefore;
    // Taken after the seeding writes, so that only saves made while settling are compared.
    const int savesBefore = phone.saves();

    EXPECT_EQ(SettleInterruptedMatch(*phone.rt), c.outcome);

    EXPECT_EQ(config.gameMode, c.modeAfter);
    EXPECT_EQ(keys::Read(s, keys::PlayingNow2), 0);
    EXPECT_EQ(keys::Read(s, keys::LastScore0Result), c.lastScore0Result);
    for (const char* key : kLoseKeys) {
      // The null check has to come first, because comparing a string_view with a null pointer is
      // undefined. The view compares the text, not the addresses.
      const bool booked = c.loseKey && std::string_view(key) == c.loseKey;
      EXPECT_EQ(s.obscured->GetInt(key, 0), booked ? 1 : 0) << key;
    }
    // An uncounted match is still saved once; only None leaves the store unsaved.
    EXPECT_EQ(phone.saves(), savesBefore + (c.outcome == InterruptedMatch::None ? 0 : 1));
  }
}

// The own rating is never written and reads 1500, equal to the opponent's, so the loss costs the
// plain 16: 1500 - 16 = 1484. The 6 animals of the last score stay out of the total.
TEST(InterruptedMatch, ABookedLossCountsNoAnimalsAndMovesTheRating) {
  RecordDevice phone;
  platform::Stores& s = phone.stores();
  keys::Write(s, keys::PlayingNow2, 1);
  keys::Write(s, keys::lastgamescore, 6);
  keys::Write(s, keys::Rating_aite, 1500);
  ASSERT_EQ(SettleInterruptedMatch(*phone.rt), InterruptedMatch::BookedLoss);
  const keys::RecordScope s7 = keys::Season7Scope();
  EXPECT_EQ(phone.Get(keys::TotalAnimal, s7), 0);
  EXPECT_EQ(phone.Get(keys::Rating, s7), 1484);
  EXPECT_EQ(phone.Get(keys::Rensyo, s7), -1);
  // The first call cleared PlayingNow2, so the second finds no match to book.
  EXPECT_EQ(SettleInterruptedMatch(*phone.rt), InterruptedMatch::None) << "settled once";
}

}  // namespace
}  // namespace zt::results
