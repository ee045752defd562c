/*
 * Brings each new value into the range with Conform before Assign stores it; a new range or
 * rounding mode sends the current value down the same path, so it is corrected and reported at
 * once.
 */
#include "engine/ui/slider.h"

#include <cmath>
#include <utility>

#include "engine/math.h"

namespace zt::engine {

float Slider::Conform(float value) const {
  // NaN equals nothing, itself included, so a stored NaN would make Assign report a change every
  // time.
  if (std::isnan(value)) value = min_;
  const float clamped = Clamp(value, min_, max_);
  return wholeNumbers_ ? Clamp(std::round(clamped), min_, max_) : clamped;
}

void Slider::Assign(float value, bool notify) {
  const float conformed = Conform(value);
  if (conformed == value_) return;
  value_ = conformed;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
  if (min > max) std::swap(min, max);
  min_ = min;
  max_ = max;
  Assign(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Assign(value_, true);
}

void Slider::SetValue(float value) { Assign(value, true); }

void Slider::SetValueWithoutNotify(float value) { Assign(value, false); }

bool Slider::SetValueFromUser(float value) {
  if (!IsInteractable()) return false;
  Assign(value, true);
  return true;
}

// An empty range, with both ends equal, gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetNormalizedValue(float normalized) { SetValue(Lerp(min_, max_, Clamp(normalized, 0.0f, 1.0f))); }

}  // namespace zt::engine
