/*
 * Builds the request form and carries one submission from the send button to its answer.
 * PostAction checks the text and the sender, then hands the fields to kit::PostForm; the callback
 * either shows the failure or clears the form, closes it and raises the thanks. The `sending` flag
 * spans that wait, and the objects the form writes to are held weakly and looked up at each use.
 */
#include "forms/goyoubou_manager.h"

#include <string>

#include "core/config/build_settings.h"
#include "core/identity/game_id.h"
#include "core/localisation/localize_manager.h"
#include "core/ui/qz_pop_up.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "core/ui/pop_up_panel.h"
#include "forms/form_kit.h"
#include "forms/form_submissions.h"

namespace zt::forms {

void GoyoubouManager::Start() { kit::SetText(subText, ""); }

void GoyoubouManager::ShowButtonPressed() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->PopUp();
}

void GoyoubouManager::PostAction() {
  if (sending) return;
  engine::Runtime& rt = runtime();
  const std::string text = kit::TextOf(inputFieldText);
  if (text.empty()) {
    // Chosen at the press, so the prompt follows the language in force then.
    const bool japanese = core::LocalizeManager::Instance(rt).language == core::MRXLanguage::Japanese;
    const char* ask = japanese ? "ここに書いてくださいʕ •ᴥ• ʔ" : "Enter text here ʕ •ᴥ• ʔ";
    if (auto go = inputFieldText.lock())
      if (auto* field = go->GetComponent<engine::InputField>()) field->placeholder = ask;
    kit::SetText(placeHolderText, ask);
    return;
  }
  const core::BuildSettings& settings = core::BuildSettingsOf(rt);
  RequestSubmission request = RequestOf(rt, text);
  // Leaves before `sending` is set, so the form stays usable with its text and status line
  // untouched.
  if (core::BuildSettings::Lists(settings.blockUserIds, request.senderUserId)) return;
  kit::SetText(subText, "Sending..");
  // Set before the post starts, so the callback is the last to write it however soon the answer
  // comes.
  sending = true;
  // The callback holds a raw `this`; passing this object as the owner is what keeps it from
  // running after the form is gone.
  kit::PostForm(rt, gameObject().weak(), settings.requestFormUrl, RequestFields(settings, request), [this](bool ok) {
    sending = false;
    if (!ok) {
      kit::SetText(subText, "failed.");
      return;
    }
    kit::SetText(subText, "");
    kit::SetText(inputFieldText, "");
    CloseAction();
    ShowCompleteAlert();
  });
}

void GoyoubouManager::ShowCompleteAlert() {
  auto alert = completeAlertObject.lock();
  if (!alert) return;
  alert->SetActive(true);
  if (engine::Transform* caption = alert->transform().Find("Text"))
    caption->gameObject().GetComponent<engine::Label>()->text =
        core::LocalizeManager::Instance(runtime()).language == core::MRXLanguage::Japanese
            ? "送信完了いたしました。\nありがとうございます。"
            : "Thank you for Reporting.";
  // A thanks left standing would cover the title; only the latest showing closes itself.
  const int shown = ++completeAlertShown_;
  // The delayed call is not cancelled when OK closes the alert, so it carries its showing's
  // number. If showing 1 starts at 0 s and showing 2 at 3 s, the call at 4 s finds 1 against 2 and
  // does nothing, and the one at 7 s closes the alert.
  engine::ComponentExtension::DelayMethod(*this, kCompleteAlertSeconds, [this, shown] {
    if (shown == completeAlertShown_) CloseCompleteAlert();
  });
}

void GoyoubouManager::CloseCompleteAlert() {
  if (auto alert = completeAlertObject.lock()) alert->SetActive(false);
}

void GoyoubouManager::CloseAction() {
  if (auto* popUp = gameObject().GetComponent<core::QZPopUp>()) popUp->Close();
}

GoyoubouManager& BuildRequestForm(engine::Runtime& rt, engine::GameObject& canvas) {
  engine::GameObject& panel = kit::PopUpPanel(rt, canvas, std::string(GoyoubouManager::kObjectName), {960.0f, 1200.0f});
  // PopUpPanel returns the inner panel. The form goes on its parent, the object where
  // ShowButtonPressed and CloseAction look for QZPopUp.
  engine::GameObject& root = panel.transform().parent()->gameObject();
  auto* form = root.AddComponent<GoyoubouManager>();
  core::AddPanelLabel(rt, panel, "TitleText", {0.0f, 510.0f}, {860.0f, 80.0f}, 48).text =
      core::Localized(rt, {.jp = "ご要望・ご意見", .en = "Requests and opinions", .de = "Wünsche und Meinungen"});
  engine::InputField& field = kit::Field(rt, panel, "InputField", {0.0f, 120.0f}, {860.0f, 620.0f}, 1000);
  field.placeholder = core::Localized(rt, {.jp = "ここに書いてください", .en = "Write here", .de = "Hier schreiben"});
  form->inputFieldText = field.gameObject().weak();
  form->subText = core::AddPanelLabel(rt, panel, "SubText", {0.0f, -260.0f}, {860.0f, 60.0f}, 36).gameObject().weak();
  core::AddPanelButton(rt, panel, "SendButton", {200.0f, -440.0f}, {340.0f, 110.0f}, {.jp = "送信", .en = "Send", .de = "Senden"},
              [form] { form->PostAction(); });
  core::AddPanelButton(rt, panel, "CloseButton", {-200.0f, -440.0f}, {340.0f, 110.0f},
              {.jp = "閉じる", .en = "Close", .de = "Schließen"}, [form] { form->CloseAction(); });

  // Its own alert for a request that went out: OK, a tap anywhere on it, or a few seconds put
  // it away.
  engine::GameObject& done = core::AddPanelButton(rt, root, "CompleteAlert", {}, {800.0f, 420.0f}, {.jp = "", .en = ""},
                                                  [form] { form->CloseCompleteAlert(); });
  // Makes room for the OK button: taking positions as centres, the caption spans -50 to 170 and
  // the button -180 to -80. ShowCompleteAlert finds the same "Text" child and fills it at each
  // showing, which is why the button is created with empty captions.
  if (engine::Transform* caption = done.transform().Find("Text")) {
    caption->SetLocalPosition({0.0f, 60.0f});
    caption->gameObject().GetComponent<engine::Label>()->size = {760.0f, 220.0f};
  }
  core::AddPanelButton(rt, done, "OkButton", {0.0f, -130.0f}, {260.0f, 100.0f}, {.jp = "OK", .en = "OK"},
                       [form] { form->CloseCompleteAlert(); });
  // Hidden until ShowCompleteAlert activates it.
  done.SetActive(false);
  form->completeAlertObject = done.weak();
  return *form;
}

}  // namespace zt::forms
