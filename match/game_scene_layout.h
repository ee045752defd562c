// Every layout number of the game scene's interface in one place: where each label, button
// and panel sits (fractions of the screen, origin bottom left), its size in layout units, and the
// distances the controls travel. The stage's world layout is in match/stage/stage_layout.h.
#pragma once

#include <algorithm>

#include "engine/math.h"

namespace zt::match::game_layout {

struct Place {
  engine::Vec2 fraction;  // of the screen size
  engine::Vec2 size;      // layout units
};

// The interface is laid out for a screen this wide; a narrower one shows it smaller (one
// layout unit is a pixel on it and on wider screens).
inline constexpr float kLayoutWidth = 1125.0f;
inline float LayoutScale(engine::Vec2 screen) { return std::min(1.0f, screen.x / kLayoutWidth); }

// Labels along the top; the notched variants sit lower, clear of the sensor housing.
inline constexpr Place kTurnLabel{{0.5f, 0.93f}, {700.0f, 90.0f}};
inline constexpr Place kTurnLabelIPhoneX{{0.5f, 0.9f}, {700.0f, 90.0f}};
inline constexpr Place kScoreLabel{{0.12f, 0.93f}, {220.0f, 80.0f}};
inline constexpr Place kScoreLabelIPhoneX{{0.12f, 0.9f}, {220.0f, 80.0f}};
inline constexpr Place kAnimalNameText{{0.5f, 0.88f}, {700.0f, 60.0f}};
inline constexpr Place kAnimalNameTextIPhoneX{{0.5f, 0.85f}, {700.0f, 60.0f}};
inline constexpr Place kCountDownLabel{{0.88f, 0.93f}, {160.0f, 100.0f}};
inline constexpr Place kInformationText{{0.5f, 0.8f}, {900.0f, 60.0f}};
inline constexpr Place kUserIdText{{0.5f, 0.97f}, {700.0f, 40.0f}};

// The rule labels come in over the stage during the opening and then leave to the right.
// Between the ground and the water, clear of the banners above the ground.
inline constexpr Place kRuleLabel{{0.5f, 0.33f}, {900.0f, 140.0f}};
inline constexpr Place kRuleLabelIPad{{0.5f, 0.33f}, {900.0f, 140.0f}};
inline constexpr Place kRuleLabelEng1{{0.5f, 0.27f}, {900.0f, 60.0f}};
inline constexpr Place kRuleLabelEng2{{0.5f, 0.235f}, {900.0f, 60.0f}};

// Start panels of the two players and the "VS" text between them.
inline constexpr Place kPanel0{{0.5f, 0.72f}, {900.0f, 90.0f}};
inline constexpr Place kPanel1{{0.5f, 0.66f}, {900.0f, 90.0f}};
inline constexpr Place kVsText{{0.5f, 0.69f}, {200.0f, 120.0f}};
// Covers the screen while the end menu is up; off during play.
inline constexpr Place kNotTouchPanel{{0.5f, 0.5f}, {1.0f, 1.0f}};  // size: fraction of the screen

// Controls along the bottom. The rotate button and the opponent-turn images start below the
// screen edge and rise by kControlRise (kControlRiseNotched on notched screens) on their turn.
inline constexpr Place kRotateButton{{0.82f, -0.04f}, {200.0f, 200.0f}};  // with the margin, no taller than its rise
inline constexpr Place kOpponentTurnImages{{0.5f, -0.04f}, {600.0f, 160.0f}};
inline constexpr Place kChangeButton{{0.18f, 0.05f}, {200.0f, 200.0f}};
// The changes left, a badge at the change button's upper right (units from its centre).
inline constexpr engine::Vec2 kChangeCountAt{72.0f, 72.0f};
inline constexpr engine::Vec2 kChangeCountSize{80.0f, 64.0f};
inline constexpr int kChangeCountFont = 48;
inline constexpr Place kChangeNotice{{0.5f, 0.76f}, {700.0f, 80.0f}};
inline constexpr Place kBackButton{{0.08f, 0.96f}, {120.0f, 120.0f}};
inline constexpr Place kBackButton2{{0.08f, 0.05f}, {160.0f, 160.0f}};
inline constexpr Place kCheckGameConnectionButton{{0.5f, 0.3f}, {600.0f, 120.0f}};
inline constexpr Place kEmoteMenuButton{{0.08f, 0.2f}, {160.0f, 160.0f}};
inline constexpr float kControlRise = 225.0f;
inline constexpr float kControlRiseNotched = 245.0f;
inline constexpr float kControlMoveSeconds = 0.6f;
// Layout units the bottom controls keep above the safe area's bottom edge.
inline constexpr float kControlMargin = 20.0f;

// The result panel and what sits on it; the banners and turn names of the opponent.
// The panel sits above the end menu on every screen; what is on it is placed from its
// centre, so it stays on the panel whatever the screen's height.
inline constexpr Place kResultPanel{{0.5f, 0.64f}, {900.0f, 620.0f}};
inline constexpr float kResultTextY = 225.0f;
inline constexpr engine::Vec2 kResultTextSize{700.0f, 120.0f};
inline constexpr float kResultColumnsX[] = {-210.0f, 210.0f};
inline constexpr float kResultColumnWidth = 400.0f;
// Each row's centre and height; the streak row holds two lines ("Record:" below the streak).
struct ResultRow {
  float y, height;
};
inline constexpr ResultRow kResultRows[] = {{120.0f, 60.0f}, {45.0f, 60.0f}, {-55.0f, 110.0f}, {-145.0f, 60.0f}};
inline constexpr Place kBannerOpponent{{0.5f, 0.79f}, {810.0f, 160.0f}};
inline constexpr Place kBannerMe{{0.5f, 0.585f}, {810.0f, 160.0f}};

// On the opponent-turn images, from their centre, so they rise and hide with them: the
// opponent's icon at the left, the turn names beside it.
struct Offset {
  engine::Vec2 at;    // pixels from the parent's centre
  engine::Vec2 size;  // pixels
};
inline constexpr Offset kOpponentTurnIcon{{-230.0f, 0.0f}, {110.0f, 110.0f}};
inline constexpr Offset kOpponentTurnUsername{{60.0f, 0.0f}, {440.0f, 60.0f}};
inline constexpr Offset kOpponentTurnUsername2{{60.0f, 24.0f}, {440.0f, 60.0f}};
inline constexpr Offset kOpponentTurnUsername2Turn{{60.0f, -30.0f}, {440.0f, 50.0f}};
inline constexpr Place kReviewAlertImage{{0.5f, 0.45f}, {800.0f, 400.0f}};
inline constexpr Place kReviewYesButton{{0.5f, 0.38f}, {300.0f, 100.0f}};
inline constexpr Place kHeartPanel{{0.5f, 0.81f}, {420.0f, 110.0f}};  // above the result text

// Font sizes.
inline constexpr int kTurnFont = 56;
inline constexpr int kCountDownFont = 72;
inline constexpr int kSmallFont = 36;

}  // namespace zt::match::game_layout
