// Handles to running tweens and sequences. A handle is a weak reference: once its tween has
// finished or been dropped, every call on it does nothing, so game code may keep one in a
// field and call `Kill()` on it at any time.
//   rt.tweens().Move(go, {0, 3}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] {...});
// Options belong before the tween starts (delay, relative mode); the others may change later.
// A tween placed in a sequence is driven by it: its own playback controls do nothing then.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/tween_core.h"

namespace zt::engine {

class TweenSequence;
class TweenManager;

template <class Self>
class TweenControls {
 public:
  TweenControls() = default;

  Self& SetEase(Ease ease) {
    if (auto c = Lock()) c->ease = ease;
    return self();
  }
  // Seconds before the start; the start values are read when it has passed.
  Self& SetDelay(float seconds) {
    if (auto c = Lock(); c && !c->started) c->delay = c->delayLeft = seconds > 0.0f ? seconds : 0.0f;
    return self();
  }
  // `loops` -1 runs endlessly; 0 counts as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (auto c = Lock()) {
      c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      c->loopType = type;
    }
    return self();
  }
  // The end value given is an offset from the start value.
  Self& SetRelative(bool relative = true) {
    if (auto c = Lock(); c && !c->started) c->relative = relative;
    return self();
  }
  // Keeps a finished tween, so that it can be played backwards or restarted.
  Self& SetAutoKill(bool autoKill) {
    if (auto c = Lock()) c->autoKill = autoKill;
    return self();
  }
  Self& OnStart(std::function<void()> fn) {
    if (auto c = Lock()) c->onStart = std::move(fn);
    return self();
  }
  Self& OnUpdate(std::function<void()> fn) {
    if (auto c = Lock()) c->onUpdate = std::move(fn);
    return self();
  }
  // Runs once the last loop has ended; never for a tween that was killed or dropped.
  Self& OnComplete(std::function<void()> fn) {
    if (auto c = Lock()) c->onComplete = std::move(fn);
    return self();
  }

  void Pause() {
    if (auto c = Control()) c->playing = false;
  }
  void Play() {
    if (auto c = Control(); c && !(c->completed && !c->backwards)) c->playing = true;
  }
  void PlayForward() {
    if (auto c = Control(); c && !c->completed) {
      c->backwards = false;
      c->playing = true;
    }
  }
  void PlayBackwards() {
    if (auto c = Control()) {
      c->backwards = true;
      c->playing = c->started;
    }
  }
  // Back to the start values and plays again, with the delay.
  void Restart() {
    if (auto c = Control()) {
      detail::Rewind(*c);
      c->backwards = false;
      c->playing = true;
    }
  }
  // Back to the start values, paused.
  void Rewind() {
    if (auto c = Control()) {
      detail::Rewind(*c);
      c->playing = false;
    }
  }
  // Jumps to the end value and runs the completion callback; endless tweens ignore it.
  void Complete() {
    if (auto c = Control()) detail::Complete(*c);
  }
  // Stops the tween where it is; with `complete`, at its end value with its callback first.
  void Kill(bool complete = false) {
    auto c = Lock();
    if (!c) return;
    if (complete && !c->nested) detail::Complete(*c);
    c->killed = true;
  }

  // Still known to the manager (running, paused, delayed, or finished and kept).
  bool IsActive() const { return Lock() != nullptr; }
  bool IsPlaying() const {
    auto c = Lock();
    return c && c->playing && !c->completed;
  }
  bool IsComplete() const {
    auto c = Lock();
    return c && c->completed;
  }
  // Seconds played since the delay, over all loops.
  float Elapsed() const {
    auto c = Lock();
    return c ? c->position() : 0.0f;
  }
  // One loop's length, or all loops' (an endless tween reports one loop).
  float Duration(bool includeLoops = true) const {
    auto c = Lock();
    return !c ? 0.0f : (includeLoops ? c->totalDuration() : c->duration);
  }

 protected:
  explicit TweenControls(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  std::shared_ptr<detail::TweenCore> Lock() const {
    auto c = core_.lock();
    return c && !c->killed ? c : nullptr;
  }
  // Playback controls belong to whoever drives the tween: not to a nested one.
  std::shared_ptr<detail::TweenCore> Control() const {
    auto c = Lock();
    return c && !c->nested ? c : nullptr;
  }

  std::weak_ptr<detail::TweenCore> core_;

 private:
  friend class TweenSequence;
  friend class TweenManager;
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;

 private:
  friend class TweenManager;
  friend class TweenSequence;
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}
};

// Tweens and callbacks laid out on one timeline. Build it right away: a sequence that has
// started refuses new entries, and so does a tween that already runs or sits in a sequence.
class TweenSequence : public TweenControls<TweenSequence> {
 public:
  TweenSequence() = default;

  // At the end of the timeline.
  TweenSequence& Append(const Tween& tween) { return Add(tween.core_, Place::Append, 0.0f); }
  TweenSequence& Append(const TweenSequence& sequence) { return Add(sequence.core_, Place::Append, 0.0f); }
  // At the same time as the entry added last.
  TweenSequence& Join(const Tween& tween) { return Add(tween.core_, Place::Join, 0.0f); }
  TweenSequence& Join(const TweenSequence& sequence) { return Add(sequence.core_, Place::Join, 0.0f); }
  // At `at` seconds of the timeline.
  TweenSequence& Insert(float at, const Tween& tween) { return Add(tween.core_, Place::Insert, at); }
  // Before everything; the rest moves later.
  TweenSequence& Prepend(const Tween& tween) { return Add(tween.core_, Place::Prepend, 0.0f); }
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& PrependInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);
  TweenSequence& InsertCallback(float at, std::function<void()> callback);

 private:
  friend class TweenManager;
  enum class Place { Append, Join, Insert, Prepend };
  explicit TweenSequence(std::weak_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}
  TweenSequence& Add(const std::weak_ptr<detail::TweenCore>& child, Place place, float at);
  // The sequence if it may still be built; logs why not otherwise.
  std::shared_ptr<detail::TweenCore> Buildable(const char* what) const;
};

}  // namespace zt::engine
