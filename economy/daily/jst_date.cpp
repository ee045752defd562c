/*
 * Turns a network time into a Japanese calendar date and its text by way of a UTC time point, and
 * tests whether a text has that shape.
 */
#include "economy/daily/jst_date.h"

#include <chrono>
#include <cstdio>

#include "platform/network_time.h"

namespace zt::economy {

engine::TimePoint ToDatetime(int64_t secondsSince1900) {
  return engine::TimePoint{} + std::chrono::seconds(platform::UnixSecondsFromNtp(secondsSince1900));
}

engine::CivilTime ConvertToJstFromUTC(engine::TimePoint utc) {
  return engine::TimeZone::FixedOffset(kJstOffsetMinutes).ToLocal(utc);
}

std::string StringDate(const engine::CivilTime& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year % 10000, date.month % 100, date.day % 100);
  return text;
}

bool IsDateText(std::string_view text) {
  // The length test comes first, which makes the fixed indexes below valid; month and day ranges
  // go untested, so "2024/99/99" passes.
  if (text.size() != 10 || text[4] != '/' || text[7] != '/') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace zt::economy
