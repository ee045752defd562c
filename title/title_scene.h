// The title scene "TitleScene" (and the boot scene that loads it): its objects, built as a
// list of panel groups, each one function over a TitleSceneBuild. A menu of its own adds
// its group with one line in BuildTitleScene; a button of the frame that no group answers
// (no click listener) is not shown.
#pragma once

#include <string_view>

#include "engine/math.h"
#include "engine/runtime.h"
#include "title/title_layout.h"

namespace zt::title {

class TitleManager;

namespace names {
inline constexpr std::string_view kTitleScene = "TitleScene";
inline constexpr std::string_view kBootScene = "BootScene";
inline constexpr std::string_view kTitleManager = "TitleManager";
inline constexpr std::string_view kTitleCanvas = "TitleCanvas";
// In screen pixels, above the title screen: for other menus' panels laid out in pixels.
inline constexpr std::string_view kCanvas = "Canvas";
inline constexpr std::string_view kPopUpCanvas = "PopUpCanvas";
inline constexpr std::string_view kLeaderboardCanvas = "LeaderboardCanvas";  // in pixels, over the pop-ups
inline constexpr std::string_view kAlertCanvas = "AlertCanvas";
inline constexpr std::string_view kLeaderboardObjects = "LeaderboardObjects";
inline constexpr std::string_view kEventLeaderboardObjects = "EventLeaderboardObjects";

inline constexpr std::string_view kDayObjects = "DayObjects";
inline constexpr std::string_view kNightObjects = "NightObjects";
inline constexpr std::string_view kStar = "Star";  // tag of every star decoration

inline constexpr std::string_view kPlayerNameButton = "PlayerNameButton";
inline constexpr std::string_view kNameInputField = "NameInputField";
inline constexpr std::string_view kNameEditButton = "NameEditButton";
inline constexpr std::string_view kRateText = "RateText";
inline constexpr std::string_view kAnimalIconButton = "AnimalIconButton";
inline constexpr std::string_view kAnimalIconShadow = "AnimalIconShadow";
inline constexpr std::string_view kAnimalIconImage = "AnimalIconImage";  // the player's icon animal on the button
inline constexpr std::string_view kCoinCounter = "CoinCounter";
inline constexpr std::string_view kCoinText = "TitleCoinText";
inline constexpr std::string_view kNoticeText = "NoticeText";

inline constexpr std::string_view kTitleText1 = "TitleText1";
inline constexpr std::string_view kTitleText2 = "TitleText2";
inline constexpr std::string_view kDai = "TitleDai";
inline constexpr std::string_view kStandingAnimal1 = "TitleAnimal1";
inline constexpr std::string_view kStandingAnimal2 = "TitleAnimal2";
inline constexpr std::string_view kChick = "TitleChick";

inline constexpr std::string_view kPlayButton = "PlayButton";
inline constexpr std::string_view kPlayButtonIPad = "PlayButtoniPad";
inline constexpr std::string_view kMspoButton = "MspoButton";
inline constexpr std::string_view kMspoButtonIPad = "MspoButtoniPad";

inline constexpr std::string_view kSecondaryButtons = "SecondaryButtons";
inline constexpr std::string_view kSettingButton = "SettingButton";
inline constexpr std::string_view kRecordButton = "RecordButton";
inline constexpr std::string_view kFriendButton = "FriendButton";
inline constexpr std::string_view kRankingButton = "RankingButton";
inline constexpr std::string_view kSettingIcon = "SettingIcon";  // on the settings panel's button, when it has one
inline constexpr std::string_view kRecordIcon = "RecordIcon";

// Buttons other menus build; the title only moves and scales them when they exist.
inline constexpr std::string_view kShopButton = "ShopButton";
inline constexpr std::string_view kDailyChallengeButton = "DailyChallengeButton";  // the economy's
// Panels of other menus the title opens.
inline constexpr std::string_view kNewsObjects = "NewsObjects";

inline constexpr std::string_view kNamePanel = "NamePanel";
inline constexpr std::string_view kNamePanelBack = "NamePanelBack";
inline constexpr std::string_view kNamePanelField = "NamePanelInputField";
inline constexpr std::string_view kNamePanelOkButton = "NamePanelOkButton";

inline constexpr std::string_view kSeasonRewardPanel = "SeasonRewardPanel";
inline constexpr std::string_view kSeasonRewardText = "SeasonRewardText";
inline constexpr std::string_view kSeasonRewardCoinText = "SeasonRewardCoinText";

// Sound sources whose volume follows the "soundvolume" setting.
inline constexpr std::string_view kButtonSound = "ButtonSound";
inline constexpr std::string_view kBubbleButtonSound = "BubbleButtonSound";
inline constexpr std::string_view kErrorSound = "ErrorSound";
}  // namespace names

// What a panel group builds on: the runtime, the canvases (the title screen, other menus'
// pixel canvas above it, the title's pop-ups above that, the alert above all) and the
// title's controller for the buttons' listeners.
struct TitleSceneBuild {
  engine::Runtime& rt;
  engine::Transform& screen;
  engine::GameObject& pixels;
  engine::Transform& popUps;
  engine::Transform& alerts;
  TitleManager& manager;
  float height;  // of the layout, in units (the width is layout::kReferenceWidth)

  engine::Vec2 At(const layout::Place& p) const { return {p.x, p.yFraction * height}; }
  engine::Vec2 Top(const layout::TopPlace& p) const { return {p.x, height - p.belowTop}; }
  engine::Vec2 Centre() const { return {layout::kReferenceWidth * 0.5f, height * 0.5f}; }
};

void BuildTitleScene(engine::Runtime& rt);
// Frame buttons whose menu is missing are hidden; run once the scene's menus are all built.
void HideUnansweredButtons(engine::Runtime& rt);
// Registers "TitleScene" and the empty boot scene "BootScene" that loads it.
void RegisterTitleScene(engine::Runtime& runtime);

}  // namespace zt::title
