// What the two player forms submit: the fields of the opponent report (web form one) and of
// the request form (web form two), in the order the forms take them, under the field
// identifiers the build settings give for the hosted forms.
#pragma once

#include <cstdint>
#include <string>

#include "core/config/build_settings.h"
#include "platform/http.h"

namespace zt::engine {
class Runtime;
}

namespace zt::forms {

struct OpponentReport {
  std::string comment;
  std::string senderUserId;
  std::string opponentUserId;
  std::string gameplayid;
  int32_t reason = -1;  // none chosen
};

struct RequestSubmission {
  std::string text;
  std::string senderUserId;
  std::string playerName;
  std::string os;
  std::string appVersion;
  std::string device;  // device name " : " model
  std::string playfabId;
};

// Settings that name too few field identifiers give nothing: the form cannot be posted.
platform::HttpFields OpponentReportFields(const core::BuildSettings& settings, const OpponentReport& report);
platform::HttpFields RequestFields(const core::BuildSettings& settings, const RequestSubmission& request);

// The request as this device sends it: identifiers, name, system, version and device.
RequestSubmission RequestOf(engine::Runtime& runtime, std::string text);

}  // namespace zt::forms
