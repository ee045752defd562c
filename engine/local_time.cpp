/*
 * Converts between a moment and the date and clock time a zone shows, on one of two paths. With a
 * fixed offset it is plain arithmetic: ToLocal shifts the moment and splits it as if it were UTC,
 * and FromLocal does the reverse. Without one, the C library's localtime_r and mktime apply the
 * machine's rules. FromLocal validates its input first, and both of its paths rely on that.
 */
#include "engine/local_time.h"

#include <chrono>
#include <ctime>

namespace zt::engine {

namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::seconds;

CivilTime FromUtcFields(TimePoint t) {
  const auto ms = std::chrono::floor<milliseconds>(t);
  // Rounds down, not toward zero, so a moment before 1970 still gets a positive clock time: -1 ms
  // becomes 1969-12-31 23:59:59.999.
  const auto day = std::chrono::floor<days>(ms);
  const std::chrono::year_month_day date{std::chrono::sys_days(day)};
  const std::chrono::hh_mm_ss clock{ms - day};
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()),
          static_cast<int>(clock.seconds().count()),
          static_cast<int>(clock.subseconds().count())};
}

TimePoint UtcFromFields(const CivilTime& c) {
  const std::chrono::sys_days day{std::chrono::year{c.year} / std::chrono::month{static_cast<unsigned>(c.month)} /
                                  std::chrono::day{static_cast<unsigned>(c.day)}};
  const auto time = std::chrono::hours(c.hour) + std::chrono::minutes(c.minute) + seconds(c.second) +
                    milliseconds(c.millisecond);
  return std::chrono::time_point_cast<TimePoint::duration>(day + time);
}

}  // namespace

bool IsValidCivilTime(const CivilTime& c) {
  // The clock counts nanoseconds from 1970 in 64 bits: about 1678 to 2262.
  if (c.year < kEarliestYear || c.year > kLatestYear) return false;
  // Must come before the casts below: chrono's month and day hold small unsigned values, so a
  // negative or large number could turn into a valid one.
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31) return false;
  const std::chrono::year_month_day date{std::chrono::year{c.year}, std::chrono::month{static_cast<unsigned>(c.month)},
                                         std::chrono::day{static_cast<unsigned>(c.day)}};
  // ok() knows the month lengths and leap years: 29 February passes in 2000 but not in 1900.
  return date.ok() && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 && c.minute <= 59 && c.second >= 0 &&
         c.second <= 59 && c.millisecond >= 0 && c.millisecond <= 999;
}

CivilTime TimeZone::ToLocal(TimePoint t) const {
  if (offset_) return FromUtcFields(t + std::chrono::minutes(*offset_));
  // localtime_r takes whole seconds. Rounding down keeps the remainder added back below within
  // 0..999 ms, before 1970 too.
  const auto whole = std::chrono::floor<seconds>(t);
  const std::time_t secs = std::chrono::system_clock::to_time_t(whole);
  std::tm tm{};
  // If the C library cannot convert the moment, the UTC fields stand in for local ones.
  if (!localtime_r(&secs, &tm)) return FromUtcFields(t);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          static_cast<int>(std::chrono::duration_cast<milliseconds>(t - whole).count())};
}

std::optional<TimePoint> TimeZone::FromLocal(const CivilTime& local) const {
  if (!IsValidCivilTime(local)) return std::nullopt;
  // Local 09:00 at +540 minutes is 00:00 UTC.
  if (offset_) return UtcFromFields(local) - std::chrono::minutes(*offset_);
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // the zone's rules decide summer time
  tm.tm_wday = -1;   // mktime fills it on success, so a real moment at -1 s is not taken for failure
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && tm.tm_wday == -1) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t) + milliseconds(local.millisecond);
}

}  // namespace zt::engine
