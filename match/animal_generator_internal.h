// What the pieces of the match controller share inside match/: its timings, colours and
// texts, and small helpers over the scene objects. Not for use outside the controller.
#pragma once

#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace zt::engine {
class Rigidbody2D;
class Runtime;
}  // namespace zt::engine

namespace zt::match::detail {

// Start and opening.
inline constexpr float kProfileStepDelay = 0.3f;
inline constexpr float kRuleLabelsStay = 3.1f;
inline constexpr float kRuleLabelsLeave = 0.4f;
inline constexpr float kPrepareAfterOpening = 0.4f;
inline constexpr float kFirstSettleCheckDelay = 0.1f;
inline constexpr float kReloadSceneDelay = 0.2f;
inline constexpr float kDisconnectDelay = 0.2f;

// Hanging and turning.
inline constexpr float kHangingDelay = 0.2f;
inline constexpr float kRotateTapDegrees = -45.0f;
inline constexpr float kRotateTapSeconds = 0.2f;
inline constexpr float kRotateHoldDegrees = -360.0f;
inline constexpr float kRotateHoldSeconds = 3.5f;
inline constexpr float kPressedGrey = 0.8117647f;
inline constexpr int kCountdownFrom = 10;
inline constexpr int kCountdownPulseAt = 3;
inline constexpr float kCountdownPulseScale = 0.03f;
inline constexpr float kCountdownPulseSeconds = 0.5f;
inline constexpr int kCountdownPulseCycles = 6;

// Change action.
inline constexpr float kChangeActionSeconds = 1.2f;
inline constexpr float kChangeRehangDelay = 0.4f;
inline constexpr float kChangeNoticeSendDelay = 0.42f;
inline constexpr float kChangeNoticeBackAfter = 2.0f;
inline constexpr float kOpponentChangeNoticeBackAfter = 1.3f;
inline constexpr float kChangeNoticeSeconds = 0.3f;
inline constexpr float kChangeButtonShrinkSeconds = 0.2f;
inline constexpr float kChangeButtonShrinkDelay = 0.1f;
inline constexpr float kChangedCopySeconds = 0.2f;
inline constexpr float kChangedCopyTurn = 300.0f;
inline constexpr engine::Color kOwnChangeColor{0.19607843f, 0.9254902f, 0.5294118f, 1.0f};
inline constexpr engine::Color kOpponentChangeColor{1.0f, 0.4862745f, 0.8039216f, 1.0f};

// Tower probe.
inline constexpr float kProbeStartAboveGround = 1.0f;
inline constexpr float kProbeStartX = -5.0f;
inline constexpr float kProbeHitStep = 0.1f;
inline constexpr float kProbeMissStep = 0.06f;
inline constexpr int kProbeMaxSteps = 4000;  // 400 m of tower: far past any real pile

// Drawn on the "Shadow" sorting layer while hanging.
inline constexpr int kShadowSortingOrder = -10;

// Texts by interface language.
std::string_view OwnTurnText(core::MRXLanguage language);
std::string_view OpponentTurnText(core::MRXLanguage language);
std::string_view SearchingText(core::MRXLanguage language);
inline constexpr std::string_view kConnectingText = "Connecting";

// Scene object helpers; each does nothing for an object that is gone.
void SetLabelText(const engine::ObjectRef& ref, std::string_view text);
void SetObjectActive(const engine::ObjectRef& ref, bool on);
engine::Vec2 PositionOf(const engine::ObjectRef& ref);

}  // namespace zt::match::detail
