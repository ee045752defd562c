// Profile animal icons wherever a profile is shown: the shared list of the 21 icon images
// (scene object "EmoteIconImageAddressable"), one icon placed with its animal's offset,
// scale and turn, and the older single favourite-animal picker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace zt::economy {

class EmoteIconImageAddressable final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "EmoteIconImageAddressable";
  std::string firstSprite = "icon_placeholder";
  std::vector<std::string> favoriteAnimalSpritesList;

  // Fills the list with the placeholder, then each of the 21 images by its address; runs
  // when the scene starts.
  void SetUp();
  void Awake() override { SetUp(); }
};

class AnimalIconSettingController final : public engine::Component {
 public:
  bool isTopPageIcon = false;  // shows the player's own icon when it starts
  bool isCustomScale = false;
  int iconAnimalNumber = 0;
  std::vector<std::string> favoriteAnimalSpritesList;

  void Start() override;
  void SetAnimalIconImage(int iconNum);
  int GetAnimalIconCount() const { return static_cast<int>(favoriteAnimalSpritesList.size()); }
};

// Six buttons that pick the favourite animal ("EmoteMyAnimal") and the backend avatar.
class FavoriteAnimalSelect final : public engine::Component {
 public:
  static constexpr std::string_view kImageObject = "MyAnimalImage";
  static constexpr std::string_view kPopUpObject = "AnimalSelectObjects";
  std::vector<std::string> pickerSprites = {"icon0", "icon1", "icon2", "icon3", "icon4", "icon5"};
  // Where "MyAnimalImage" starts; taken when the picker awakes.
  float startX = 0.0f, startY = 0.0f;

  void Awake() override;
  void AnimalSelectButtonPressed(int n);
  void AnimalSelectButton0Pressed() { AnimalSelectButtonPressed(0); }
  void AnimalSelectButton1Pressed() { AnimalSelectButtonPressed(1); }
  void AnimalSelectButton2Pressed() { AnimalSelectButtonPressed(2); }
  void AnimalSelectButton3Pressed() { AnimalSelectButtonPressed(3); }
  void AnimalSelectButton4Pressed() { AnimalSelectButtonPressed(4); }
  void AnimalSelectButton5Pressed() { AnimalSelectButtonPressed(5); }
};

}  // namespace zt::economy
