/*
 * Keeps timers and step-by-step sequences and moves both forward in Update, timers first. Each
 * entry holds a weak pointer to its owner, tested before its work runs, and a raw pointer used as
 * a key for comparing owners. Cancelling a timer sets a flag shared by its copies, while stopping
 * a sequence only marks it; Update sweeps out marked sequences at its end.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine {

Sequence& Sequence::Wait(float seconds) {
  steps_.push_back({Kind::Seconds, seconds, {}, {}});
  return *this;
}
Sequence& Sequence::WaitFrame() {
  steps_.push_back({Kind::Frame, 0.0f, {}, {}});
  return *this;
}
Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
  steps_.push_back({Kind::Until, 0.0f, std::move(condition), {}});
  return *this;
}
Sequence& Sequence::Do(std::function<void()> action) {
  steps_.push_back({Kind::Action, 0.0f, {}, std::move(action)});
  return *this;
}

bool Scheduler::OwnerAlive(const std::weak_ptr<Component>& owner) {
  auto c = owner.lock();
  // An owner counts as dead as soon as Destroy marks its object, before it is freed. A disabled
  // owner still counts as alive.
  return c && !c->gameObject().destroyed();
}

void Scheduler::After(Component& owner, float seconds, std::function<void()> action) {
  // The empty name keeps CancelNamed from matching this timer, even when it cancels everything
  // named.
  timers_.push_back({owner.weak_from_this(), &owner, {}, seconds, 0.0f, std::move(action)});
}

// The first call comes after delay, later ones every rate seconds: delay 1 and rate 2 give calls
// at about 1, 3 and 5 seconds.
void Scheduler::InvokeNamed(Component& owner, std::string name, float delay, float rate) {
  // The action holds a raw pointer, which relies on Update testing the owner right before running
  // it.
  Component* self = &owner;
  const std::string op = name;
  timers_.push_back({owner.weak_from_this(), &owner, std::move(name), delay, rate,
                     [self, op] { self->CallOperation(op); }});
}

// A null name cancels all named timers of the owner.
void Scheduler::CancelNamed(const Component& owner, const std::string* name) {
  auto matches = [&](const Timer& t) {
    return t.ownerKey == &owner && !t.name.empty() && (name == nullptr || t.name == *name);
  };
  // A timer already taken out as due this frame is reached through its flag.
  for (const Timer& t : dueNow_)
    if (matches(t)) *t.cancelled = true;
  std::erase_if(timers_, [&](const Timer& t) {
    if (matches(t)) *t.cancelled = true;
    return matches(t);
  });
}

// Looks only at waiting timers, so a one-shot already taken out as due no longer counts, even
// while its action runs.
bool Scheduler::IsInvoking(const Component& owner, const std::string& name) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.ownerKey == &owner && t.name == name && OwnerAlive(t.owner); });
}

Sequence& Scheduler::Start(Component& owner, SequenceId* id) {
  auto r = std::make_unique<Running>();
  r->id = nextId_++;
  r->owner = owner.weak_from_this();
  r->ownerKey = &owner;
  // Held on the heap so that the returned reference stays valid when sequences_ grows.
  r->sequence = std::make_unique<Sequence>();
  if (id) *id = r->id;
  Sequence& seq = *r->sequence;
  sequences_.push_back(std::move(r));
  return seq;
}

// Stopping only marks: a sequence may stop itself, or another, from inside its own step.
void Scheduler::Stop(SequenceId id) {
  for (auto& r : sequences_)
    if (r->id == id) r->cancelled = true;
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& r : sequences_)
    if (r->ownerKey == &owner) r->cancelled = true;
}

bool Scheduler::Advance(Running& r, float dt) {
  auto& steps = r.sequence->steps_;
  float budget = dt;
  while (r.step < steps.size()) {
    // Tested before every step, because the action just run may have stopped this sequence or
    // destroyed its owner.
    if (r.cancelled || !OwnerAlive(r.owner)) return true;
    auto& s = steps[r.step];
    switch (s.kind) {
      case Sequence::Kind::Action:
        s.action();
        ++r.step;
        continue;
      case Sequence::Kind::Seconds:
        r.waited += budget;
        // One update's time is spent on a single wait, and any excess is lost. Two waits of 0.05 s
        // at 0.02 s per frame take three updates each, six in all, not five.
        budget = 0.0f;
        if (r.waited + 1e-6f < s.seconds) return false;
        r.waited = 0.0f;
        ++r.step;
        continue;
      case Sequence::Kind::Frame:
        // Armed this frame, passes on the next update.
        if (!r.frameWaitArmed) {
          r.frameWaitArmed = true;
          return false;
        }
        r.frameWaitArmed = false;
        ++r.step;
        continue;
      case Sequence::Kind::Until:
        // Polled once per update until true; the following steps then run in the same update.
        if (!s.condition()) return false;
        ++r.step;
        continue;
    }
  }
  return true;
}

void Scheduler::Update(float dt) {
  // Timers: collect those due, then run them, so an action may schedule more work safely.
  dueNow_.clear();
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (!OwnerAlive(it->owner)) {
      it = timers_.erase(it);
      continue;
    }
    it->remaining -= dt;
    if (it->remaining <= 1e-6f) {
      // The copy shares its cancelled flag with the repeating original, so one cancel reaches
      // both.
      dueNow_.push_back(*it);
      if (it->rate > 0.0f) {
        // Adding to the overshoot keeps the rhythm: at -0.02 with rate 0.1 the next call is due in
        // 0.08. A timer fires at most once per update, even when its rate is shorter than the
        // frame.
        it->remaining += it->rate;
        ++it;
      } else {
        it = timers_.erase(it);
      }
      continue;
    }
    ++it;
  }
  // A copy: an action may run Update's callers again (a nested scene load) and refill the list.
  const auto due = dueNow_;
  for (const Timer& d : due)
    if (!*d.cancelled && OwnerAlive(d.owner)) d.action();
  dueNow_.clear();

  // Sequences started during this loop wait for the next update.
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& r = *sequences_[i];
    if (!r.cancelled && Advance(r, dt)) r.cancelled = true;
  }
  std::erase_if(sequences_, [](const auto& r) { return r->cancelled || !OwnerAlive(r->owner); });
}

}  // namespace zt::engine
