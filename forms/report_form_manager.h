// The opponent report form of the game scene: a reason button (or none), a comment, and a
// send that posts web form one and, at the same moment, the match's violator report. While
// the post is under way a second send and the close button do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "forms/form_submissions.h"

namespace zt::forms {

class ReportFormManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ReportFormObjects";
  static constexpr engine::Color kSelected = engine::Color::FromBytes(255, 195, 0);
  static constexpr engine::Color kUnselected = engine::Color::FromBytes(185, 185, 185);

  engine::ObjectRef inputField, placeHolderText, subText, closeButton;
  std::vector<engine::ObjectRef> selectButtons;  // in reason-number order
  int32_t selectedReportNum = -1;
  bool sending = false;

  // What the match knows of the report: the opponent's user identifier and the match's.
  std::function<void(OpponentReport&)> fillMatch;
  // Sends the violator report of the match; set by the game scene.
  std::function<void()> sendViolatorReport;

  void Start() override;
  void ShowButtonPressed();
  void SelectingButtonPressed(int buttonnum);
  void PostAction();
  void CloseAction();

 private:
  void Close();
  void Finish(bool ok);
};

// Builds the form under `canvas`, closed, with `reasons` reason buttons.
ReportFormManager& BuildReportForm(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::forms
