// The title scene's controller. So far it shows the player's name and rating and enters a
// rated match; the start-up steps, gates and the other menus come with the title screen.
#pragma once

#include "engine/component.h"

namespace zt::title {

class TitleManager final : public engine::Component {
 public:
  void Start() override;
  // The play button: a rated match.
  void PlayButtonPressed();
};

// Registers "TitleScene" (and the empty boot scene "BootScene" that loads it) on a runtime.
void RegisterTitleScene(engine::Runtime& runtime);

}  // namespace zt::title
