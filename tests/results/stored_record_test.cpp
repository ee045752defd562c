// The record read back from a profile on disk (the SQLite stores) by a later run of the
// game, with the zone the profile's device names.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/test_support/temp_dir.h"
#include "results/interrupted_match.h"
#include "tests/results/record_device.h"

namespace zt::results {
namespace {

using testing::RecordDevice;

TEST(StoredRecord, ARunReadsBackWhatTheLastRunRecorded) {
  zt::testing::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::ofstream(dir.path() / "device.json") << R"({"uniqueIdentifier": "t", "utcOffsetMinutes": 540})";
  const keys::RecordScope s7 = keys::Season7Scope();
  const keys::RecordScope room = keys::FriendScope("abc");
  {
    RecordDevice phone(std::nullopt, "A", dir.path());
    platform::Stores& s = phone.stores();
    keys::Write(s, keys::roomname, "abc");
    phone.recorder().recordResultSeason7(true, 4);
    keys::Write(s, keys::Rating_aite, 1600);
    phone.recorder().recordResultFriend(false, 10);
    // A friend match still running when the app is killed.
    keys::Write(s, keys::PlayingNow2, 1);
    keys::Write(s, keys::lastgamemode, "friend");
    keys::Write(s, keys::lastgamescore, 2);
  }
  RecordDevice phone(std::nullopt, "A", dir.path());
  platform::Stores& s = phone.stores();
  EXPECT_EQ(phone.Get(keys::WinCount, s7), 1);
  EXPECT_EQ(phone.Get(keys::Rating, s7), 1516);
  EXPECT_EQ(phone.Get(keys::RatingMax, s7), 1516);
  EXPECT_EQ(phone.Get(keys::RensyoRecord, s7), 1);
  EXPECT_EQ(phone.Get(keys::TotalAnimal, s7), 4);
  EXPECT_EQ(phone.Get(keys::TodayStr, s7), "2026/12/24") << "23:30 in the profile's Tokyo";
  EXPECT_EQ(phone.Get(keys::LoseCount, room), 1);
  EXPECT_EQ(phone.Get(keys::Rating, room), 1500 - 12) << "lost to 1600: (100 * 0.04) truncated, 16 - 4";
  EXPECT_EQ(phone.Get(keys::Rensyo, room), -1);
  EXPECT_EQ(phone.Get(keys::TotalAnimal, *keys::SeasonScope(1)), 10);

  ASSERT_EQ(SettleInterruptedMatch(*phone.rt), InterruptedMatch::BookedLoss);
  EXPECT_EQ(phone.Get(keys::LoseCount, room), 2);
  EXPECT_EQ(phone.Get(keys::Rensyo, room), -2);
  EXPECT_EQ(keys::Read(s, keys::PlayingNow2), 0);
}

}  // namespace
}  // namespace zt::results
