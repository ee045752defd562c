// Runs the tweens of a runtime, once a frame after the scheduler. Every tween belongs to an
// object (its target, or the owner given for a sequence or a generic tween) and is dropped
// silently, without callbacks, once that object is destroyed, which includes its scene
// unloading. Tweens started from a callback begin in the next frame.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/tween/tween.h"

namespace zt::engine {

class Camera;
class Component;
class GameObject;
class Graphic;
class SpriteRenderer;

class TweenManager {
 public:
  // Transform, world space. The start value is read when the tween starts.
  Tween Move(GameObject& target, Vec2 to, float duration);
  Tween MoveX(GameObject& target, float x, float duration);
  Tween MoveY(GameObject& target, float y, float duration);
  // Transform, relative to the parent.
  Tween MoveLocal(GameObject& target, Vec2 to, float duration);
  Tween MoveLocalX(GameObject& target, float x, float duration);
  Tween MoveLocalY(GameObject& target, float y, float duration);
  Tween Scale(GameObject& target, Vec2 to, float duration);
  Tween Scale(GameObject& target, float uniform, float duration);
  // Z rotation in degrees: to an angle the short way round; with SetRelative, by the angle
  // given, whole turns included.
  Tween Rotate(GameObject& target, float degrees, float duration);
  // Shorthand for Rotate(...).SetRelative().
  Tween RotateBy(GameObject& target, float degrees, float duration);

  // Colour and alpha of a drawn element.
  Tween ColorTo(Graphic& graphic, Color to, float duration);
  Tween ColorTo(SpriteRenderer& sprite, Color to, float duration);
  Tween ColorTo(Camera& camera, Color background, float duration);
  Tween Fade(Graphic& graphic, float alpha, float duration);
  Tween Fade(SpriteRenderer& sprite, float alpha, float duration);

  // Any float, Vec2 or Color reached through a getter and a setter; the tween belongs to
  // `owner` and stops with it.
  template <class T>
  Tween To(Component& owner, std::type_identity_t<std::function<T()>> get,
           std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    return Add(OwnerObject(owner), &owner,
               std::make_unique<detail::ValueTrack<T>>(std::move(get), std::move(set), end), duration);
  }
  template <class T>
  Tween To(GameObject& owner, std::type_identity_t<std::function<T()>> get,
           std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    return Add(owner, nullptr, std::make_unique<detail::ValueTrack<T>>(std::move(get), std::move(set), end),
               duration);
  }

  // An empty sequence owned by an object (or a component): build it, it starts next frame.
  TweenSequence Sequence(GameObject& owner);
  TweenSequence Sequence(Component& owner);

  // Kills every tween of `target`, and its parts of running sequences; with `complete`, the
  // tweens of its own jump to their end values first. Returns how many were hit.
  int KillTweens(GameObject& target, bool complete = false);
  void KillAll();
  // Whether a tween, or a part of a running sequence, moves `target`.
  bool IsTweening(const GameObject& target) const;
  // Tweens still held by the manager (running, delayed, paused, or finished and kept).
  size_t activeCount() const;

  void Update(float dt);

 private:
  static GameObject& OwnerObject(Component& owner);
  Tween Add(GameObject& target, Component* component, std::unique_ptr<detail::TweenTrack> track, float duration);
  std::shared_ptr<detail::TweenCore> NewCore(GameObject& target, Component* component);

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace zt::engine
