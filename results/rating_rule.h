// The rating change of one result: the rating difference times 0.04 in single precision,
// truncated toward zero, plus 16, kept between a floor and the scope's cap. Pure
// arithmetic, so every edge of the rule is a row of a table in the tests.
#pragma once

#include <cstdint>

namespace zt::results {

struct RatingCaps {
  int gain;  // most a win can add
  int loss;  // most a loss can take
};

inline constexpr RatingCaps kRatedSeasonCaps{24, 24};
inline constexpr RatingCaps kFriendAndEventCaps{30, 40};

inline constexpr int kDefaultRating = 1500;
inline constexpr int kMinGain = 5;   // a win always adds something
inline constexpr int kMinLoss = 0;   // a loss never adds
// A stored rating outside this range (tampered, or restored from an odd backup) is
// clamped before the update, and the update is built from the clamped value.
inline constexpr int kMinOwnRating = -99999;
inline constexpr int kMaxOwnRating = 99999;

int ClampOwnRating(int rating);

// The new rating after a win or a loss against an opponent rated `opponent`. `own` is
// clamped first; `opponent` is taken as it came (it is the other device's claim) and only
// the caps limit what it can do.
int RatingAfter(int own, int opponent, bool win, RatingCaps caps);

}  // namespace zt::results
