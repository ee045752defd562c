/*
 * Maps a tween's progress to its eased share with one formula per curve. EaseValue settles the end
 * points first and then picks the formula: the Out forms mirror the In forms through u = 1 - t,
 * and the InOut forms other than sine switch formula at t = 0.5. The bounce curves share one
 * helper, written for the Out form.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math.h"

namespace zt::engine {
namespace {

constexpr float kBack = 1.70158f;         // the classic 10 % overshoot
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Pow(float base, float exponent) { return std::pow(base, exponent); }

}  // namespace

float EaseValue(Ease ease, float t) {
  // The end points are exact so that a finished tween lands on its end value.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - u * u;
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    // Near t = 0 this gives about 2^-10 = 0.001, so the exact 0 comes from the early return above.
    case Ease::InExpo: return Pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - Pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * Pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * Pow(2.0f, -20.0f * t + 10.0f);
    // Dips below 0 first: t = 0.5 gives 0.338 - 0.425 = -0.088.
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1.0f - ((kBack + 1.0f) * u * u * u - kBack * u * u);
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float s = 2.0f * t;
        return 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
      }
      const float s = 2.0f * u;
      return 1.0f - 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
    }
    case Ease::InBounce: return 1.0f - OutBounce(u);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
  }
  return t;
}

}  // namespace zt::engine
