// Reads the fields of a posted report: a standard form body, or a JSON object whose member
// values are kept as text (a string as it is, anything else as its JSON). The fields are
// data only; nothing in them is ever run or looked up.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server/reports/report_store.h"

namespace zt::server {

struct ReportBodyLimits {
  size_t maxFields = 256;
  size_t maxNameBytes = 128;
};

// "a=1&b=x+y%21": '+' is a space, %XX a byte; a malformed escape stays as it was written.
ReportFields ParseFormBody(std::string_view body);

// The fields of a body of `contentType`; nullopt, with `error`, for a body that is not one
// form or JSON object within the limits.
std::optional<ReportFields> ParseReportBody(std::string_view contentType, std::string_view body,
                                            const ReportBodyLimits& limits, std::string& error);

}  // namespace zt::server
