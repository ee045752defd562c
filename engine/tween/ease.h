// Easing curves of the tween library: each maps the linear progress 0..1 of a tween to
// the share of its change that is applied. Every curve starts at exactly 0 and ends at
// exactly 1; the Back curves overshoot in between.
#pragma once

namespace zt::engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// The default of a new tween, as in the usual tween libraries.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to 0..1.
float EaseValue(Ease ease, float t);

}  // namespace zt::engine
