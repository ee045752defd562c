// The day a record counts its "TodayWin" and "TodayLose" for: the device's local date as
// "yyyy/MM/dd", in the zone of the device's runtime, not the process's.
#pragma once

#include <string>

#include "engine/local_time.h"
#include "engine/time.h"

namespace zt::results {

std::string RecordDateText(const engine::CivilTime& local);
std::string RecordDateText(const engine::TimeZone& zone, engine::TimePoint now);

}  // namespace zt::results
