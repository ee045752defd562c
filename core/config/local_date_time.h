// Parses the date-time strings of title data ("2024/03/31 23:59:59") as local time of a
// device's zone (engine::Runtime::timeZone). Accepted: year/month/day or year-month-day, then
// optionally a space or "T" and hour:minute[:second]; anything else, or a date that does not
// exist, is rejected.
#pragma once

#include <optional>
#include <string_view>

#include "engine/local_time.h"
#include "engine/time.h"

namespace zt::core {

std::optional<engine::TimePoint> ParseLocalDateTime(std::string_view text, const engine::TimeZone& zone);
// The moment a local calendar date and clock time name; empty when the zone has none.
std::optional<engine::TimePoint> LocalDateTime(const engine::TimeZone& zone, int year, int month, int day, int hour,
                                               int minute, int second);

// The same in the machine's zone, for callers that have not moved to their runtime's zone yet.
inline std::optional<engine::TimePoint> ParseLocalDateTime(std::string_view text) {
  return ParseLocalDateTime(text, engine::TimeZone::System());
}
inline std::optional<engine::TimePoint> LocalDateTime(int year, int month, int day, int hour, int minute, int second) {
  return LocalDateTime(engine::TimeZone::System(), year, month, day, hour, minute, second);
}

}  // namespace zt::core
