// The day the rewards run on: the calendar date in Japan Standard Time of a network time,
// written as a date text ("2024/01/02"). Japan keeps no summer time, so UTC + 9 hours is the
// zone database's answer for every date network time can give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/local_time.h"
#include "engine/time.h"

namespace zt::economy {

inline constexpr int kJstOffsetMinutes = 9 * 60;

// 1900-01-01 00:00 UTC plus `secondsSince1900`.
engine::TimePoint ToDatetime(int64_t secondsSince1900);
engine::CivilTime ConvertToJstFromUTC(engine::TimePoint utc);
// "yyyy/MM/dd".
std::string StringDate(const engine::CivilTime& date);
// The JST date text of a network time.
inline std::string JstDateText(int64_t secondsSince1900) {
  return StringDate(ConvertToJstFromUTC(ToDatetime(secondsSince1900)));
}
// True for a text of the form "yyyy/MM/dd" (digits in place); the stored default "2000" is not.
bool IsDateText(std::string_view text);

}  // namespace zt::economy
