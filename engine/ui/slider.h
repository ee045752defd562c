// A slider over a range. The value always lies within the range (and is whole when asked);
// onValueChanged hears every change, whether code, the player or a new range caused it.
#pragma once

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace zt::engine {

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // A reversed pair is put in order.
  void SetRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // Dragging by the player: refused (false) unless interactable and active.
  bool SetValueFromUser(float value);

  // 0 at the minimum, 1 at the maximum.
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

 private:
  float Conform(float value) const;
  void Assign(float value, bool notify);

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace zt::engine
