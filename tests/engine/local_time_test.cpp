/*
 * Checks the conversion between moments and local calendar time, for zones with a fixed offset in
 * minutes east of UTC and for the machine's own zone. Moments are built from seconds since the
 * epoch, so the expected local times do not depend on where the tests run. FromLocal yields
 * nothing for a date that does not exist or that the clock cannot hold, so its result has to be
 * tested before use.
 */
#include "engine/local_time.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/runtime.h"

namespace zt::engine {
namespace {

using std::chrono::milliseconds;

// 2024-01-01T00:00:00Z as seconds since the epoch.
constexpr int64_t kNewYear2024 = 1704067200;

// The milliseconds are added even when the seconds are negative, so Utc(-1, 500) is half a second
// before the epoch.
TimePoint Utc(int64_t seconds, int64_t ms = 0) {
  return TimePoint{} + std::chrono::seconds(seconds) + milliseconds(ms);
}

TEST(TimeZone, FixedOffsetsShowTheirOwnDateAndTime) {
  struct Case {
    const char* where;
    int offset;
    TimePoint moment;
    CivilTime local;
  };
  // An offset of 345 minutes is 5 h 45 min, and -300 moves midnight back to 19:00 on the previous
  // day. For the leap day, 59 days after 1 January is 29 February, and taking off 9 hours makes it
  // midnight in Tokyo.
  const Case cases[] = {
      {"London", 0, Utc(kNewYear2024, 250), {2024, 1, 1, 0, 0, 0, 250}},
      {"Tokyo", 540, Utc(kNewYear2024), {2024, 1, 1, 9, 0, 0, 0}},
      {"New York, the day before", -300, Utc(kNewYear2024), {2023, 12, 31, 19, 0, 0, 0}},
      {"Kathmandu, quarter hours", 345, Utc(kNewYear2024), {2024, 1, 1, 5, 45, 0, 0}},
      {"Kiribati, furthest east", 840, Utc(kNewYear2024 - 1), {2024, 1, 1, 13, 59, 59, 0}},
      {"leap day", 540, Utc(kNewYear2024 + 59 * 86400 - 9 * 3600), {2024, 2, 29, 0, 0, 0, 0}},
      {"before the epoch keeps its milliseconds", 0, Utc(-1, 500), {1969, 12, 31, 23, 59, 59, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const TimeZone zone = TimeZone::FixedOffset(c.offset);
    EXPECT_EQ(zone.ToLocal(c.moment), c.local);
    EXPECT_EQ(zone.FromLocal(c.local), c.moment);
  }
}

TEST(TimeZone, DatesThatDoNotExistHaveNoMoment) {
  const TimeZone tokyo = TimeZone::FixedOffset(540);
  // Fields out of range are refused, not carried over: 31 April does not become 1 May, and hour 24
  // or second 60 is no time at all.
  for (const CivilTime& c : {CivilTime{2023, 2, 29}, CivilTime{2024, 4, 31}, CivilTime{2024, 13, 1},
                             CivilTime{2024, 0, 1}, CivilTime{2024, 1, 0}, CivilTime{2024, 1, 1, 24},
                             CivilTime{2024, 1, 1, 23, 60}, CivilTime{2024, 1, 1, 23, 59, 60},
                             CivilTime{2024, 1, 1, 0, 0, 0, 1000}, CivilTime{2024, 1, 1, -1},
                             // Beyond what the clock can count ("no end" written as 9999 by an operator).
                             CivilTime{9999, 12, 31}, CivilTime{2999, 1, 1}, CivilTime{1000, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                                    << ":" << c.second << "." << c.millisecond);
    EXPECT_FALSE(tokyo.FromLocal(c));
    EXPECT_FALSE(TimeZone::System().FromLocal(c));
  }
  // A far but countable date still converts, so the upper limit lies somewhere between the end of
  // 2200 and 2999.
  EXPECT_TRUE(tokyo.FromLocal(CivilTime{2200, 12, 31}));
}

TEST(TimeZone, TheMachinesZoneRoundTripsItsOwnLocalTime) {
  const TimeZone system = TimeZone::System();
  EXPECT_FALSE(system.fixedOffsetMinutes());
  // This moment falls at the end of June, away from the usual clock changes, when a local time
  // could occur twice and fail to round-trip.
  const TimePoint noonish = Utc(kNewYear2024 + 180 * 86400 + 12 * 3600, 42);
  const CivilTime local = system.ToLocal(noonish);
  EXPECT_EQ(local.millisecond, 42);
  EXPECT_EQ(system.FromLocal(local), noonish);
}

TEST(TimeZone, MillisecondOfDayCountsFromTheLocalMidnight) {
  const CivilTime t{2024, 1, 1, 13, 2, 3, 4};
  EXPECT_EQ(t.MillisecondOfDay(), ((13 * 60 + 2) * 60 + 3) * 1000 + 4);
  // An hour west of UTC, midnight is 23:00 of the day before, so the count is 23 hours and not a
  // negative number.
  EXPECT_EQ(TimeZone::FixedOffset(-60).ToLocal(Utc(kNewYear2024)).MillisecondOfDay(), 23 * 3600 * 1000);
}

TEST(TimeZone, EachRuntimeHasItsOwnZone) {
  RuntimeOptions options;
  options.timeZone = TimeZone::FixedOffset(540);
  Runtime tokyo(options);
  Runtime machine;
  EXPECT_EQ(tokyo.timeZone(), TimeZone::FixedOffset(540));
  EXPECT_EQ(machine.timeZone(), TimeZone::System());
  machine.SetTimeZone(TimeZone::FixedOffset(-300));
  EXPECT_EQ(machine.timeZone().ToLocal(Utc(kNewYear2024)).year, 2023);
  EXPECT_EQ(tokyo.timeZone().ToLocal(Utc(kNewYear2024)).year, 2024);
}

}  // namespace
}  // namespace zt::engine
