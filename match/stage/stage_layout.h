// Every layout number of the match stage in one place: positions, sizes and scales of the
// ground, the ice stage, the water, the decorations, the interface markers and the camera.
// World values are metres; interface values are fractions of the screen in pixels.
#pragma once

#include "engine/math.h"

namespace zt::match::stage_layout {

// A point or size given as fractions of the screen, in pixels.
inline constexpr engine::Vec2 OnScreen(engine::Vec2 screenSize, engine::Vec2 fraction) {
  return engine::Vec2::Scale(screenSize, fraction);
}

// Camera. The editor's size is used where no device rule applies.
inline constexpr float kEditorOrthographicSize = 6.0f;
inline constexpr engine::Vec2 kCameraStart{0.0f, 0.0f};

// Normal ground ("Dai"): a 16 x 4 sprite shown at scale (0.3, 0.25), so 4.8 m wide, 1 m high.
inline constexpr engine::Vec2 kGroundSpriteSize{16.0f, 4.0f};
inline constexpr engine::Vec2 kGroundPosition{0.0f, -1.0f};
inline constexpr engine::Vec2 kGroundScale{0.3f, 0.25f};

// Ice stage: starts below the screen and rises to y = 0; the ice ground sits inside it.
inline constexpr engine::Vec2 kIceStageHiddenPosition{0.0f, -12.0f};
inline constexpr engine::Vec2 kIceGroundSpriteSize{18.0f, 4.0f};
inline constexpr engine::Vec2 kIceGroundLocalPosition{0.0f, -1.0f};
inline constexpr engine::Vec2 kIceGroundScale{0.3f, 0.25f};
inline constexpr engine::Vec2 kIceDecorationSize{7.0f, 2.0f};
inline constexpr engine::Vec2 kIceDecorationLocalPosition{0.0f, -2.4f};

// Water: the drawn surface and the trigger below the ground that decides a fall.
inline constexpr engine::Vec2 kWaterPosition{0.0f, -4.8f};
inline constexpr engine::Vec2 kWaterSize{40.0f, 1.6f};
inline constexpr engine::Vec2 kWaterTriggerPosition{0.0f, -4.6f};
inline constexpr engine::Vec2 kWaterTriggerSize{40.0f, 1.0f};

// Sky decorations.
inline constexpr engine::Vec2 kSunPosition{1.6f, 4.2f};
inline constexpr engine::Vec2 kSunSize{1.4f, 1.4f};
inline constexpr engine::Vec2 kCloudsPosition{-1.2f, 3.2f};
inline constexpr engine::Vec2 kCloudsSize{2.4f, 0.9f};
inline constexpr engine::Vec2 kMoonPosition{1.6f, 4.2f};
inline constexpr engine::Vec2 kMoonSize{1.2f, 1.2f};
inline constexpr engine::Vec2 kMoonBackSize{2.0f, 2.0f};
inline constexpr engine::Vec2 kStarSize{0.25f, 0.25f};
inline constexpr engine::Vec2 kStarPositions[] = {
    {-2.2f, 5.0f}, {-1.1f, 3.9f}, {0.2f, 5.3f}, {0.9f, 2.8f}, {2.3f, 3.4f}, {-2.4f, 2.4f}, {-0.4f, 1.9f},
};
// Stars of a wide (tablet-shaped) screen would crowd the view at full size.
inline constexpr float kWideScreenStarScale = 0.1f;

// Christmas decoration beside the ground.
inline constexpr engine::Vec2 kChristmasTreePosition{-2.2f, -3.4f};
inline constexpr engine::Vec2 kChristmasTreeSize{1.2f, 2.0f};
inline constexpr engine::Vec2 kChristmasSnowmanPosition{2.2f, -3.6f};
inline constexpr engine::Vec2 kChristmasSnowmanSize{1.0f, 1.4f};

// Particles: snow from above the view, sakura petals across it.
inline constexpr engine::Vec2 kSnowParticlePosition{0.0f, 7.0f};
inline constexpr engine::Vec2 kSakuraParticlePosition{0.0f, 6.5f};

// Interface markers, as fractions of the screen (origin bottom left). The tower top is
// kept below the marker; tablets keep it lower because their view is shorter.
inline constexpr engine::Vec2 kMaxEmergePosFraction{0.5f, 0.72f};
inline constexpr engine::Vec2 kMaxEmergePosTabletFraction{0.5f, 0.64f};
inline constexpr engine::Vec2 kHiyokoLabelFraction{0.5f, 0.9f};
inline constexpr engine::Vec2 kHiyokoLabelSizeFraction{0.6f, 0.05f};

// Zoom-setting screen, fractions of the screen.
inline constexpr engine::Vec2 kSliderFraction{0.5f, 0.25f};
inline constexpr engine::Vec2 kSliderSizeFraction{0.8f, 0.04f};
inline constexpr engine::Vec2 kDecideButtonFraction{0.7f, 0.12f};
inline constexpr engine::Vec2 kDefaultButtonFraction{0.3f, 0.12f};
inline constexpr engine::Vec2 kButtonSizeFraction{0.35f, 0.06f};
inline constexpr engine::Vec2 kGroundSettingTitleFraction{0.5f, 0.92f};

}  // namespace zt::match::stage_layout

namespace zt::match::stage_layout {

// Draw order of the stage sprites (higher on top); animals draw from 10 up.
inline constexpr int kSkyOrder = -30;
inline constexpr int kStarOrder = -29;
inline constexpr int kMoonOrder = -28;
inline constexpr int kDecorationOrder = -10;
inline constexpr int kWaterOrder = -5;
inline constexpr int kGroundOrder = 0;
inline constexpr int kHiyokoLabelFontSize = 48;

// Authored emission of the particle effects, per second.
inline constexpr float kSnowEmissionRate = 12.0f;
inline constexpr float kSakuraEmissionRate = 6.0f;

}  // namespace zt::match::stage_layout
