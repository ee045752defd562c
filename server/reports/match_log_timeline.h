// A stored match log read back as a person reads a match: who played whom in which mode, the
// two records, every drop in order with the player who made it, and how it ended. The
// listing prints it under the report's own line; other reports have no timeline.
#pragma once

#include <string>
#include <vector>

#include "server/reports/report_store.h"

namespace zt::server {

// The timeline's lines, each indented and escaped as the listing escapes values; none for a
// report that is not a match log.
std::vector<std::string> MatchLogTimeline(const StoredReport& report);

}  // namespace zt::server
