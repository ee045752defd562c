/*
 * Chooses the ground by testing the cases in order of priority and returning at the first that
 * applies. The event's shrunk ground comes first, then a friend room's keyword, then ice, and last
 * a random shrink. Nothing is applied to the scene; the caller gets the kind with its scale or
 * friction.
 */
#include "match/stage/ground_decision.h"

#include <array>

namespace zt::match {

namespace {

constexpr std::array<std::string_view, 3> kSmallGroundWords{"#small", "#小台", "#小土台"};
constexpr std::array<std::string_view, 4> kNormalGroundWords{"#normal", "#big", "#通常台", "#通常土台"};

constexpr float kShrinkScaleMinX = 0.20f;
constexpr float kShrinkScaleMaxX = 0.22f;
constexpr float kShrinkScaleY = 0.25f;
constexpr float kEventShrinkScaleX = 0.18f;
constexpr int kIceRatingAbove = 1679;
constexpr int kShrinkOneIn = 4;
constexpr std::string_view kIceEventID = "icemode";

template <size_t N>
bool ContainsAny(std::string_view text, const std::array<std::string_view, N>& words) {
  // Matches a word anywhere in the text and is case-sensitive, so "abc#small" counts and "#Small"
  // does not.
  for (std::string_view w : words)
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

GroundChoice Shrink(float x) { return {GroundChoiceKind::Shrink, x, kShrinkScaleY, 0.0f}; }

GroundChoice RandomShrink(engine::Random& random) {
  return Shrink(random.Range(kShrinkScaleMinX, kShrinkScaleMaxX));
}

}  // namespace

bool KeywordAsksSmallGround(std::string_view friendWord) { return ContainsAny(friendWord, kSmallGroundWords); }

bool KeywordAsksNormalGround(std::string_view friendWord) { return ContainsAny(friendWord, kNormalGroundWords); }

GroundChoice DecideGround(const GroundDecisionInput& in, engine::Random& random) {
  using core::GameModeType;
  if (in.doEventShrinkGround) return Shrink(kEventShrinkScaleX);

  const bool friendMatch = in.gameMode == GameModeType::Friend;
  // The small keyword is checked first, so "#small" wins over "#normal" in one keyword.
  if (friendMatch && KeywordAsksSmallGround(in.friendWord)) return RandomShrink(random);
  if (friendMatch && KeywordAsksNormalGround(in.friendWord)) return {};

  // A title-data N below 1 would make the draw empty; it counts as 1 (always zero).
  const int n = in.iceModeRandomNumber < 1 ? 1 : in.iceModeRandomNumber;
  // Drawn before the mode is known to need it, which keeps the order of draws the same for each
  // mode that gets here. With N = 3 the draw is 0, 1 or 2, so a rated match above 1679 gets ice
  // one time in three.
  const int d = random.Range(0, n);
  const bool eventRules = in.gameMode == GameModeType::Event || (friendMatch && in.isEventFriendBattle);
  const bool ratedIce = d == 0 && in.ratedRating > kIceRatingAbove && in.gameMode == GameModeType::Rate;
  const bool eventIce = eventRules && in.eventID == kIceEventID;
  if (ratedIce || eventIce) return {GroundChoiceKind::Ice, 0.0f, 0.0f, in.iceGroundFriction};

  // The flag is tested first, so legacy naming skips this draw too. Otherwise one match in four
  // shrinks, and a second draw sets the width.
  if (!in.legacyNaming && random.Range(0, kShrinkOneIn) == 0) return RandomShrink(random);
  return {};
}

}  // namespace zt::match
