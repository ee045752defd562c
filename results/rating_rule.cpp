#include "results/rating_rule.h"

#include <algorithm>

namespace zt::results {

namespace {

// The weight is the single-precision 0.04 and the product is rounded to single precision
// before the truncation: +20 against an opponent 100 higher depends on it (in double
// precision the product is 3.9999999 and truncates to 3).
constexpr float kWeight = 0.04f;

int64_t Step(int64_t difference) {
  const float d = static_cast<float>(difference) * kWeight;
  return static_cast<int64_t>(d) + 16;  // the cast truncates toward zero
}

}  // namespace

int ClampOwnRating(int rating) { return std::clamp(rating, kMinOwnRating, kMaxOwnRating); }

int RatingAfter(int own, int opponent, bool win, RatingCaps caps) {
  const int64_t clamped = ClampOwnRating(own);
  // In 64 bits: an opponent's rating near the ends of int would overflow the difference.
  const int64_t opp = opponent;
  if (win) {
    const int64_t gain = std::max<int64_t>(std::min<int64_t>(Step(opp - clamped), caps.gain), kMinGain);
    return static_cast<int>(clamped + gain);
  }
  const int64_t loss = std::min<int64_t>(std::max<int64_t>(Step(clamped - opp), kMinLoss), caps.loss);
  return static_cast<int>(clamped - loss);
}

}  // namespace zt::results
