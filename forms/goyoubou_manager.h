// The request form opened from the settings: free text posted to web form two with the
// sender's identifiers, name, system, version and device. An empty text asks for one; a
// blocked sender's request is dropped without a word; a failed post keeps the text.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::forms {

class GoyoubouManager final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GoyoubouObjects";
  // The thanks for a request that went out put themselves away after this long, or at OK.
  static constexpr float kCompleteAlertSeconds = 4.0f;

  engine::ObjectRef inputFieldText, placeHolderText, subText, completeAlertObject;
  bool sending = false;

  void Start() override;
  void ShowButtonPressed();
  void PostAction();
  void CloseAction();
  void CloseCompleteAlert();

 private:
  void ShowCompleteAlert();
  int completeAlertShown_ = 0;  // which showing a pending auto-close belongs to
};

GoyoubouManager& BuildRequestForm(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::forms
