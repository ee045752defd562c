// The backup panel's three views (normal, restore input, waiting): exactly one shows while
// the panel is open. Opening is refused with an alert while transfers are switched off at
// the server or the app is not the latest version.
#pragma once

#include <vector>

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::backup {

class BackUpMenuManager final : public engine::Component {
 public:
  static constexpr float kTabletScale = 0.75f;

  std::vector<engine::ObjectRef> normalMenuObjects;
  std::vector<engine::ObjectRef> inputIDObjects;
  std::vector<engine::ObjectRef> watingBackUpObjects;
  core::QZPopUp* popUp = nullptr;

  // False (after the alert) when the gates keep the panel closed.
  bool ShowNormalMenu();
  void ShowInputIDMenu();
  void ShowWaitingBackUpMenu();
  void CloseNormalMenu();

  bool isOpen() const { return open_; }

 private:
  enum class View { Normal, InputID, Waiting };
  void Show(View view);

  bool open_ = false;
};

}  // namespace zt::backup
