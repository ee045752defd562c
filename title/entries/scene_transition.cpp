/*
 * Covers the screen with a transparent image on its own canvas, fades it to opaque and loads the
 * target scene once the fade completes. The performing_ flag is set on the first call and not
 * cleared again, so one component starts one transition.
 */
#include "title/entries/scene_transition.h"

#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace zt::title {

namespace {
constexpr int kAboveEverything = 1000;
}

void SceneTransition::PerformTransition() {
  if (performing_) return;
  performing_ = true;
  engine::Runtime& rt = runtime();
  // A canvas of its own in screen pixels, above every other.
  engine::GameObject& fade = rt.CreateObject(std::string(kFadeObject));
  fade.AddComponent<engine::Canvas>()->sortingOrder = kAboveEverything;
  engine::GameObject& cover = rt.CreateObject("SceneFadeCover", &fade.transform());
  cover.transform().SetLocalPosition(rt.screenSize() * 0.5f);
  auto* image = cover.AddComponent<engine::Image>();
  image->size = rt.screenSize();
  image->color = fadeColor;
  // Starts clear whatever alpha fadeColor carries; the tween raises it to 1.
  image->color.a = 0.0f;
  // Copied so that the callback holds its own name and does not reach back into this component
  // when the fade ends.
  const std::string target = scene;
  rt.tweens().Fade(*image, 1.0f, kFadeSeconds).SetEase(engine::Ease::Linear).OnComplete([&rt, target] {
    rt.LoadScene(target);
  });
}

}  // namespace zt::title
