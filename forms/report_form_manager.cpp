/*
 * Drives the opponent report from the choice of a reason to the closing alert, and builds the
 * form. PostAction collects the comment, sender and reason, lets the game scene's hook add what
 * the match knows, and starts the post. Finish then takes the answer, shows the result and closes
 * the pop-up whether the post succeeded or not. `sending` spans the time between the two and holds
 * off both a second send and the close button. Closing works only if the component shares an
 * object with the QZPopUp.
 */
#include "forms/report_form_manager.h"

#include <string>

#include "core/config/build_settings.h"
#include "core/identity/game_id.h"
#include "core/ui/qz_pop_up.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "core/ui/pop_up_panel.h"
#include "forms/form_kit.h"

namespace zt::forms {

void ReportFormManager::Start() { kit::SetText(subText, ""); }

// Opening clears the last comment and status but leaves selectedReportNum and the button colours,
// so an earlier choice of reason is still in force.
void ReportFormManager::ShowButtonPressed() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->PopUp();
  kit::SetText(inputField, "");
  kit::SetText(subText, "");
}

// Recolours all the buttons, which keeps one highlighted at most. With 2, the third turns
// kSelected and the others kUnselected; a number that matches no index, such as -1, leaves them
// all unselected.
void ReportFormManager::SelectingButtonPressed(int buttonnum) {
  selectedReportNum = buttonnum;
  for (size_t i = 0; i < selectButtons.size(); ++i)
    if (auto go = selectButtons[i].lock())
      if (auto* image = go->GetComponent<engine::Image>())
        image->color = static_cast<int>(i) == buttonnum ? kSelected : kUnselected;
}

void ReportFormManager::PostAction() {
  if (sending) return;
  engine::Runtime& rt = runtime();
  kit::SetText(subText, "Sending..");
  // Set before PostForm because Finish can run inside that call; the other order would leave the
  // form marked as sending for good.
  sending = true;
  OpponentReport report;
  report.comment = kit::TextOf(inputField);
  report.senderUserId = core::GameId::Instance(rt).GetAndGenerateUserId();
  report.reason = selectedReportNum;
  // Runs after the form's own values are in place, so the hook can fill in the opponent and match
  // identifiers and could also replace the others. Without a hook those two go out empty.
  if (fillMatch) fillMatch(report);
  const core::BuildSettings& settings = core::BuildSettingsOf(rt);
  kit::PostForm(rt, gameObject().weak(), settings.reportFormUrl, OpponentReportFields(settings, report),
                [this](bool ok) { Finish(ok); });
  // The match's own report goes with it, whatever the form's post does.
  if (sendViolatorReport) sendViolatorReport();
}

// Clears `sending` first, so the form is usable again even when the scene has no alert to show.
void ReportFormManager::Finish(bool ok) {
  sending = false;
  kit::SetText(subText, "");
  if (ok) kit::SetText(inputField, "");
  if (core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(runtime())) {
    if (ok) {
      alert->Show("送信完了しました。\nご報告ありがとうございます。", "Thank you for reporting.");
    } else {
      alert->Show("送信失敗。もう一度お試しください。", "Sorry.Report Failed.");
    }
  }
  Close();
}

// The player's way to close, refused during a post. Finish calls Close directly.
void ReportFormManager::CloseAction() {
  if (sending) return;
  Close();
}

void ReportFormManager::Close() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
}

ReportFormManager& BuildReportForm(engine::Runtime& rt, engine::GameObject& canvas) {
  engine::GameObject& panel = kit::PopUpPanel(rt, canvas, std::string(ReportFormManager::kObjectName), {960.0f, 1300.0f});
  engine::GameObject& root = panel.transform().parent()->gameObject();
  auto* form = root.AddComponent<ReportFormManager>();
  core::AddPanelLabel(rt, panel, "TitleText", {0.0f, 560.0f}, {860.0f, 80.0f}, 48).text =
      core::Localized(rt, {.jp = "対戦相手を報告", .en = "Report your opponent", .de = "Gegner melden"});
  const core::LocalizedText reasons[] = {
      {.jp = "不適切な名前", .en = "Offensive name", .de = "Anstößiger Name"},
      {.jp = "わざと待たせる", .en = "Stalling on purpose", .de = "Absichtliches Warten"},
      {.jp = "不正行為", .en = "Cheating", .de = "Betrug"},
      {.jp = "その他", .en = "Other", .de = "Anderes"},
  };
  // The loop index is at once the reason number, the argument of the press handler and the
  // position in selectButtons, so the three must stay in step. The layout is two columns: 0 and 1
  // land at y 400, 2 and 3 at 400 - 130 = 270, with even numbers at x -220 and odd ones at 220.
  for (int i = 0; i < 4; ++i) {
    engine::GameObject& b = core::AddPanelButton(rt, panel, "ReasonButton" + std::to_string(i),
                                        {i % 2 == 0 ? -220.0f : 220.0f, 400.0f - 130.0f * static_cast<float>(i / 2)},
                                        {400.0f, 110.0f}, reasons[i], [form, i] { form->SelectingButtonPressed(i); });
    b.GetComponent<engine::Image>()->color = ReportFormManager::kUnselected;
    form->selectButtons.push_back(b.weak());
  }
  engine::InputField& field = kit::Field(rt, panel, "InputField", {0.0f, -20.0f}, {860.0f, 360.0f}, 300);
  field.placeholder = core::Localized(rt, {.jp = "コメント(任意)", .en = "Comment (optional)", .de = "Kommentar (optional)"});
  form->inputField = field.gameObject().weak();
  form->subText = core::AddPanelLabel(rt, panel, "SubText", {0.0f, -260.0f}, {860.0f, 60.0f}, 36).gameObject().weak();
  core::AddPanelButton(rt, panel, "SendButton", {200.0f, -480.0f}, {340.0f, 110.0f}, {.jp = "送信", .en = "Send", .de = "Senden"},
              [form] { form->PostAction(); });
  form->closeButton = core::AddPanelButton(rt, panel, "CloseButton", {-200.0f, -480.0f}, {340.0f, 110.0f},
                                  {.jp = "閉じる", .en = "Close", .de = "Schließen"}, [form] { form->CloseAction(); })
                          .weak();
  return *form;
}

}  // namespace zt::forms
