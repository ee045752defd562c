// Inside the tween library: the state of one tween or sequence and the walk of its time
// through delay, loops and nested children. Game code never sees these types; it holds
// `Tween` and `TweenSequence` handles (engine/tween/tween.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"

namespace zt::engine {

class Component;
class GameObject;

namespace detail {

// Arithmetic on the value kinds a tween drives.
inline float Add(float a, float b) { return a + b; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Mul(float a, float s) { return a * s; }
inline Vec2 Mul(Vec2 a, float s) { return a * s; }
inline Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// The value a tween drives: it reads the start when the tween starts and writes the mix.
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  virtual void Capture(bool relative) = 0;
  // `eased` is the eased progress of the current loop; `cycles` counts whole loops to add
  // (only incremental loops add any).
  virtual void Apply(float eased, int cycles) = 0;
};

template <class T>
class ValueTrack final : public TweenTrack {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;
  // Turns the requested end into the end of the path once the start is known (the short
  // way round to an angle); the tween still lands on the requested value.
  using Resolver = std::function<T(T start, T end)>;

  ValueTrack(Getter get, Setter set, T end, Resolver resolve = {})
      : get_(std::move(get)), set_(std::move(set)), end_(end), resolve_(std::move(resolve)) {}

  void Capture(bool relative) override {
    start_ = get_();
    land_ = relative ? Add(start_, end_) : end_;
    end_ = relative || !resolve_ ? land_ : resolve_(start_, end_);
    change_ = Sub(end_, start_);
  }
  void Apply(float eased, int cycles) override {
    if (cycles != 0) {
      set_(Add(start_, Mul(change_, static_cast<float>(cycles) + eased)));
      return;
    }
    // Exact end points: a finished tween shows the value asked for, a rewound one its start.
    if (eased == 1.0f) set_(land_);
    else if (eased == 0.0f) set_(start_);
    else set_(Add(start_, Mul(change_, eased)));
  }

 private:
  Getter get_;
  Setter set_;
  T end_;
  Resolver resolve_;
  T land_{};
  T start_{};
  T change_{};
};

struct TweenCore;

// One entry of a sequence: a nested tween or a callback at a time of the sequence.
struct SequenceItem {
  float at = 0.0f;
  std::shared_ptr<TweenCore> tween;
  std::function<void()> callback;
  bool fired = false;  // callback already run in the current pass
};

struct TweenCore {
  // What the tween belongs to: dropped silently once the object is destroyed or the
  // owning component is gone.
  std::weak_ptr<GameObject> target;
  std::weak_ptr<Component> component;
  bool hasComponent = false;

  std::unique_ptr<TweenTrack> track;  // null for a sequence
  bool isSequence = false;
  std::vector<SequenceItem> items;    // sorted by `at`
  float lastAddedAt = 0.0f;           // where a Join goes

  float duration = 0.0f;  // one loop
  float delay = 0.0f;
  float delayLeft = 0.0f;
  int loops = 1;          // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool relative = false;
  bool autoKill = true;

  // Time state: `local` seconds into loop number `loop`.
  int loop = 0;
  float local = 0.0f;
  bool started = false;   // start values read
  bool playing = true;
  bool backwards = false;
  bool completed = false;
  bool killed = false;
  bool nested = false;    // driven by a sequence, not by the manager

  std::function<void()> onStart, onUpdate, onComplete;

  bool Alive() const;
  bool Targets(const GameObject& object) const;
  bool endless() const { return loops < 0 && duration > 0.0f; }
  // Length of all loops; for an endless tween, of one loop.
  float totalDuration() const;
  float position() const { return static_cast<float>(loop) * duration + local; }
};

// Moves the tween's time by `delta` seconds (negative: backwards), writing values and,
// unless `quiet` or moving backwards, running its callbacks.
void Walk(TweenCore& core, float delta, bool quiet);
// Runs a top-level tween for one frame of `dt`: delay, then its time.
void Step(TweenCore& core, float dt);
// Jumps to the end, running what lies on the way; endless tweens stay as they are.
void Complete(TweenCore& core);
// Back to the start without callbacks.
void Rewind(TweenCore& core);
// Marks every nested tween of `object` as killed; true when one was found.
bool KillNested(TweenCore& sequence, const GameObject& object);
// Whether a live nested tween of the sequence moves `object`.
bool HasNested(const TweenCore& sequence, const GameObject& object);

}  // namespace detail
}  // namespace zt::engine
