/*
 * Shows a message on a pop-up panel and keeps one callback to run when the player confirms. Every
 * Show variant ends in the three-argument Show, which resets the close button, sets the text,
 * opens the pop-up and replaces the stored action. Both button handlers close the pop-up, and the
 * OK path also takes the action out and runs it. BuildSimpleAlert creates the panel and wires its
 * buttons to these handlers.
 */
#include "core/ui/qz_simple_alert.h"

#include <string>
#include <utility>

#include "core/config/qz_common_action.h"
#include "core/localisation/localized_text.h"
#include "core/ui/pop_up_panel.h"
#include "engine/runtime.h"

namespace zt::core {

void QZSimpleAlert::Awake() {
  if (!popUp) popUp = gameObject().GetComponent<QZPopUp>();
}

QZSimpleAlert* QZSimpleAlert::InScene(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<QZSimpleAlert>() : nullptr;
}

void QZSimpleAlert::SetCloseButton(bool withCloseButton) {
  if (auto button = closeButton.lock()) button->SetActive(withCloseButton);
  // The background acts as a second OK button, so it is switched off while a close button is
  // offered; otherwise a press beside the message would count as confirming.
  if (backPanel) backPanel->interactable = !withCloseButton;
}

void QZSimpleAlert::Show(std::string_view jpText, std::string_view enText) {
  Show(jpText, enText, nullptr);
}

void QZSimpleAlert::Show(std::string_view jpText, std::string_view enText, std::function<void()> buttonAction) {
  engine::Runtime& rt = runtime();
  SetCloseButton(false);
  if (titleText) titleText->text = Localized(rt, jpText, enText);
  if (popUp) {
    if (QZCommonAction::Instance(rt).isTablet()) popUp->PopUp(kTabletScale);
    else popUp->PopUp();
  } else {
    rt.log().Debug("QZSimpleAlert: \"" + gameObject().name() + "\" has no pop-up");
  }
  // Assigned even when null, so an alert shown without an action drops the one left by an earlier
  // alert.
  action = std::move(buttonAction);
}

void QZSimpleAlert::ShowWithCloseButton(std::string_view jpText, std::string_view enText) {
  ShowWithCloseButton(jpText, enText, nullptr);
}

void QZSimpleAlert::ShowWithCloseButton(std::string_view jpText, std::string_view enText,
                                        std::function<void()> buttonAction) {
  Show(jpText, enText, std::move(buttonAction));
  // Has to follow Show, which hides the close button and makes the background pressable again.
  SetCloseButton(true);
}

void QZSimpleAlert::OkButtonPressed() {
  // Taken before it runs: the action may show this alert again with an action of its own,
  // and that second alert must stay open.
  std::function<void()> pending = std::exchange(action, nullptr);
  if (popUp) popUp->Close();
  if (pending) pending();
}

void QZSimpleAlert::CloseButtonPressed() {
  if (popUp) popUp->Close();
}

QZSimpleAlert& BuildSimpleAlert(engine::Runtime& rt, engine::GameObject& canvas) {
  constexpr engine::Vec2 kSize{900.0f, 560.0f};
  PopUpPanel panel = BuildPopUpPanel(rt, canvas, std::string(QZSimpleAlert::kObjectName), kSize, "result_panel");
  auto* alert = panel.root.AddComponent<QZSimpleAlert>();
  alert->popUp = &panel.popUp;
  engine::Label& message = AddPanelLabel(rt, panel.contents, "SimpleAlertText", {0.0f, 80.0f}, {820.0f, 280.0f}, 44);
  alert->titleText = &message;
  alert->backPanel = panel.background.AddComponent<engine::Button>();
  alert->backPanel->onClick.AddListener([alert] { alert->OkButtonPressed(); });
  AddPanelButton(rt, panel.contents, "SimpleAlertOkButton", {0.0f, -170.0f}, {300.0f, 110.0f}, {.jp = "OK", .en = "OK"},
                 [alert] { alert->OkButtonPressed(); });
  // The offset is half the panel size less 60 on each axis, here (390, 220), so the button keeps
  // to its corner when kSize changes.
  engine::GameObject& close =
      AddPanelButton(rt, panel.contents, "SimpleAlertCloseButton", {kSize.x * 0.5f - 60.0f, kSize.y * 0.5f - 60.0f},
                     {90.0f, 90.0f}, {.jp = "×", .en = "×"}, [alert] { alert->CloseButtonPressed(); });
  close.SetActive(false);
  alert->closeButton = close.weak();
  return *alert;
}

}  // namespace zt::core
