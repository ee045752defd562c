// The owned animals as buttons, one per icon number: the profile editor's picker for the
// slot being edited, and the collection screen that shows what each slot owns. A button the
// player does not own is covered by its overlay and does not react.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "economy/collection/emote_and_icon_spicy.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine {
class Button;
}

namespace zt::economy {

class EmoteAnimalSelectButtonCell final : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::ObjectRef overlayObject;
  bool enabled() const { return enabled_; }
  void ChangeEnableStatus(bool status);

 private:
  bool enabled_ = true;
};

class EmoteAndIconSelectView final : public engine::Component {
 public:
  std::vector<EmoteAnimalSelectButtonCell*> animalSlectButtons;  // position i = animal i
  // Runs with the animal of a pressed, enabled button.
  std::function<void(int animal)> onAnimalSelected;

  void SetUpIconAndEmoteButtonEnable(const std::vector<int>& list);
};

// The collection screen: a tab per slot and the 21 animals, owned ones lit.
class EmoteCollectionView final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "EmoteCollectionView";
  EmoteAndIconSelectView* grid = nullptr;
  EmoteAndIconSpicy slot = EmoteAndIconSpicy::Icon;

  void Show(EmoteAndIconSpicy shownSlot = EmoteAndIconSpicy::Icon);
  void ShowSlot(EmoteAndIconSpicy shownSlot);
  void Close();
};

// The grid of 21 animal buttons under `parent`, with its view component.
EmoteAndIconSelectView& BuildEmoteAndIconSelectView(engine::Runtime& rt, engine::Transform& parent);
EmoteCollectionView& BuildEmoteCollectionView(engine::Runtime& rt);

}  // namespace zt::economy
