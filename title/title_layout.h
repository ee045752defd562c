// Layout of the title scene. The canvas is laid out 1125 units wide whatever the screen, so
// the moves and scales the title applies by device shape are the same units everywhere;
// heights are fractions of the layout's height, sizes and moves are units.
#pragma once

#include "engine/math.h"

namespace zt::title::layout {

inline constexpr float kReferenceWidth = 1125.0f;

struct Place {
  float x;       // units from the left
  float yFraction;  // of the layout's height, from the bottom
  engine::Vec2 size;
};

// Below the top edge, in units (the header sits at a fixed distance from the top).
struct TopPlace {
  float x;
  float belowTop;
  engine::Vec2 size;
};

inline constexpr TopPlace kAnimalIcon{110.0f, 162.0f, {150.0f, 150.0f}};
inline constexpr TopPlace kPlayerName{500.0f, 132.0f, {560.0f, 100.0f}};
inline constexpr TopPlace kNameEdit{850.0f, 132.0f, {110.0f, 80.0f}};
inline constexpr TopPlace kRateText{545.0f, 205.0f, {700.0f, 60.0f}};
inline constexpr TopPlace kCoinCounter{1010.0f, 132.0f, {190.0f, 80.0f}};
inline constexpr TopPlace kNoticeText{562.5f, 285.0f, {1050.0f, 60.0f}};
inline constexpr int kNameFont = 52;
inline constexpr int kRateFont = 40;
inline constexpr int kNoticeFont = 36;
inline constexpr int kCoinFont = 44;

inline constexpr Place kTitleText1{562.5f, 0.76f, {1100.0f, 190.0f}};
inline constexpr Place kTitleText2{562.5f, 0.68f, {1100.0f, 190.0f}};
inline constexpr int kTitleFont = 140;

inline constexpr Place kDai{562.5f, 0.47f, {720.0f, 70.0f}};
inline constexpr Place kStandingAnimal1{420.0f, 0.47f, {180.0f, 150.0f}};  // y: stands on the platform
inline constexpr Place kStandingAnimal2{700.0f, 0.47f, {150.0f, 220.0f}};
inline constexpr Place kChick{-120.0f, 0.55f, {90.0f, 90.0f}};
inline constexpr TopPlace kSun{930.0f, 360.0f, {190.0f, 190.0f}};
inline constexpr Place kCloud1{160.0f, 0.62f, {240.0f, 100.0f}};
inline constexpr Place kCloud2{950.0f, 0.56f, {260.0f, 100.0f}};

inline constexpr Place kPlayButton{562.5f, 0.33f, {560.0f, 190.0f}};
// Tablets are short for their width: their play button sits lower.
inline constexpr Place kPlayButtonIPad{562.5f, 0.325f, {480.0f, 165.0f}};
inline constexpr int kPlayFont = 80;
inline constexpr Place kMspoButton{170.0f, 0.40f, {240.0f, 130.0f}};
// Left of the play button (the economy's column is on the right), clear of the platform.
inline constexpr Place kEventButton{165.0f, 0.39f, {230.0f, 170.0f}};

// The row of secondary buttons along the bottom.
inline constexpr float kRowYFraction = 0.1f;  // level with the settings panels' row
inline constexpr engine::Vec2 kRowButtonSize{240.0f, 140.0f};
// The settings panel's own button sits at the right of the row.
inline constexpr float kRecordX = 130.0f;
inline constexpr float kRankingX = 570.0f;
inline constexpr int kRowFont = 34;
inline constexpr float kRowIconXJapanese = -72.0f;  // the label sits right of the icon
inline constexpr float kRowIconXOther = -57.0f;
inline constexpr engine::Vec2 kRowIconSize{64.0f, 64.0f};

// Pop-ups.
inline constexpr engine::Vec2 kSeasonRewardSize{940.0f, 700.0f};
// The name panel opens to a flattened scale; its pieces are counter-scaled to look right there.
inline constexpr engine::Vec2 kNamePanelOpenScale{0.65f, 0.2f};
inline constexpr engine::Vec2 kNamePanelShownSize{900.0f, 560.0f};
inline constexpr engine::Vec2 kEventMenuSize{900.0f, 1100.0f};

// Moves and scales the title applies by device shape and language.
inline constexpr float kTabletStageDown = 100.0f;
inline constexpr float kNotchRowUp = 25.0f;
inline constexpr float kNotchHeaderDownDynamicIsland = 100.0f;
inline constexpr float kNotchHeaderDownMini = 65.0f;
inline constexpr float kNotchHeaderDown = 48.0f;
inline constexpr float kTabletTitleDown = 100.0f;
inline constexpr float kTabletTitleScale = 0.88f;
inline constexpr float kTabletButtonScale = 0.8f;
inline constexpr float kTabletDinosaurScale = 0.75f;
inline constexpr float kKoreanTitle1Right = 100.0f;
inline constexpr float kKoreanTitle2Left = 140.0f;
inline constexpr int kGermanRecordFont = 26;
inline constexpr int kGermanSettingFont = 22;
inline constexpr float kEntranceRise = 200.0f;
inline constexpr float kEntranceSeconds = 0.2f;
inline constexpr float kTabletPopUpScale = 0.8f;
inline constexpr float kTabletEventMenuScale = 0.75f;

}  // namespace zt::title::layout
