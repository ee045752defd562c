// Frame time and time of day. Both are injected: the runtime's frame time advances only by
// the dt given to Runtime::Tick, and the time of day comes from a WallClock that tests can
// set and step by hand.
#pragma once

#include <chrono>
#include <cstdint>

namespace zt::engine {

struct FrameTime {
  float deltaTime = 0.0f;       // seconds of the frame being run
  double time = 0.0;            // seconds since the runtime started
  int64_t frameCount = 0;
  float fixedDeltaTime = 0.02f; // physics step
};

using TimePoint = std::chrono::system_clock::time_point;

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual TimePoint Now() const = 0;
  // Called with each frame's dt; a manual clock may follow frame time.
  virtual void Advance(float) {}
};

class SystemWallClock final : public WallClock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

// A clock that moves only when told to, and (when `followFrames`) with frame time.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(TimePoint start, bool followFrames = true) : now_(start), follow_(followFrames) {}
  TimePoint Now() const override { return now_; }
  void Set(TimePoint t) { now_ = t; }
  void AdvanceBy(std::chrono::duration<double> d) {
    now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  }
  void Advance(float dt) override {
    if (follow_) AdvanceBy(std::chrono::duration<double>(dt));
  }

 private:
  TimePoint now_;
  bool follow_;
};

}  // namespace zt::engine
