// The haptic plugin, and a recording one that keeps what was triggered so tests and the
// desktop build can read it back.
#pragma once

#include <vector>

namespace zt::platform {

enum class HapticKind {
  SelectionChange = 0,
  LightImpact = 1,
  MediumImpact = 2,
  HeavyImpact = 3,
  Success = 4,
  Warning = 5,
  Failure = 6,
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Trigger(HapticKind kind) = 0;
};

class RecordingHaptics final : public Haptics {
 public:
  void Trigger(HapticKind kind) override { triggered_.push_back(kind); }
  const std::vector<HapticKind>& triggered() const { return triggered_; }
  void Clear() { triggered_.clear(); }

 private:
  std::vector<HapticKind> triggered_;
};

}  // namespace zt::platform
