/*
 * Sets the match camera's zoom and moves it with the tower. Awake looks up the scene objects,
 * Start applies the zoom, and CheckCameraPos compares the tower top with the marker's world height
 * and tweens the camera up by the excess. The rise tween and its target are kept between calls, so
 * a later check or the end move can replace the rise.
 */
#include "match/stage/camera_controller.h"

#include "core/config/qz_common_action.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "match/stage/camera_zoom.h"
#include "match/stage/match_stage.h"
#include "match/stage/stage_layout.h"

namespace zt::match {

namespace {

constexpr float kTowerTopMargin = 0.7f;
constexpr float kRiseDuration = 0.4f;
constexpr float kEndMoveY = 0.5f;
constexpr float kEndMoveDuration = 2.0f;
constexpr float kLoseColorDuration = 1.5f;
constexpr engine::Color kLoseColor{0.19215687f, 0.60784316f, 0.7647059f, 1.0f};

}  // namespace

void CameraController::Awake() {
  engine::Runtime& rt = runtime();
  if (engine::GameObject* gen = rt.FindIncludingInactive(stage_names::kAnimalGenerator)) animalGenerator = gen->weak();
  const bool tablet = core::QZCommonAction::Instance(rt).isTablet();
  const std::string_view marker = tablet ? stage_names::kMaxEmergePosTablet : stage_names::kMaxEmergePos;
  if (engine::GameObject* m = rt.FindIncludingInactive(marker)) {
    maxEmergePosObject = m->weak();
  } else {
    rt.log().Warning("camera: no marker object " + std::string(marker));
  }
}

void CameraController::Start() {
  if (auto* camera = gameObject().GetComponent<engine::Camera>())
    camera->orthographicSize = StartOrthographicSize(runtime(), stage_layout::kEditorOrthographicSize);
}

void CameraController::CheckCameraPos() {
  const bool placed = tower_.anyAnimalPlaced && tower_.anyAnimalPlaced();
  CheckCameraPos(placed, tower_.towerHeight);
}

void CameraController::CheckCameraPos(bool anyAnimalPlaced, const std::function<float()>& towerHeightProbe) {
  // The probe is tested as well because calling an empty std::function throws.
  if (!anyAnimalPlaced || !towerHeightProbe) return;
  auto* camera = gameObject().GetComponent<engine::Camera>();
  auto marker = maxEmergePosObject.lock();
  if (!camera || !marker) return;

  // With the camera at y = 1, a tower top at 3.0 and the marker at world y 3.2, a is 3.7 and the
  // target is 1 + 0.5 = 1.5.
  const float a = towerHeightProbe() + kTowerTopMargin;
  // The marker is an interface element: its position is already in screen pixels.
  const engine::Vec2 markerScreen = marker->transform().position();
  const float cameraY = transform().position().y;
  const float markerWorldY = camera->ScreenToWorldPoint(markerScreen).y;
  if (a <= markerWorldY) return;

  // Tweening to an absolute target keeps two checks in quick succession (own hang and the
  // opponent's request) from adding up; a rise under way is only ever extended.
  const float target = cameraY + (a - markerWorldY);
  // The marker's world height rises with the camera, so an unchanged tower gives the same target
  // halfway: at y = 1.2 the marker is at 3.4, and 1.2 + 0.3 is again 1.5.
  if (rising_.IsActive() && target <= riseTargetY_) return;
  riseTargetY_ = target;
  rising_.Kill();
  rising_ = runtime().tweens().MoveY(gameObject(), riseTargetY_, kRiseDuration);
}

void CameraController::CameraEndMove() {
  if (transform().position().y == 0.0f) return;
  // A rise still running would go on setting y against the end move.
  rising_.Kill();
  runtime().tweens().MoveY(gameObject(), kEndMoveY, kEndMoveDuration).SetEase(engine::Ease::Linear);
}

void CameraController::ChangeToLoseColor() {
  if (auto* camera = gameObject().GetComponent<engine::Camera>())
    runtime().tweens().ColorTo(*camera, kLoseColor, kLoseColorDuration);
}

}  // namespace zt::match
