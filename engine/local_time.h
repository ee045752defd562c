// A device's local time zone and the conversions between a moment and the calendar date
// and clock time it shows there. Each runtime carries its own zone (Runtime::timeZone), so
// a test puts one phone in Tokyo and another in New York without touching the process.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/time.h"

namespace zt::engine {

// A calendar date and clock time as a wall shows it.
struct CivilTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // Milliseconds since the local midnight.
  int MillisecondOfDay() const { return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond; }
  bool operator==(const CivilTime&) const = default;
};

// True for a date and time of day that exist on the calendar (seconds 0..59, no leap second)
// within the years the clock can count.
inline constexpr int kEarliestYear = 1700;
inline constexpr int kLatestYear = 2200;
bool IsValidCivilTime(const CivilTime& local);

class TimeZone {
 public:
  static constexpr int kMinOffsetMinutes = -12 * 60;
  static constexpr int kMaxOffsetMinutes = 14 * 60;

  // The machine's zone with its summer-time rules, read through the C library.
  static TimeZone System() { return TimeZone(std::nullopt); }
  // A zone at a fixed distance from UTC in minutes east (Tokyo +540, New York in winter -300).
  // Offsets outside kMinOffsetMinutes..kMaxOffsetMinutes exist nowhere: check IsValidOffset.
  static TimeZone FixedOffset(int minutesEastOfUtc) { return TimeZone(minutesEastOfUtc); }
  static bool IsValidOffset(int64_t minutesEastOfUtc) {
    return minutesEastOfUtc >= kMinOffsetMinutes && minutesEastOfUtc <= kMaxOffsetMinutes;
  }

  // Empty for the system zone.
  std::optional<int> fixedOffsetMinutes() const { return offset_; }

  CivilTime ToLocal(TimePoint t) const;
  // The moment a local date and time name; empty for a date that does not exist or one the
  // C library cannot represent. In the system zone an hour that occurs twice at the end of
  // summer time resolves as the C library decides.
  std::optional<TimePoint> FromLocal(const CivilTime& local) const;

  bool operator==(const TimeZone&) const = default;

 private:
  explicit TimeZone(std::optional<int> offset) : offset_(offset) {}
  std::optional<int> offset_;
};

}  // namespace zt::engine
