// The pop-up that introduces a backup: an explanation, then a confirmation whose button
// starts the backup.
#pragma once

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::backup {

class BackUpManager final : public engine::Component {
 public:
  core::QZPopUp* popUp = nullptr;
  engine::ObjectRef introObjects;
  engine::ObjectRef confirmObjects;

  void ShowButtonPressed();
  void ShowBackUpConfirm();
  void CancelBackUpConfirm();
  void LeftUpCloseButtonPressed();

 private:
  void ShowPart(bool confirm);
};

}  // namespace zt::backup
