// The gifts on network time: the title gift box's 12 hours, the JST day and its reset, the
// post-match gift's chance and daily cap, and what a failed or backwards clock pays.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_checker.h"
#include "tests/economy/network_time_fixture.h"

namespace zt::economy {
namespace {

using std::chrono::January;
using std::chrono::December;
using testing::NtpAt;
using testing::TimedDevice;
using namespace std::chrono_literals;

// Tests gifts that depend on network time: the title gift box, the daily reset and the gift after
// a match. This helper runs the title check and returns what its callback received; the result
// stays unset if the callback did not run before the call returned, which then equals neither true
// nor false. A successful check records the time and, on a later JST day, clears the daily
// records. Taking the title gift and offering the match gift both rely on that recorded time, so
// the tests run a check first.
std::optional<bool> Check(TimedDevice& phone) {
  std::optional<bool> due;
  BonusGiftChecker::Instance(*phone.rt).CheckTitleSceneBonus([&](bool d) { due = d; });
  return due;
}

const int64_t kNoon = NtpAt(2024y / January / 10, 3);  // 12:00 JST

// Nothing has been taken yet, so there is no waiting time and the box is due at the first
// successful check.
TEST(TitleGift, FirstStartShowsTheBoxOnceTimeIsKnown) {
  TimedDevice phone;
  phone.net->Set(kNoon);
  EXPECT_EQ(Check(phone), true);
  EXPECT_TRUE(BonusGiftChecker::Instance(*phone.rt).isSuccessedTimeGet);
}

// The limit is strict: 43200 seconds after the taking is still too early and 43201 is enough. A
// negative difference counts as not due, so setting the clock back opens nothing.
TEST(TitleGift, OpensOnlyMoreThanTwelveHoursAfterTheLastTaking) {
  struct Case {
    int64_t secondsAfter;
    bool due;
  };
  const Case cases[] = {
      {11 * 3600 + 59 * 60, false},  // 11:59
      {43200, false},                // 12:00 exactly
      {43201, true},
      {3 * 86400, true},
      {-60, false},  // the clock went back behind the taking
  };
  for (const Case& c : cases) {
    TimedDevice phone;
    phone.net->Set(kNoon);
    auto& checker = BonusGiftChecker::Instance(*phone.rt);
    // This check is needed before saving, because the saved time is the one the latest check
    // recorded.
    ASSERT_EQ(Check(phone), true);
    checker.SaveGetBonusTime();
    EXPECT_EQ(keys::Read(phone.stores(), keys::LastGetGiftCoinBoxTime), kNoon);
    phone.net->Set(kNoon + c.secondsAfter);
    EXPECT_EQ(Check(phone), c.due) << c.secondsAfter << " s after";
  }
}

// The twelve hours therefore count from the check. With the rule above, a check at noon + 43201 s
// finds the box due, although the player took it only 38201 s earlier.
TEST(TitleGift, TakingStoresTheLatestCheckNotTheMomentOfTaking) {
  TimedDevice phone;
  phone.net->Set(kNoon);
  Check(phone);
  phone.net->Advance(5000);  // the player waits before taking; no check meanwhile
  BonusGiftChecker::Instance(*phone.rt).SaveGetBonusTime();
  EXPECT_EQ(keys::Read(phone.stores(), keys::LastGetGiftCoinBoxTime), kNoon);
}

TEST(NetworkTimeFailure, PaysNothingAndResetsNothing) {
  TimedDevice phone;
  // The stored day and a count of 2 are written first, so a reset by mistake would show up in the
  // checks below.
  keys::Write(phone.stores(), keys::TodayStr_server, "2024/01/09");
  keys::Write(phone.stores(), keys::TodayGotGameBonusCount, 2);
  auto& challenges = DailyChallengeChecker::Instance(*phone.rt);
  challenges.SaveTodayResult(true, 25, true);
  // A network time of 0 makes the query fail. The callback still runs, with false, so a caller
  // waiting for an answer gets one.
  phone.net->Set(0);
  auto& checker = BonusGiftChecker::Instance(*phone.rt);
  checker.remainShowGameBonusButton = true;
  EXPECT_EQ(Check(phone), false);
  EXPECT_FALSE(checker.isSuccessedTimeGet);
  EXPECT_EQ(checker.savedCurrentTimeSeconds, 0);
  // Even a gift already on offer is held back, because without a known time the day it belongs to
  // is unknown.
  EXPECT_FALSE(checker.DecideShowGameBonusButton(true)) << "not even a pending gift";
  EXPECT_EQ(keys::Read(phone.stores(), keys::TodayStr_server), "2024/01/09");
  EXPECT_EQ(keys::Read(phone.stores(), keys::TodayGotGameBonusCount), 2);
  EXPECT_EQ(challenges.GetTodayResult()[0], 1) << "yesterday's progress stays until a check succeeds";
  EXPECT_TRUE(challenges.systemDateTimeWhenChecked.empty());
}

// The reset compares the JST day of the network time with the stored day and happens only when the
// new day is later. At 15:00 UTC on 1 January a device at UTC-5 still shows 10:00 on the 1st, yet
// the day becomes the 2nd and the records are cleared. A network time one day back keeps the
// stored day as it is.
TEST(JstDay, ResetFollowsMidnightInTokyoWhateverTheDeviceZone) {
  struct Case {
    int64_t network;
    int deviceOffsetMinutes;
    const char* day;
    bool reset;
  };
  // The stored day is 2024/01/01 in JST; midnight JST is 15:00 UTC.
  const Case cases[] = {
      {NtpAt(2024y / January / 1, 14, 59, 59), 9 * 60, "2024/01/01", false},
      {NtpAt(2024y / January / 1, 15, 0, 0), 9 * 60, "2024/01/02", true},
      {NtpAt(2024y / January / 1, 14, 59, 59), -5 * 60, "2024/01/01", false},
      {NtpAt(2024y / January / 1, 15, 0, 0), -5 * 60, "2024/01/02", true},
      {NtpAt(2024y / January / 1, 23, 30), 0, "2024/01/02", true},  // 23:30 UTC is the 2nd in JST
      {NtpAt(2023y / December / 31, 14, 0), 9 * 60, "2024/01/01", false},  // back a day: no reset
  };
  for (const Case& c : cases) {
    TimedDevice phone;
    phone.rt->SetTimeZone(engine::TimeZone::FixedOffset(c.deviceOffsetMinutes));
    platform::Stores& stores = phone.stores();
    // Each daily record gets a value other than its reset state, so a reset that misses one of
    // them is noticed.
    keys::Write(stores, keys::TodayStr_server, "2024/01/01");
    keys::Write(stores, keys::TodayGotGameBonusCount, 4);
    keys::Write(stores, keys::TodayRewardVideoPlayed, 1);
    DailyChallengeChecker::Instance(*phone.rt).SaveTodayResult(true, 30, false);
    DailyChallengeChecker::Instance(*phone.rt).GetChallengeBonusAction(0);
    phone.net->Set(c.network);
    Check(phone);
    EXPECT_EQ(keys::Read(stores, keys::TodayStr_server), c.day) << c.day;
    EXPECT_EQ(keys::Read(stores, keys::TodayGotGameBonusCount), c.reset ? 0 : 4) << c.day;
    EXPECT_EQ(keys::Read(stores, keys::TodayRewardVideoPlayed), c.reset ? 0 : 1) << c.day;
    EXPECT_EQ(keys::Read(stores, keys::todayResultList)[0], c.reset ? 0 : 1) << c.day;
    EXPECT_EQ(keys::Read(stores, keys::DailyChallenge_Got_List)[0], !c.reset) << c.day;
  }
}

// The stored day must not follow the clock backwards. If it became 1 January, the return to the
// 2nd would look like a new day, clear the collected list and let the same reward be taken again.
TEST(JstDay, AClockSetBackThenForwardResetsOncePerNewDay) {
  TimedDevice phone;
  auto& challenges = DailyChallengeChecker::Instance(*phone.rt);
  phone.net->Set(NtpAt(2024y / January / 2, 3));
  // This check comes before the result is saved, because it starts the day and would otherwise
  // clear what was saved.
  Check(phone);
  challenges.SaveTodayResult(true, 5, false);
  challenges.GetChallengeBonusAction(0);
  phone.net->Set(NtpAt(2024y / January / 1, 3));  // yesterday
  Check(phone);
  phone.net->Set(NtpAt(2024y / January / 2, 4));  // today again
  Check(phone);
  EXPECT_TRUE(challenges.ReturnAlreadyGotList()[0]) << "the collected reward stays collected today";
  EXPECT_EQ(challenges.GetGetableTaskCount(), 0);
}

// The device date is just a cheap trigger: a change of it starts a network query, and the network
// still decides which day it is. Before the first successful check there is no date to compare
// with, so nothing is asked.
TEST(JstDay, DeviceDateChangeStartsACheck) {
  TimedDevice phone;
  auto& challenges = DailyChallengeChecker::Instance(*phone.rt);
  challenges.CheckSystemDateChanged();
  EXPECT_EQ(phone.net->queries(), 0) << "no successful check yet";
  phone.net->Set(NtpAt(2026y / December / 24, 3));
  Check(phone);
  EXPECT_EQ(challenges.systemDateTimeWhenChecked, "2026/12/24") << "device clock 03:00 UTC is 12:00 JST";
  challenges.CheckSystemDateChanged();
  EXPECT_EQ(phone.net->queries(), 1) << "same device day";
  phone.clock->AdvanceBy(std::chrono::hours(12));  // 00:00 JST on the 25th
  // The device clock and the network time are separate in the fixture, so both have to be moved to
  // midnight.
  phone.net->Set(NtpAt(2026y / December / 24, 15));
  challenges.CheckSystemDateChanged();
  EXPECT_EQ(phone.net->queries(), 2);
  EXPECT_EQ(keys::Read(phone.stores(), keys::TodayStr_server), "2026/12/25");
}

TEST(GameGift, OfferRules) {
  struct Case {
    int countToday;
    bool pending;
    bool win;
    bool offered;
  };
  const Case cases[] = {
      {0, false, true, true},    // first win of the day: always
      {0, false, false, false},  // a loss earns none
      {3, true, false, true},    // an untaken gift is offered again, even after a loss
      {5, true, true, true},
      {6, true, true, false},    // the cap wins over a pending gift
      {9, false, true, false},
  };
  for (const Case& c : cases) {
    TimedDevice phone;
    phone.net->Set(kNoon);
    Check(phone);
    // Written after the check, since a check that finds a new day sets this count to zero.
    keys::Write(phone.stores(), keys::TodayGotGameBonusCount, c.countToday);
    auto& checker = BonusGiftChecker::Instance(*phone.rt);
    checker.remainShowGameBonusButton = c.pending;
    EXPECT_EQ(checker.DecideShowGameBonusButton(c.win), c.offered) << c.countToday << " " << c.pending;
  }
}

TEST(GameGift, ChanceFallsWithGiftsTakenToday) {
  struct Case {
    int countToday;
    double chance;
  };
  // Counts 1 and 2 share a chance of one third, and 3 and 5 share one quarter. Count 0 is not here
  // because the first win is certain.
  const Case cases[] = {{1, 1.0 / 3}, {2, 1.0 / 3}, {3, 0.25}, {5, 0.25}};
  constexpr int kWins = 4000;
  for (const Case& c : cases) {
    TimedDevice phone(1000 + c.countToday);
    phone.net->Set(kNoon);
    Check(phone);
    keys::Write(phone.stores(), keys::TodayGotGameBonusCount, c.countToday);
    auto& checker = BonusGiftChecker::Instance(*phone.rt);
    int offers = 0;
    for (int i = 0; i < kWins; ++i) {
      // An offer leaves the pending flag set, and a pending gift is offered again without a draw.
      // Without clearing it, each win after the first offer would count as one. The daily count
      // stays put because offering is not taking.
      checker.remainShowGameBonusButton = false;
      if (checker.DecideShowGameBonusButton(true)) {
        ++offers;
        EXPECT_TRUE(checker.remainShowGameBonusButton);
      }
    }
    // Four standard deviations of a binomial count.
    const double mean = kWins * c.chance, sd = std::sqrt(kWins * c.chance * (1 - c.chance));
    EXPECT_NEAR(offers, mean, 4 * sd) << c.countToday;
  }
}

TEST(GameGift, TakingCountsTowardsTheCapAndFlushes) {
  TimedDevice phone;
  auto& checker = BonusGiftChecker::Instance(*phone.rt);
  // Setting up the device may already have saved, so only the difference is compared: one save for
  // each gift taken.
  const int before = phone.saves();
  checker.PlusGameBonusCount();
  checker.PlusGameBonusCount();
  EXPECT_EQ(keys::Read(phone.stores(), keys::TodayGotGameBonusCount), 2);
  EXPECT_EQ(phone.saves() - before, 2);
}

}  // namespace
}  // namespace zt::economy
