/*
 * Formats a calendar date as zero-padded text; the overload with a zone first converts the instant
 * to that zone's local time.
 */
#include "results/record_date.h"

#include <cstdio>

namespace zt::results {

std::string RecordDateText(const engine::CivilTime& local) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.year, local.month, local.day);
  return text;
}

std::string RecordDateText(const engine::TimeZone& zone, engine::TimePoint now) {
  return RecordDateText(zone.ToLocal(now));
}

}  // namespace zt::results
