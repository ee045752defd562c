// The end menu of the game scene: a panel below the result with the retry and back-to-title
// buttons, hidden until the match ends. The names, places and the builder live here so that
// the scene, the director and the tests agree on them.
#pragma once

#include <string_view>

#include "match/game_scene_layout.h"

namespace zt::engine {
class GameObject;
class Runtime;
}  // namespace zt::engine

namespace zt::match::end_menu {

inline constexpr std::string_view kGameDirector = "GameDirector";
inline constexpr std::string_view kEndMenu = "EndMenu";
inline constexpr std::string_view kEndButton1 = "EndButton1";  // retry
inline constexpr std::string_view kEndButton2 = "EndButton2";  // back to the title
// The third button: the board of a rated or event match, or in a friend match the store page
// of the maker's other game.
inline constexpr std::string_view kEndButton3 = "ResultRankingButton";
inline constexpr std::string_view kEndWobblerockStoreButton = "EndWobblerockStoreButton";
inline constexpr std::string_view kLabel = "Text";
// The recorder's share menu, a pop-up over the result screen.
inline constexpr std::string_view kRecordShareMenuObjects = "RecordShareMenuObjects";
inline constexpr std::string_view kRecordShareMenuPanel = "RecordShareMenuPanel";

// Above the water and clear of the emote button, below the result panel.
inline constexpr game_layout::Place kEndButton1Place{{0.27f, 0.3f}, {300.0f, 130.0f}};
inline constexpr game_layout::Place kEndButton2Place{{0.73f, 0.3f}, {300.0f, 130.0f}};
inline constexpr game_layout::Place kRecordShareMenuPlace{{0.5f, 0.5f}, {700.0f, 500.0f}};
inline constexpr int kButtonFont = 44;

// How far the buttons rise on a notched phone, and when: button k starts after k times the step.
inline constexpr float kNotchRise = 280.0f;
inline constexpr float kRiseSeconds = 0.3f;
inline constexpr float kRiseStepSeconds = 0.2f;

// The third button of the end menu for a match of this kind.
std::string_view ThirdButton(bool friendMatch);

// Builds the menu, inactive, under `canvas`, with its labels in the interface language; on
// a notched phone the buttons wait kNotchRise lower, where their rise starts. The share
// menu's pop-up comes with it, closed.
void BuildEndMenu(engine::Runtime& runtime, engine::GameObject& canvas);

}  // namespace zt::match::end_menu
