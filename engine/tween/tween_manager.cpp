/*
 * Creates tweens and sequences, keeps them in one list and steps them once per Update. A factory
 * method wraps a getter and setter in a track and registers a core, and the caller receives a weak
 * handle to it. Nothing moves before an Update reaches the core, which leaves time to chain
 * options or to place the tween in a sequence. Kill calls merely mark cores; Update erases the
 * marked ones, and the nested ones that a sequence now holds, after its loop.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace zt::engine {
namespace {

// The signed turn from `from` to `to`, within -180..180.
float DeltaAngle(float from, float to) {
  // fmod keeps the sign and stays within one turn, so a single correction is enough: from 350 to
  // 10 gives -340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// T is named at the call because it cannot be deduced from a lambda passed as a std::function.
template <class T>
std::unique_ptr<detail::TweenTrack> Track(std::function<T()> get, std::function<void(T)> set, T end,
                                          typename detail::ValueTrack<T>::Resolver resolve = {}) {
  return std::make_unique<detail::ValueTrack<T>>(std::move(get), std::move(set), end, std::move(resolve));
}

// Tracks of one axis of a position, world or local.
std::unique_ptr<detail::TweenTrack> AxisTrack(Transform* t, bool local, int axis, float end) {
  auto read = [t, local] { return local ? t->localPosition() : t->position(); };
  auto write = [t, local](Vec2 p) { local ? t->SetLocalPosition(p) : t->SetPosition(p); };
  return Track<float>([read, axis] { return axis == 0 ? read().x : read().y; },
                      [read, write, axis](float v) {
                        // The position is read afresh at each write and one axis replaced, so a
                        // MoveX and a MoveY can run on the same object together.
                        Vec2 p = read();
                        (axis == 0 ? p.x : p.y) = v;
                        write(p);
                      },
                      end);
}

// Colour and alpha of anything drawn with a `color` field.
template <class Drawn>
std::unique_ptr<detail::TweenTrack> ColorTrack(Drawn* d, Color end) {
  return Track<Color>([d] { return d->color; }, [d](Color c) { d->color = c; }, end);
}
template <class Drawn>
std::unique_ptr<detail::TweenTrack> AlphaTrack(Drawn* d, float end) {
  // Writes alpha alone, so changes made to the other colour channels during a fade are kept.
  return Track<float>([d] { return d->color.a; }, [d](float a) { d->color.a = a; }, end);
}

}  // namespace

GameObject& TweenManager::OwnerObject(Component& owner) { return owner.gameObject(); }

// The list holds the owning pointer until Update erases the core. Passing a component ties the
// tween to it as well as to its object.
std::shared_ptr<detail::TweenCore> TweenManager::NewCore(GameObject& target, Component* component) {
  auto core = std::make_shared<detail::TweenCore>();
  core->target = target.weak();
  if (component) {
    core->component = component->weak_from_this();
    core->hasComponent = true;
  }
  tweens_.push_back(core);
  return core;
}

Tween TweenManager::Add(GameObject& target, Component* component, std::unique_ptr<detail::TweenTrack> track,
                        float duration) {
  auto core = NewCore(target, component);
  core->track = std::move(track);
  // A negative duration becomes 0, and such a tween reaches its end value in its first step after
  // the delay.
  core->duration = std::max(0.0f, duration);
  return Tween(core);
}

// The lambdas hold raw pointers: a tween checks that its target still lives before every
// read and write, and is dropped once it does not.

Tween TweenManager::Move(GameObject& target, Vec2 to, float duration) {
  Transform* t = &target.transform();
  return Add(target, nullptr, Track<Vec2>([t] { return t->position(); }, [t](Vec2 v) { t->SetPosition(v); }, to),
             duration);
}

Tween TweenManager::MoveX(GameObject& target, float x, float duration) {
  // The flag false selects world space, and axis 0 is x.
  return Add(target, nullptr, AxisTrack(&target.transform(), false, 0, x), duration);
}

Tween TweenManager::MoveY(GameObject& target, float y, float duration) {
  return Add(target, nullptr, AxisTrack(&target.transform(), false, 1, y), duration);
}

Tween TweenManager::MoveLocal(GameObject& target, Vec2 to, float duration) {
  Transform* t = &target.transform();
  return Add(target, nullptr,
             Track<Vec2>([t] { return t->localPosition(); }, [t](Vec2 v) { t->SetLocalPosition(v); }, to), duration);
}

Tween TweenManager::MoveLocalX(GameObject& target, float x, float duration) {
  // The flag true selects local space, so the motion is relative to the parent.
  return Add(target, nullptr, AxisTrack(&target.transform(), true, 0, x), duration);
}

Tween TweenManager::MoveLocalY(GameObject& target, float y, float duration) {
  return Add(target, nullptr, AxisTrack(&target.transform(), true, 1, y), duration);
}

Tween TweenManager::Scale(GameObject& target, Vec2 to, float duration) {
  Transform* t = &target.transform();
  return Add(target, nullptr,
             Track<Vec2>([t] { return t->localScale(); }, [t](Vec2 v) { t->SetLocalScale(v); }, to), duration);
}

Tween TweenManager::Scale(GameObject& target, float uniform, float duration) {
  // Both axes get the same end value, but each starts from its own current scale.
  return Scale(target, Vec2{uniform, uniform}, duration);
}

// The resolver picks the short way round: from 350 to 10 the path runs up to 370, and the last
// write sets the requested 10.
Tween TweenManager::Rotate(GameObject& target, float degrees, float duration) {
  Transform* t = &target.transform();
  return Add(target, nullptr,
             Track<float>([t] { return t->rotation(); }, [t](float v) { t->SetRotation(v); }, degrees,
                          [](float start, float end) { return start + DeltaAngle(start, end); }),
             duration);
}

Tween TweenManager::RotateBy(GameObject& target, float degrees, float duration) {
  // A relative end skips the resolver, so turns beyond 180 degrees are kept: 720 makes two full
  // turns.
  return Rotate(target, degrees, duration).SetRelative();
}

Tween TweenManager::ColorTo(Graphic& graphic, Color to, float duration) {
  // The graphic is passed as the component too, so the tween is dropped when the graphic goes,
  // even if its object lives on.
  return Add(graphic.gameObject(), &graphic, ColorTrack(&graphic, to), duration);
}

Tween TweenManager::ColorTo(SpriteRenderer& sprite, Color to, float duration) {
  return Add(sprite.gameObject(), &sprite, ColorTrack(&sprite, to), duration);
}

// Needs its own getter and setter, because the tweened field is backgroundColor and not color.
Tween TweenManager::ColorTo(Camera& camera, Color background, float duration) {
  Camera* c = &camera;
  return Add(camera.gameObject(), c,
             Track<Color>([c] { return c->backgroundColor; }, [c](Color v) { c->backgroundColor = v; }, background),
             duration);
}

Tween TweenManager::Fade(Graphic& graphic, float alpha, float duration) {
  return Add(graphic.gameObject(), &graphic, AlphaTrack(&graphic, alpha), duration);
}

Tween TweenManager::Fade(SpriteRenderer& sprite, float alpha, float duration) {
  return Add(sprite.gameObject(), &sprite, AlphaTrack(&sprite, alpha), duration);
}

// The core has no track and a duration of 0 until entries are added; a sequence left empty
// completes in its first step. The owner decides its lifetime, while the children may target other
// objects.
TweenSequence TweenManager::Sequence(GameObject& owner) {
  auto core = NewCore(owner, nullptr);
  core->isSequence = true;
  return TweenSequence(core);
}

TweenSequence TweenManager::Sequence(Component& owner) {
  // Tied to the component as well, so the whole sequence is dropped once that component is gone.
  auto core = NewCore(owner.gameObject(), &owner);
  core->isSequence = true;
  return TweenSequence(core);
}

// Returns the number of top-level entries hit: a sequence with three nested tweens on the target
// counts once. Those nested tweens stop where they are, even with complete set, and the rest of
// their sequence plays on.
int TweenManager::KillTweens(GameObject& target, bool complete) {
  int hit = 0;
  // By index: completing runs callbacks, which may start tweens.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // A shared copy, since a callback may grow the list and move its elements.
    auto core = tweens_[i];
    // Nested tweens are reached through the sequence that holds them.
    if (core->killed || core->nested) continue;
    if (core->Targets(target)) {
      if (complete) detail::Complete(*core);
      core->killed = true;
      ++hit;
    } else if (core->isSequence && detail::KillNested(*core, target)) {
      ++hit;
    }
  }
  return hit;
}

void TweenManager::KillAll() {
  // Marking leaves the list intact, so a callback may call this while Update is walking it. No
  // completion callbacks run.
  for (auto& core : tweens_) core->killed = true;
}

// Paused, delayed and finished but kept tweens count too, as does a sequence owned by the target.
bool TweenManager::IsTweening(const GameObject& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& core) {
    if (core->killed || core->nested || !core->Alive()) return false;
    return core->Targets(target) || (core->isSequence && detail::HasNested(*core, target));
  });
}

// A sequence counts as one, whatever it holds.
size_t TweenManager::activeCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) { return !core->killed && !core->nested; }));
}

void TweenManager::Update(float dt) {
  // Tweens added meanwhile (by callbacks) wait for the next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    auto core = tweens_[i];  // a callback may grow the list
    // An earlier callback in this frame may have put the tween into a sequence, which now drives
    // it.
    if (!core->nested) detail::Step(*core, dt);
  }
  // Erasing waits until the loop is done, so the indices above stay valid.
  std::erase_if(tweens_, [](const auto& core) { return core->killed || core->nested; });
}

}  // namespace zt::engine
