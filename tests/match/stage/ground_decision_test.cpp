/*
 * Checks the choice of ground for a match: normal, shrunken or ice. The decision depends only on
 * its input and the random engine passed in, so the tests need no scene and repeat exactly for a
 * given seed. Small builders make the inputs, and a tally runs many draws and counts the outcomes.
 * Rules that leave nothing to chance must give one kind in all draws, while the random ones are
 * compared with their expected share.
 */
#include "match/stage/ground_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace zt::match {
namespace {

using core::GameModeType;

GroundDecisionInput Friend(std::string_view word) {
  GroundDecisionInput in;
  in.gameMode = GameModeType::Friend;
  in.friendWord = word;
  return in;
}

// The keyword stays unset and the rating is the input that matters, because it decides whether ice
// can be drawn.
GroundDecisionInput Rated(int rating) {
  GroundDecisionInput in;
  in.gameMode = GameModeType::Rate;
  in.ratedRating = rating;
  return in;
}

struct Counts {
  int normal = 0, shrink = 0, ice = 0;
};

// One engine serves all runs, so the draws differ from each other but the whole series repeats for
// the same seed. Besides counting, it checks the values that come with each kind.
Counts Tally(const GroundDecisionInput& in, int runs, uint64_t seed = 42) {
  Counts c;
  engine::Random random(seed);
  for (int i = 0; i < runs; ++i) {
    const GroundChoice g = DecideGround(in, random);
    switch (g.kind) {
      case GroundChoiceKind::Normal: ++c.normal; break;
      case GroundChoiceKind::Shrink:
        ++c.shrink;
        EXPECT_FLOAT_EQ(g.scaleY, 0.25f);
        // The event shrink has a fixed width of its own, 0.18, which lies outside this range.
        if (!in.doEventShrinkGround) {
          EXPECT_GE(g.scaleX, 0.20f);
          EXPECT_LE(g.scaleX, 0.22f);
        }
        break;
      case GroundChoiceKind::Ice:
        ++c.ice;
        EXPECT_FLOAT_EQ(g.friction, in.iceGroundFriction);
        break;
    }
  }
  return c;
}

// Outcomes that hold for every draw.
struct FixedCase {
  const char* name;
  GroundDecisionInput input;
  GroundChoiceKind expected;
};

class GroundDecisionFixed : public ::testing::TestWithParam<FixedCase> {};

// 400 draws are plenty to expose a rule that still leaves room for chance: an outcome with a
// chance of one in four would be missed with a probability of 0.75 to the power 400.
TEST_P(GroundDecisionFixed, EveryDrawGivesTheSameKind) {
  const FixedCase& c = GetParam();
  const Counts counts = Tally(c.input, 400);
  const int matching = c.expected == GroundChoiceKind::Normal   ? counts.normal
                       : c.expected == GroundChoiceKind::Shrink ? counts.shrink
                                                                : counts.ice;
  EXPECT_EQ(matching, 400) << c.name;
}

// Mode and event flag are separate so that a friend room can be built with or without the event.
// The event id alone must not bring ice.
GroundDecisionInput IceEvent(GameModeType mode, bool eventFriend) {
  GroundDecisionInput in;
  in.gameMode = mode;
  in.isEventFriendBattle = eventFriend;
  in.eventID = "icemode";
  in.friendWord = "room1";
  in.ratedRating = 1000;
  return in;
}

// Takes the input by value and returns the changed copy, so it can wrap any of the other builders.
GroundDecisionInput OneKind(GroundDecisionInput in) {
  in.doEventShrinkGround = true;
  return in;
}

// The rows also fix the order of the rules: the event shrink beats both keyword and ice, and a
// small keyword beats a normal one in the same word. Keywords count anywhere in the word, at its
// start or its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundDecisionFixed,
    ::testing::Values(
        FixedCase{"small", Friend("abc#small"), GroundChoiceKind::Shrink},
        FixedCase{"small_kanji", Friend("#小台xyz"), GroundChoiceKind::Shrink},
        FixedCase{"small_dodai", Friend("#小土台"), GroundChoiceKind::Shrink},
        FixedCase{"small_beats_normal", Friend("#normal#small"), GroundChoiceKind::Shrink},
        FixedCase{"normal", Friend("room#normal"), GroundChoiceKind::Normal},
        FixedCase{"big", Friend("#big"), GroundChoiceKind::Normal},
        FixedCase{"normal_kanji", Friend("#通常台"), GroundChoiceKind::Normal},
        FixedCase{"normal_dodai", Friend("#通常土台"), GroundChoiceKind::Normal},
        FixedCase{"ice_event", IceEvent(GameModeType::Event, false), GroundChoiceKind::Ice},
        FixedCase{"ice_event_friend", IceEvent(GameModeType::Friend, true), GroundChoiceKind::Ice},
        FixedCase{"one_kind_shrink_wins_over_keyword", OneKind(Friend("#normal")), GroundChoiceKind::Shrink},
        FixedCase{"one_kind_shrink_wins_over_ice", OneKind(IceEvent(GameModeType::Event, false)),
                  GroundChoiceKind::Shrink}),
    [](const ::testing::TestParamInfo<FixedCase>& p) { return std::string(p.param.name); });

// About 1500 normal against 500 shrunken grounds are expected here. Had the keyword counted, there
// would be no normal ones at all.
TEST(GroundDecision, SmallKeywordOnlyCountsInFriendMatches) {
  GroundDecisionInput in = Rated(1500);
  in.friendWord = "#small";  // a leftover keyword from an earlier friend room
  const Counts c = Tally(in, 2000);
  EXPECT_GT(c.normal, c.shrink);  // only the one-in-four draw shrinks
}

TEST(GroundDecision, OneKindShrinkUsesItsOwnScale) {
  engine::Random random(1);
  const GroundChoice g = DecideGround(OneKind(Rated(1500)), random);
  EXPECT_EQ(g.kind, GroundChoiceKind::Shrink);
  EXPECT_FLOAT_EQ(g.scaleX, 0.18f);
  EXPECT_FLOAT_EQ(g.scaleY, 0.25f);
}

// 1679 is the last rating without ice and 1680, in the next test, the first with it, so together
// they pin the limit from both sides.
TEST(GroundDecision, RatingAtTheThresholdNeverGivesIce) {
  const Counts c = Tally(Rated(1679), 3000);
  EXPECT_EQ(c.ice, 0);
}

// In 9000 runs about 3000 give ice, and of the 6000 left about 1500 shrink. The second share is
// taken from the rest because ice is settled first. A margin of 0.03 is several times the natural
// spread at this size, and three seeds guard against a lucky one.
TEST(GroundDecision, RatingAboveTheThresholdGivesIceAboutOneInN) {
  const int runs = 9000;
  for (uint64_t seed : {1u, 7u, 1234u}) {
    const Counts c = Tally(Rated(1680), runs, seed);
    EXPECT_NEAR(c.ice / static_cast<double>(runs), 1.0 / 3.0, 0.03) << "seed " << seed;
    // Of the rest, one in four shrinks.
    EXPECT_NEAR(c.shrink / static_cast<double>(runs - c.ice), 0.25, 0.03) << "seed " << seed;
  }
}

TEST(GroundDecision, IceNeedsARatedMatchOrTheIceEvent) {
  GroundDecisionInput friendHigh = Friend("room");
  // Far above the limit, yet a friend match must not look at it.
  friendHigh.ratedRating = 2500;
  EXPECT_EQ(Tally(friendHigh, 1000).ice, 0);

  GroundDecisionInput otherEvent = IceEvent(GameModeType::Event, false);
  otherEvent.eventID = "dinosaur";
  EXPECT_EQ(Tally(otherEvent, 1000).ice, 0);

  // A plain friend room with the ice event id is not an event match.
  EXPECT_EQ(Tally(IceEvent(GameModeType::Friend, false), 1000).ice, 0);
}

TEST(GroundDecision, NLargerMakesIceRarer) {
  GroundDecisionInput in = Rated(2000);
  in.iceModeRandomNumber = 10;
  const Counts c = Tally(in, 10000);
  EXPECT_NEAR(c.ice / 10000.0, 0.1, 0.02);
  // With 1 the chance is one in one, so all 500 draws give ice.
  in.iceModeRandomNumber = 1;
  EXPECT_EQ(Tally(in, 500).ice, 500);
}

TEST(GroundDecision, LegacyNamingHasNoRandomShrink) {
  GroundDecisionInput in = Rated(1500);
  in.legacyNaming = true;
  EXPECT_EQ(Tally(in, 3000).shrink, 0);
  // The keyword still shrinks in legacy naming.
  GroundDecisionInput small = Friend("#small");
  small.legacyNaming = true;
  EXPECT_EQ(Tally(small, 100).shrink, 100);
}

// Two engines with the same seed must stay in step over 200 decisions, so the choice may draw only
// from the engine it is given. The rating is above the ice limit, so the ice draw and the shrink
// draw both take part.
TEST(GroundDecision, SameSeedSameDecisions) {
  engine::Random a(99), b(99);
  const GroundDecisionInput in = Rated(1700);
  for (int i = 0; i < 200; ++i) {
    const GroundChoice x = DecideGround(in, a), y = DecideGround(in, b);
    ASSERT_EQ(x.kind, y.kind);
    ASSERT_EQ(x.scaleX, y.scaleX);
  }
}

}  // namespace
}  // namespace zt::match
