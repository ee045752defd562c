// Parses the date-time strings of title data ("2024/03/31 23:59:59") as local time.
// Accepted: year/month/day or year-month-day, then optionally a space or "T" and
// hour:minute[:second]; anything else, or a date that does not exist, is rejected.
#pragma once

#include <optional>
#include <string_view>

#include "engine/time.h"

namespace zt::core {

std::optional<engine::TimePoint> ParseLocalDateTime(std::string_view text);
// The moment a local calendar date and clock time name; empty when the time zone has none.
std::optional<engine::TimePoint> LocalDateTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace zt::core
