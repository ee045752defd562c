/*
 * Advances the clock of a tween or sequence and writes the resulting values. Step spends the delay
 * and passes the rest of the frame to Walk, which moves loop and local forward or backward. Render
 * then applies that position to the track or, for a sequence, calls GotoLocal, which walks the
 * children through the same path. Ending a tween here means setting killed; the manager erases it
 * later, so the walk rechecks the flag after a callback before it goes on.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine::detail {
namespace {

// Frame times add up with rounding; a tween this close to a boundary has reached it.
constexpr float kEps = 1e-5f;

void GotoLocal(TweenCore& seq, float t, bool forward, bool quiet);

// Writes the state of the current loop position into the target (or the children).
void Render(TweenCore& core, bool forward, bool quiet) {
  // Odd Yoyo loops are mirrored: with duration 2 and local 0.5, eff is 1.5, and a sequence's
  // children move the other way.
  const bool odd = core.loopType == LoopType::Yoyo && core.loop % 2 == 1;
  const float eff = odd ? core.duration - core.local : core.local;
  if (!core.track) {
    GotoLocal(core, eff, forward != odd, quiet);
    return;
  }
  // A callback of this frame may have destroyed the target since the walk began.
  if (!core.Alive()) {
    core.killed = true;
    return;
  }
  // A zero-length tween shows its end at once, or its start in an odd Yoyo loop, which also avoids
  // dividing by zero.
  const float progress = core.duration > 0.0f ? eff / core.duration : (odd ? 0.0f : 1.0f);
  const int cycles = core.loopType == LoopType::Incremental ? core.loop : 0;
  core.track->Apply(EaseValue(core.ease, progress), cycles);
}

// Puts every child of a sequence at sequence time `t`. Moving forward, children run in time
// order and callbacks fire once per pass; moving backward, children rewind in reverse order.
void GotoLocal(TweenCore& seq, float t, bool forward, bool quiet) {
  auto& items = seq.items;  // fixed once the sequence runs
  if (forward) {
    for (size_t i = 0; i < items.size() && !seq.killed; ++i) {
      SequenceItem& item = items[i];
      if (!item.tween) {
        if (!item.fired && t + kEps >= item.at) {
          item.fired = true;
          // An earlier step of this pass may have destroyed the owner.
          if (!seq.Alive()) {
            seq.killed = true;
            return;
          }
          if (!quiet && item.callback) {
            auto callback = item.callback;  // the callback may kill the sequence
            callback();
          }
        }
        continue;
      }
      TweenCore& child = *item.tween;
      const float rel = t - item.at;
      // A child whose time has not come stays unstarted, so its start value is read when the
      // sequence reaches it.
      if (child.killed || (rel + kEps < 0.0f && !child.started)) continue;
      // The child moves by the difference to its own position: with the item at 1.5, t = 2 and a 1
      // s child standing at 0.3, delta is 0.2.
      const float delta = std::clamp(rel, 0.0f, child.totalDuration()) - child.position();
      // An unstarted child is walked even by 0; otherwise a zero-length tween would be skipped.
      if (!child.started || delta != 0.0f) Walk(child, delta, quiet);
    }
    return;
  }
  // Reverse order matters when two children drive the same value: the earlier one writes last, so
  // its start value stands.
  for (size_t i = items.size(); i-- > 0;) {
    SequenceItem& item = items[i];
    if (!item.tween) {
      if (t + kEps < item.at) item.fired = false;
      continue;
    }
    TweenCore& child = *item.tween;
    if (child.killed || !child.started) continue;
    const float delta = std::clamp(t - item.at, 0.0f, child.totalDuration()) - child.position();
    if (delta < 0.0f) Walk(child, delta, true);
  }
}

// A restarting sequence puts its children back to their start values for the next loop.
void RestartChildren(TweenCore& seq) {
  GotoLocal(seq, 0.0f, false, true);
  // The move to time 0 leaves callbacks at time 0 marked as fired, so the marks are cleared here.
  for (auto& item : seq.items) item.fired = false;
}

void WalkForward(TweenCore& core, float delta, bool quiet) {
  if (core.completed) return;
  if (!core.started) {
    // Stays set through a rewind, so the start is captured once; a second Capture of a relative
    // tween would add the start again.
    core.started = true;
    if (core.track) {
      if (!core.Alive()) {
        core.killed = true;
        return;
      }
      core.track->Capture(core.relative);
    }
    if (!quiet && core.onStart) {
      // Runs a copy, as the callback may replace onStart through the tween's handle.
      auto onStart = core.onStart;
      onStart();
      if (core.killed) return;
    }
  }
  const float d = core.duration;
  // Endless loops of zero length would never use up the time, so they count as one.
  const int loops = core.loops < 0 && d <= 0.0f ? 1 : core.loops;
  float remaining = delta;
  for (;;) {
    // One step may cross several loops: with d = 1, local = 0.9 and delta = 0.25, room is 0.1, and
    // the next loop begins with the remaining 0.15.
    const float room = d - core.local;
    if (remaining + kEps < room) {
      core.local += remaining;
      Render(core, true, quiet);
      break;
    }
    remaining -= room;
    core.local = d;
    Render(core, true, quiet);
    if (core.killed) return;
    if (loops >= 0 && core.loop + 1 >= loops) {
      // loop and local stay at the end of the last loop, so a backward walk can set off from
      // there.
      core.completed = true;
      break;
    }
    ++core.loop;
    core.local = 0.0f;
    if (core.isSequence && core.loopType != LoopType::Yoyo) RestartChildren(core);
    if (remaining <= kEps && d > 0.0f) {
      Render(core, true, quiet);
      break;
    }
  }
  // onUpdate runs once per walk, however many loops were crossed, and before onComplete.
  if (core.killed || quiet) return;
  if (core.onUpdate) {
    auto onUpdate = core.onUpdate;
    onUpdate();
    if (core.killed) return;
  }
  if (core.completed && core.onComplete) {
    auto onComplete = core.onComplete;
    onComplete();
  }
}

void WalkBackward(TweenCore& core, float amount) {
  if (!core.started) return;
  core.completed = false;
  const float d = core.duration;
  float remaining = amount;
  for (;;) {
    if (remaining + kEps < core.local) {
      core.local -= remaining;
      Render(core, false, true);
      return;
    }
    remaining -= core.local;
    core.local = 0.0f;
    Render(core, false, true);
    // At the start of loop 0 the time left over is dropped.
    if (core.killed || core.loop == 0) return;
    --core.loop;
    core.local = d;
    // Entering the previous loop from its end: the children stand at their end values.
    if (core.isSequence && core.loopType != LoopType::Yoyo) GotoLocal(core, d, true, true);
    if (remaining <= kEps && d > 0.0f) {
      Render(core, false, true);
      return;
    }
  }
}

}  // namespace

bool TweenCore::Alive() const {
  auto go = target.lock();
  if (!go || go->destroyed()) return false;
  // An expired pointer alone can't tell a lost component from a tween that had none; hasComponent
  // does.
  return !hasComponent || !component.expired();
}

bool TweenCore::Targets(const GameObject& object) const {
  auto go = target.lock();
  return go.get() == &object;
}

float TweenCore::totalDuration() const {
  return loops < 0 ? duration : duration * static_cast<float>(loops);
}

void Walk(TweenCore& core, float delta, bool quiet) {
  if (core.killed) return;
  if (!core.Alive()) {
    core.killed = true;
    return;
  }
  if (delta >= 0.0f) WalkForward(core, delta, quiet);
  else WalkBackward(core, -delta);
}

void Step(TweenCore& core, float dt) {
  if (core.killed || !core.playing) return;
  if (!core.Alive()) {
    core.killed = true;
    return;
  }
  float step = dt;
  if (!core.backwards && core.delayLeft > 0.0f) {
    // The overshoot is played in the same frame: 0.010 s left and a dt of 0.016 s give a step of
    // 0.006 s.
    core.delayLeft -= step;
    if (core.delayLeft > kEps) return;
    step = std::max(0.0f, -core.delayLeft);
    core.delayLeft = 0.0f;
  }
  if (core.backwards) {
    Walk(core, -step, true);
    if (core.position() <= 0.0f) core.playing = false;  // rewound: waits at the start
    return;
  }
  Walk(core, step, false);
  // Checked after the callbacks: an onComplete that restarts the tween clears completed, and the
  // tween plays on.
  if (core.completed) {
    core.playing = false;
    if (core.autoKill) core.killed = true;
  }
}

void Complete(TweenCore& core) {
  if (core.killed || core.endless()) return;
  core.delayLeft = 0.0f;
  core.backwards = false;
  // A tween that has already completed is not walked again, so its onComplete does not run twice.
  Walk(core, std::max(0.0f, core.totalDuration() - core.position()), false);
  if (core.completed) {
    core.playing = false;
    if (core.autoKill && !core.nested) core.killed = true;
  }
}

void Rewind(TweenCore& core) {
  if (core.killed) return;
  if (core.started) Walk(core, -core.position(), true);
  core.delayLeft = core.delay;
  core.completed = false;
}

bool KillNested(TweenCore& sequence, const GameObject& object) {
  bool found = false;
  for (auto& item : sequence.items) {
    if (!item.tween || item.tween->killed) continue;
    if (item.tween->Targets(object)) {
      item.tween->killed = true;
      found = true;
    } else if (item.tween->isSequence) {
      // The recursive call stands first, so an earlier hit does not cut the search short.
      found = KillNested(*item.tween, object) || found;
    }
  }
  return found;
}

bool HasNested(const TweenCore& sequence, const GameObject& object) {
  return std::any_of(sequence.items.begin(), sequence.items.end(), [&](const SequenceItem& item) {
    return item.tween && !item.tween->killed &&
           ((item.tween->Targets(object) && item.tween->Alive()) || HasNested(*item.tween, object));
  });
}

}  // namespace zt::engine::detail
