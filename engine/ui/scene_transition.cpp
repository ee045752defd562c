/*
 * Covers the screen with a transparent image, fades it in, then loads the target scene. The
 * tween's completion triggers the load, so PerformTransition returns before the scene changes.
 */
#include "engine/ui/scene_transition.h"

#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace zt::engine {

namespace {
// Equals kOverlayOrder, so BringToFront, capped at 999, stays beneath the fade.
constexpr int kAboveEverything = 1000;
}

void SceneTransition::PerformTransition() {
  if (performing_) return;
  performing_ = true;
  Runtime& rt = runtime();
  // A canvas of its own in screen pixels, above every other.
  GameObject& fade = rt.CreateObject(std::string(kFadeObject));
  fade.AddComponent<Canvas>()->sortingOrder = kAboveEverything;
  GameObject& cover = rt.CreateObject("SceneFadeCover", &fade.transform());
  cover.transform().SetLocalPosition(rt.screenSize() * 0.5f);
  auto* image = cover.AddComponent<Image>();
  image->size = rt.screenSize();
  image->color = fadeColor;
  image->color.a = 0.0f;
  // Copied so the callback does not read this component when the fade ends.
  const std::string target = scene;
  rt.tweens().Fade(*image, 1.0f, kFadeSeconds).SetEase(Ease::Linear).OnComplete([&rt, target] {
    rt.LoadScene(target);
  });
}

}  // namespace zt::engine
