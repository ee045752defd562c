/*
 * Shows and hides a pop-up by animating two separately referenced objects, a dimmed background and
 * a contents panel. Both ways of opening play a haptic, bring the object to the front and fade the
 * background in; they differ in whether the panel grows or appears at full size. Closing hides the
 * background at once while the panel shrinks. Each step kills the target's running tweens first,
 * so quick reopening or closing starts cleanly.
 */
#include "core/ui/qz_pop_up.h"

#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"

namespace zt::core {

namespace {

// A reference can still lock after its object was destroyed, so both are checked; callers skip a
// null part.
engine::GameObject* Live(const engine::ObjectRef& ref) {
  auto go = ref.lock();
  return go && !go->destroyed() ? go.get() : nullptr;
}

}  // namespace

void QZPopUp::Haptic(platform::HapticKind kind) {
  // Pop-ups ask only the player's switch: the plugin itself does nothing off iPhone.
  engine::Runtime& rt = runtime();
  if (keys::Read(StoresOf(rt), keys::isUseHaptic) == 1) HapticsOf(rt).Trigger(kind);
}

void QZPopUp::ShowBackground() {
  engine::GameObject* background = Live(backgroundPanel);
  if (!background) return;
  background->SetActive(true);
  auto* graphic = background->GetComponent<engine::Graphic>();
  if (!graphic) return;
  // Negative means not captured yet. The scene's alpha, say 0.6, is taken once before the zeroing
  // below; rereading it after an interrupted fade would keep a dimmer value.
  if (backgroundAlpha_ < 0.0f) backgroundAlpha_ = graphic->color.a;
  engine::TweenManager& tweens = runtime().tweens();
  tweens.KillTweens(*background);
  graphic->color.a = 0.0f;
  tweens.Fade(*graphic, backgroundAlpha_, backgroundFadeDuration).SetEase(engine::Ease::Linear);
}

void QZPopUp::PopUp(float scale, float duration) {
  Haptic(platform::HapticKind::SelectionChange);
  engine::BringToFront(gameObject());
  ShowBackground();
  engine::GameObject* panel = Live(contents);
  if (!panel) {
    runtime().log().Debug("QZPopUp: \"" + gameObject().name() + "\" has no contents");
    return;
  }
  engine::TweenManager& tweens = runtime().tweens();
  tweens.KillTweens(*panel);  // a close still running must not shrink the panel again
  panel->SetActive(true);
  panel->transform().SetLocalScale({0.0f, 0.0f});
  tweens.Scale(*panel, scale, duration).SetEase(engine::Ease::Linear);
}

void QZPopUp::ShowNoPopUp() {
  Haptic(platform::HapticKind::SelectionChange);
  engine::BringToFront(gameObject());
  ShowBackground();
  if (engine::GameObject* panel = Live(contents)) {
    runtime().tweens().KillTweens(*panel);
    panel->SetActive(true);
    // Close leaves the panel at scale 0, so full size must be set again.
    panel->transform().SetLocalScale({1.0f, 1.0f});
  }
}

void QZPopUp::Close() {
  Haptic(platform::HapticKind::LightImpact);
  if (engine::GameObject* background = Live(backgroundPanel)) {
    runtime().tweens().KillTweens(*background);
    background->SetActive(false);
  }
  if (engine::GameObject* panel = Live(contents)) {
    engine::TweenManager& tweens = runtime().tweens();
    tweens.KillTweens(*panel);
    tweens.Scale(*panel, 0.0f, kCloseDuration).SetEase(engine::Ease::Linear);
  }
}

}  // namespace zt::core
