// The ground the master client picks at the start reaches both clients: shrunk by a friend
// keyword, ice for a high rated rating, ice for the ice event.
#include <gtest/gtest.h>

#include <functional>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "match/stage/match_stage.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// One row of the table: setup runs on both clients before the match, and shrink and ice are the
// flags then expected on each of them.
struct GroundCase {
  const char* name;
  std::function<void(engine::Runtime&)> setup;
  bool shrink;
  bool ice;
};

class GroundVariant : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundVariant, ReachesBothClients) {
  HarnessOptions o;
  // The client index is ignored, so master and joiner get identical settings.
  o.prepare = [](engine::Runtime& rt, int) { GetParam().setup(rt); };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  // Reading the scale before these finish could catch a ground still changing size.
  h.Advance(2.0);  // the ground's own animations
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "master" : "joiner");
    const MatchStage& stage = *h.gen(i).gameObject().GetComponent<MatchStage>();
    EXPECT_EQ(stage.isShrink, GetParam().shrink);
    EXPECT_EQ(stage.isIceMode, GetParam().ice);
    // The stage holds its ground by weak reference, so it must be locked and checked before use.
    auto ground = stage.daiObject.lock();
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->name(), GetParam().ice ? stage_names::kIceGround : stage_names::kNormalGround);
    // Shrinking narrows the ground only: x ends between 0.20 and 0.22, with 1e-4 of slack for
    // float rounding, while y stays at 0.25.
    if (GetParam().shrink) {
      EXPECT_GE(ground->transform().localScale().x, 0.20f - 1e-4f);
      EXPECT_LE(ground->transform().localScale().x, 0.22f + 1e-4f);
      EXPECT_FLOAT_EQ(ground->transform().localScale().y, 0.25f);
    }
  }
  // Both clients hold the same ground: the same scale to the last bit.
  const auto g0 = h.gen(0).gameObject().GetComponent<MatchStage>()->daiObject.lock();
  const auto g1 = h.gen(1).gameObject().GetComponent<MatchStage>()->daiObject.lock();
  // The range check above would accept 0.205 on one client and 0.215 on the other; only exact
  // equality shows that they share one width.
  EXPECT_EQ(g0->transform().localScale(), g1->transform().localScale());
}

// The word goes into both the live config and the stored room word, so the two agree.
void Friend(engine::Runtime& rt, const char* word) {
  auto& config = core::QZMrxConfig::Instance(rt);
  config.gameMode = core::GameModeType::Friend;
  config.friendWord = word;
  keys::Write(core::StoresOf(rt), keys::roomword, word);
}

void Rated(engine::Runtime& rt, int rating) {
  // With N = 1 the one-in-N draw always allows the ice ground.
  core::QZMrxConfig::Instance(rt).SetIceModeRandomNumber(1);
  // The rating is stored under the season's own record key, and the game mode keeps its default.
  keys::Write(core::StoresOf(rt), keys::RecordKey(keys::Rating, keys::Season7Scope()), rating);
}

// "tower#small" shows that the keyword counts inside a longer word, and 1680 is the first rating
// above the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundVariant,
    ::testing::Values(
        GroundCase{"SmallKeyword", [](engine::Runtime& rt) { Friend(rt, "tower#small"); }, true, false},
        GroundCase{"SmallWinsOverNormal", [](engine::Runtime& rt) { Friend(rt, "#small#normal"); }, true, false},
        GroundCase{"NormalKeyword", [](engine::Runtime& rt) { Friend(rt, "#normal"); }, false, false},
        GroundCase{"RatingAbove1679", [](engine::Runtime& rt) { Rated(rt, 1680); }, false, true},
        GroundCase{"IceEvent",
                   [](engine::Runtime& rt) {
                     // No rating or draw number is set here, so the ice must come from the event
                     // mode and its ID.
                     auto& config = core::QZMrxConfig::Instance(rt);
                     config.gameMode = core::GameModeType::Event;
                     config.eventID = "icemode";
                   },
                   false, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The other side of the 1680 row: the draw is again certain to allow ice, so only the rating can
// keep it away.
TEST(GroundVariantRating, At1679TheIceGroundNeverComes) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) { Rated(rt, 1679); };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  h.Advance(2.0);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(h.gen(i).gameObject().GetComponent<MatchStage>()->isIceMode);
}

}  // namespace
}  // namespace zt::match::testing
