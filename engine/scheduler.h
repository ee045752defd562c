// Deferred work of a runtime: timed calls of a component's named operations, one-shot
// delayed actions, and delayed sequences that wait for seconds, a frame or a condition.
// Every entry belongs to a component and is dropped once that component's object is
// destroyed (which includes its scene unloading), so a late step never runs on a dead object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zt::engine {

class Component;

class Sequence {
 public:
  Sequence& Wait(float seconds);
  Sequence& WaitFrame();
  Sequence& WaitUntil(std::function<bool()> condition);
  Sequence& Do(std::function<void()> action);

 private:
  friend class Scheduler;
  enum class Kind { Seconds, Frame, Until, Action };
  struct Step {
    Kind kind;
    float seconds = 0.0f;
    std::function<bool()> condition;
    std::function<void()> action;
  };
  std::vector<Step> steps_;
};

using SequenceId = uint64_t;

class Scheduler {
 public:
  // Runs `action` once after `seconds` (0 means the next scheduler update).
  void After(Component& owner, float seconds, std::function<void()> action);
  // Repeats a named operation; `rate` <= 0 means once.
  void InvokeNamed(Component& owner, std::string name, float delay, float rate);
  void CancelNamed(const Component& owner, const std::string* name);
  bool IsInvoking(const Component& owner, const std::string& name) const;

  // Starts a sequence owned by `owner`; build it through the returned reference right away.
  Sequence& Start(Component& owner, SequenceId* id = nullptr);
  void Stop(SequenceId id);
  void StopAll(const Component& owner);

  // Advances every entry by `dt` seconds of frame time.
  void Update(float dt);
  size_t pendingCount() const { return timers_.size() + sequences_.size(); }

 private:
  struct Timer {
    std::weak_ptr<Component> owner;
    const Component* ownerKey;
    std::string name;  // empty for anonymous actions
    float remaining;
    float rate;
    std::function<void()> action;
    // Set on cancel, so a timer already collected as due this frame is skipped too.
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
  };
  struct Running {
    SequenceId id;
    std::weak_ptr<Component> owner;
    const Component* ownerKey;
    std::unique_ptr<Sequence> sequence;
    size_t step = 0;
    float waited = 0.0f;
    bool frameWaitArmed = false;
    bool cancelled = false;
  };
  static bool OwnerAlive(const std::weak_ptr<Component>& owner);
  // Advances one sequence as far as it can go this frame; true when it has finished.
  bool Advance(Running& r, float dt);

  std::vector<Timer> timers_;
  std::vector<Timer> dueNow_;  // taken out of timers_ as due this frame, until they have run
  std::vector<std::unique_ptr<Running>> sequences_;
  SequenceId nextId_ = 1;
};

}  // namespace zt::engine
