// The report about an opponent that the player files through the report form: both
// players' records as the match controller holds them, the score, the mode of the match
// and the reason, posted to the report server. It goes whether or not the match log is
// switched on, and with empty records when the opponent's never came.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "match/match_log/report_forms.h"

namespace zt::match {

class ReportManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ReportManager";

  engine::ObjectRef reasonText;  // a text field or label whose text is the reason sent
  // The report form's chosen reason number; -1 when none is chosen or there is no form.
  std::function<int32_t()> selectedReportNum;

  // Sends the report; true when a post went out.
  bool ReportViolatorNoAlert();
  // What ReportViolatorNoAlert() would post now.
  ViolatorReportInput Gather() const;

  static ReportManager* Find(engine::Runtime& runtime);
};

}  // namespace zt::match
