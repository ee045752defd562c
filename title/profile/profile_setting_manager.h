// The profile editor: the player's name, the icon animal, the animal of each of the four
// emotes and the three favourite badges. A sub-view (the animal or the badge selection) is
// one at a time: `selecting` keeps every other editor button away while one is open.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/qz_pop_up.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "title/profile/profile_collection.h"

namespace zt::platform {
struct Stores;
}

namespace zt::title {

enum class SelectingProfileAnimalMode { Icon = 0, GoodEmote = 1, HeartEmote = 2, AseriEmote = 3, FireEmote = 4 };

inline constexpr int kProfileSlots = 5;
inline constexpr int kProfileAnimalCount = 21;
inline constexpr std::string_view kProfileOutlineTag = "ProfileAnimalSelectButtonOutline";

struct ProfileModeColors {
  engine::Color outline;
  engine::Color background;
};
// The colours of the slot being edited; any other number gets the fallback pair.
ProfileModeColors ColorsOfProfileMode(int mode);
// The picture of profile animal `animal` ("icon" + number), drawn by the front end as the
// animal on a round badge.
std::string ProfileIconSprite(int animal);

class ProfileSettingManager final : public engine::Component {
 public:
  static constexpr float kSlideDistance = 1300.0f;
  static constexpr float kSlideDuration = 0.3f;
  static constexpr std::array<float, 3> kBadgeX = {-173.6f, 0.0f, 173.6f};
  static constexpr float kBadgeY = -447.0f;
  static constexpr float kBadgeScale = 0.85f;

  bool selecting = false;
  int selectingProfileAnimalMode = 0;
  int badgeSelectedNumber = 0;
  std::array<int, kProfileSlots> animalNumbers{};  // icon, good, heart, sweat, fire

  core::QZPopUp* popUp = nullptr;
  engine::InputField* nameField = nullptr;
  engine::Label* nameText = nullptr;  // what the field shows
  std::array<engine::Image*, kProfileSlots> slotImages{};
  std::array<engine::Label*, kProfileSlots> slotNames{};
  engine::ObjectRef mainView, selectView, badgeView, badgeRow;
  std::vector<engine::Button*> animalButtons;         // animal i at position i
  std::vector<engine::ObjectRef> animalOverlays;      // shown on animals not owned
  engine::Image* backButton = nullptr;
  std::array<engine::ObjectRef, kProfileSlots> iconEmoteSprite{};  // the emote sign of each slot
  std::vector<engine::ObjectRef> badgeOverlays;       // shown on badges not earned

  ProfileCollection collection;
  // The title's own name field; the leaderboard consent dialog (shown only while needed).
  std::function<void(const std::string&)> showTitleName;
  std::function<void()> askLeaderboardConsent;

  // When the scene loads: the profile migration, and smaller selection views on wide screens.
  void Start() override;
  void LateUpdate() override;

  void ShowProfileView();
  void CloseProfileView();
  void ShowSelectView(int n);
  void SelectAnimal(int n);
  void Back();
  void BadgeSettingButtonPressed(int number);
  void BadgeSettingBackButtonPressed();
  void BadgeSelectButtonPressed(int badgeSpicyNumber);
  void OnValueChange(engine::InputField& inputField);
  void InputFieldEndEdit();

  // Copies the five stored numbers and redraws the slots and the badges.
  void RedrawSlots();
  void RedrawBadges();

 private:
  void Haptic();
  void Slide(const engine::ObjectRef& in, const engine::ObjectRef& out, bool forward);
  bool Available(int badge) const;
};

// Fills the five profile numbers when they are missing (a first launch, or a save from the
// time of the single favourite animal).
void MigrateProfileNumbers(platform::Stores& stores);

}  // namespace zt::title
