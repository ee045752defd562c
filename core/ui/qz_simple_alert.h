// The one shared alert of a scene (the object named "SimpleAlert"): a message in Japanese
// for a Japanese interface and in English otherwise, an OK button with an optional
// action, and in some variants an extra close button.
#pragma once

#include <functional>
#include <string_view>

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace zt::core {

class QZSimpleAlert : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "SimpleAlert";
  static constexpr float kTabletScale = 0.8f;

  engine::Label* titleText = nullptr;  // the message
  std::function<void()> action;        // run by OK; may be empty
  engine::Button* backPanel = nullptr;  // the background, itself a button
  engine::ObjectRef closeButton;        // shown only by the variants with a close button
  QZPopUp* popUp = nullptr;             // the pop-up on the same object when not set

  void Show(std::string_view jpText, std::string_view enText);
  void Show(std::string_view jpText, std::string_view enText, std::function<void()> buttonAction);
  void ShowWithCloseButton(std::string_view jpText, std::string_view enText);
  void ShowWithCloseButton(std::string_view jpText, std::string_view enText, std::function<void()> buttonAction);

  // Runs the action (once: a second press while the alert closes does nothing more), closes.
  void OkButtonPressed();
  void CloseButtonPressed();

  void Awake() override;

  // The alert of the active scene, found by its object's name; nullptr when it has none.
  static QZSimpleAlert* InScene(engine::Runtime& runtime);

 private:
  void SetCloseButton(bool withCloseButton);
};

// A shared alert for a scene that brings none of its own: a pop-up panel under `canvas` (see
// core/ui/pop_up_panel.h) with the message, OK and the hidden close button.
QZSimpleAlert& BuildSimpleAlert(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::core
