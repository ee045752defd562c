/*
 * Checks the stage from load to match start: the ground and its measurements, the shrink and ice
 * variants, the day or night sky, and the seasonal decorations. Each test builds its own
 * StageWorld, sets the device, clock or stored values that matter, calls Load and reads the scene
 * objects back by name. Stored night mode and the clock have to be in place before Load, because
 * the sky and the Christmas objects are already settled when it returns. Animated changes are
 * checked by advancing the runtime to moments just before and just after a step is due, so the
 * tests depend on the delays and durations of those animations.
 */
#include "match/stage/match_stage.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/config/qz_mrx_config.h"
#include "engine/camera.h"
#include "engine/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "stage_fixture.h"

namespace zt::match {
namespace {

using namespace zt::match::testing;

// Finds inactive objects too, as w.object does. The result is dereferenced unchecked, so the name
// must belong to a stage object that carries a particle system.
engine::ParticleSystem& Particles(StageWorld& w, std::string_view name) {
  return *w.object(name).GetComponent<engine::ParticleSystem>();
}

// ---- the ground at load -------------------------------------------------------------

TEST(StageLoad, MeasuresTheNormalGround) {
  StageWorld w;
  w.Load();
  MatchStage& s = w.stage();
  engine::GameObject& dai = w.object(stage_names::kNormalGround);
  // daiObject is a weak reference to the ground in use, so it has to be locked before it can be
  // compared.
  EXPECT_EQ(s.daiObject.lock().get(), &dai);
  EXPECT_EQ(dai.tag(), "Dai");
  // The width is the sprite's size in world units, scale included, and not the size of the picture
  // itself.
  EXPECT_NEAR(s.daiWidth, dai.GetComponent<engine::SpriteRenderer>()->bounds().size.x, 1e-5f);
  EXPECT_GT(s.daiWidth, 1.0f);
  EXPECT_FLOAT_EQ(s.daiPosX, dai.transform().position().x);
  EXPECT_FALSE(s.isShrink);
  EXPECT_FALSE(s.isIceMode);
  EXPECT_FALSE(w.object(stage_names::kIceModeObjects).activeSelf());
}

TEST(StageLoad, GroundIsSolidAndTheWaterIsATrigger) {
  StageWorld w;
  w.Load();
  const engine::Vec2 groundAt = w.object(stage_names::kNormalGround).transform().position();
  // Asks the physics world and not the object, so the collider must really be registered at the
  // place where the ground is drawn.
  engine::Collider2D* ground = w.rt->physics().OverlapPoint(groundAt);
  ASSERT_NE(ground, nullptr);
  EXPECT_FALSE(ground->isTrigger());
  EXPECT_EQ(ground->gameObject().name(), stage_names::kNormalGround);

  engine::GameObject& water = w.object(stage_names::kWaterTrigger);
  EXPECT_EQ(water.tag(), "WaterGameOver");
  auto* trigger = water.GetComponent<engine::Collider2D>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  // Below the ground and above the depth at which an animal counts as fallen anyway.
  EXPECT_LT(water.transform().position().y, groundAt.y);
  EXPECT_GT(water.transform().position().y, -6.0f);
}

TEST(StageLoad, MarkersSitOnTheScreen) {
  StageWorld w(AndroidSpec(1080, 2340));
  w.Load();
  for (std::string_view name : {stage_names::kMaxEmergePos, stage_names::kMaxEmergePosTablet}) {
    // The markers' positions are compared with the 1080 by 2340 screen directly, so they are in
    // pixels and not in world units.
    const engine::Vec2 p = w.object(name).transform().position();
    EXPECT_GT(p.x, 0.0f) << name;
    EXPECT_LT(p.x, 1080.0f) << name;
    EXPECT_GT(p.y, 2340.0f * 0.5f) << name;  // above the ground line in the middle
    EXPECT_LT(p.y, 2340.0f) << name;
  }
}

// ---- shrink ---------------------------------------------------------------------------

TEST(StageShrink, ScalesTheGroundButKeepsTheDragWidth) {
  StageWorld w;
  w.Load();
  MatchStage& s = w.stage();
  const float width = s.daiWidth;
  engine::GameObject& dai = w.object(stage_names::kNormalGround);
  // The edge lies at 50% of the width from the centre. A probe at 45% is on the full-size ground,
  // but outside it once it has shrunk.
  const engine::Vec2 edge = dai.transform().position() + engine::Vec2{width * 0.45f, 0.0f};
  ASSERT_NE(w.rt->physics().OverlapPoint(edge), nullptr);

  s.ShrinkGround2(0.21f, 0.25f);
  EXPECT_TRUE(s.isShrink);
  // Outlasts the shrink animation, so the scales read next are the final ones.
  w.rt->Advance(0.6f);
  EXPECT_NEAR(dai.transform().localScale().x, 0.21f, 1e-5f);
  EXPECT_NEAR(dai.transform().localScale().y, 0.25f, 1e-5f);
  // The width measured at load must survive the shrink. Measuring again from the smaller sprite
  // would change this value.
  EXPECT_FLOAT_EQ(s.daiWidth, width);
  EXPECT_EQ(s.daiObject.lock().get(), &dai);
  // The collider shrinks with the picture: the old edge is open water now.
  EXPECT_EQ(w.rt->physics().OverlapPoint(edge), nullptr);
}

TEST(StageShrink, OvershootsOnTheWay) {
  StageWorld w;
  w.Load();
  engine::GameObject& dai = w.object(stage_names::kNormalGround);
  const float start = dai.transform().localScale().x;
  w.stage().ShrinkGround2(0.18f, 0.25f);
  float highest = start, lowest = start;
  // 40 frames are 0.67 s, long enough for the scale to settle. It is sampled every frame because
  // the overshoots lie between the start and the end and would not show in the final value.
  for (int i = 0; i < 40; ++i) {
    w.rt->Tick(1.0f / 60.0f);
    highest = std::max(highest, dai.transform().localScale().x);
    lowest = std::min(lowest, dai.transform().localScale().x);
  }
  // In-out-back goes past both ends before it settles.
  EXPECT_GT(highest, start);
  EXPECT_LT(lowest, 0.18f);
  EXPECT_NEAR(dai.transform().localScale().x, 0.18f, 1e-5f);
}

// ---- ice --------------------------------------------------------------------------------

TEST(StageIce, SwitchesTheGroundInUse) {
  StageWorld w;
  w.Load();
  MatchStage& s = w.stage();
  engine::GameObject& normal = w.object(stage_names::kNormalGround);
  engine::GameObject& ice = w.object(stage_names::kIceGround);
  engine::GameObject& iceStage = w.object(stage_names::kIceModeObjects);

  s.SetIceModeGround(0.0003f);
  EXPECT_TRUE(s.isIceMode);
  EXPECT_TRUE(iceStage.activeSelf());
  // The reference, the width and the x position have to change together, since code that reads
  // them expects all three to describe the same ground.
  EXPECT_EQ(s.daiObject.lock().get(), &ice);
  EXPECT_NEAR(s.daiWidth, ice.GetComponent<engine::SpriteRenderer>()->bounds().size.x, 1e-5f);
  EXPECT_FLOAT_EQ(s.daiPosX, ice.transform().position().x);
  // The friction is set in two places, on the collider's material and on the body's shared
  // material, and both must agree.
  EXPECT_FLOAT_EQ(ice.GetComponent<engine::Collider2D>()->material().friction, 0.0003f);
  ASSERT_TRUE(ice.GetComponent<engine::Rigidbody2D>()->sharedMaterial().has_value());
  EXPECT_FLOAT_EQ(ice.GetComponent<engine::Rigidbody2D>()->sharedMaterial()->friction, 0.0003f);
  EXPECT_TRUE(Particles(w, stage_names::kSnowParticle).isPlaying());

  w.rt->Advance(0.25f);
  // After 0.25 s the normal ground has almost vanished but is still active; it is switched off
  // only by the next check, at 0.35 s.
  EXPECT_TRUE(normal.activeSelf());
  EXPECT_LT(normal.transform().localScale().x, 0.1f);
  EXPECT_LT(iceStage.transform().position().y, -1.0f);  // the stage waits 0.2 s, then rises
  w.rt->Advance(0.1f);
  EXPECT_FALSE(normal.activeSelf());
  // Brings the total to 1.05 s, by which time the ice stage has finished rising to height 0.
  w.rt->Advance(0.7f);
  EXPECT_NEAR(iceStage.transform().position().y, 0.0f, 1e-4f);
  // Standing where the normal ground stood, the ice ground now holds the tower.
  engine::Collider2D* under = w.rt->physics().OverlapPoint(ice.transform().position());
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(&under->gameObject(), &ice);
}

TEST(StageIce, SecondCallChangesNothing) {
  StageWorld w;
  w.Load();
  MatchStage& s = w.stage();
  s.SetIceModeGround(0.0003f);
  // Lets the first switch finish, so that a restarted animation or a second burst of snow would
  // show up as a change.
  w.rt->Advance(1.2f);
  const int snowStarts = Particles(w, stage_names::kSnowParticle).playCount();
  // A clearly different friction, so that a repeated call that took effect could not go unnoticed.
  s.SetIceModeGround(0.5f);
  w.rt->Advance(1.2f);
  EXPECT_FLOAT_EQ(w.object(stage_names::kIceGround).GetComponent<engine::Collider2D>()->material().friction, 0.0003f);
  EXPECT_EQ(Particles(w, stage_names::kSnowParticle).playCount(), snowStarts);
  // The stage must still be at its final height and not have been sent back down to rise again.
  EXPECT_NEAR(w.object(stage_names::kIceModeObjects).transform().position().y, 0.0f, 1e-4f);
}

TEST(StageIce, DecisionReadsTheStoredRatedRating) {
  StageWorld w;
  w.Load();
  core::QZMrxConfig::Instance(*w.rt).iceModeRandomNumber = 1;  // every draw is zero
  EXPECT_NE(w.stage().DecideGroundAtStart(false).kind, GroundChoiceKind::Ice);  // 1500 by default
  // Written after Load, so the decision has to read the store when it is called. The record sits
  // under the season 7 scope; the same rating under another key would not count.
  core::keys::Write(w.stores(), core::keys::RecordKey(core::keys::Rating, core::keys::Season7Scope()), 1680);
  const GroundChoice c = w.stage().DecideGroundAtStart(false);
  // With the draw fixed, the rating alone makes the difference: 1500 gives no ice and 1680 does.
  EXPECT_EQ(c.kind, GroundChoiceKind::Ice);
  EXPECT_FLOAT_EQ(c.friction, core::QZMrxConfig::Instance(*w.rt).iceGroundFriction);
}

TEST(StageIce, DecisionHonoursTheOneKindShrink) {
  StageWorld w;
  w.Load();
  // With this flag set, the choice is a shrink to a width scale of 0.18, with no random value to
  // prepare.
  w.stage().doEventShrinkGround = true;
  const GroundChoice c = w.stage().DecideGroundAtStart(false);
  EXPECT_EQ(c.kind, GroundChoiceKind::Shrink);
  EXPECT_FLOAT_EQ(c.scaleX, 0.18f);
}

// ---- day and night -----------------------------------------------------------------------

struct SkyCase {
  const char* name;
  DeviceSpec device;
  // The value stored under the night mode key before the stage loads; 1 means night, and the case
  // with 2 shows that other values fall back to day.
  int nightMode;
  bool night;
  // The expected scale of each star, which depends on both the screen shape and whether it is
  // night.
  float starScale;
};

class StageSky : public ::testing::TestWithParam<SkyCase> {};

TEST_P(StageSky, Background) {
  const SkyCase& c = GetParam();
  StageWorld w(c.device);
  core::keys::Write(w.stores(), core::keys::NightMode, c.nightMode);
  w.Load();
  const core::QZMrxConfig& config = core::QZMrxConfig::Instance(*w.rt);
  EXPECT_EQ(w.object(stage_names::kNightObjects).activeSelf(), c.night);
  // Exactly one of the two sets of objects may be active, or day and night would be drawn over
  // each other.
  EXPECT_EQ(w.object(stage_names::kDaylightObjects).activeSelf(), !c.night);
  EXPECT_EQ(w.object(stage_names::kMainCamera).GetComponent<engine::Camera>()->backgroundColor,
            c.night ? config.darkSkyColor : config.skyColor);
  for (engine::Transform* star : w.object(stage_names::kStarObjects).transform().children())
    EXPECT_FLOAT_EQ(star->localScale().x, c.starScale);
}

// Small stars need night and a height of at most 1.5 times the width. The iPad gives 2388 / 1668 =
// 1.43 and 1000 by 1500 gives exactly 1.5, so both get 0.1; the phone's 2436 / 1125 = 2.17 keeps
// 1.0. By day even the iPad's stars stay untouched.
INSTANTIATE_TEST_SUITE_P(
    Screens, StageSky,
    ::testing::Values(SkyCase{"day", NotchedIPhoneSpec(), 0, false, 1.0f},
                      SkyCase{"other_value_is_day", NotchedIPhoneSpec(), 2, false, 1.0f},
                      SkyCase{"night_phone", NotchedIPhoneSpec(), 1, true, 1.0f},
                      SkyCase{"night_ipad_small_stars", IPadSpec(), 1, true, 0.1f},
                      SkyCase{"night_ratio_exactly_1_5", AndroidSpec(1000, 1500), 1, true, 0.1f},
                      SkyCase{"day_ipad_stars_untouched", IPadSpec(), 0, false, 1.0f}),
    [](const ::testing::TestParamInfo<SkyCase>& p) { return std::string(p.param.name); });

// ---- Christmas and sakura -------------------------------------------------------------------

struct DateCase {
  const char* name;
  engine::TimePoint now;
  bool inDate;
};

class StageChristmas : public ::testing::TestWithParam<DateCase> {};

TEST_P(StageChristmas, DecorationFollowsTheDate) {
  const DateCase& c = GetParam();
  StageWorld w({}, c.now);
  w.Load();
  // The date check and both decorations are compared with the same expectation, so they cannot
  // drift apart.
  EXPECT_EQ(w.stage().CheckChristmasDate(), c.inDate);
  EXPECT_EQ(w.object(stage_names::kChristmasTree).activeSelf(), c.inDate);
  EXPECT_EQ(w.object(stage_names::kChristmasSnowman).activeSelf(), c.inDate);
}

// The end is exclusive: 08:59:59 on 26 December 2022 is still in date and 09:00:00 is not. The
// year counts too, so 24 December 2024 is out of date.
INSTANTIATE_TEST_SUITE_P(
    Dates, StageChristmas,
    ::testing::Values(DateCase{"december_2022", LocalTime(2022, 12, 20, 18, 0, 0), true},
                      DateCase{"second_before_end", LocalTime(2022, 12, 26, 8, 59, 59), true},
                      DateCase{"at_end", LocalTime(2022, 12, 26, 9, 0, 0), false},
                      DateCase{"after_end", LocalTime(2022, 12, 26, 9, 0, 1), false},
                      DateCase{"today", LocalTime(2024, 12, 24, 12, 0, 0), false}),
    [](const ::testing::TestParamInfo<DateCase>& p) { return std::string(p.param.name); });

TEST(StageChristmasZone, TheEndIsReadInEachDevicesOwnZone) {
  // 2022-12-26 00:30 UTC: 09:30 in Tokyo, past the end; still before it in London.
  const engine::TimePoint t = std::chrono::system_clock::time_point{} + std::chrono::seconds(1672014600);
  struct Case {
    int offsetMinutes;
    bool inDate;
  };
  // One instant read in three zones: 09:30 on the 26th at +540 minutes, 00:30 on the 26th at 0,
  // and 19:30 on the 25th at -300. Only the first is past 09:00 on the 26th.
  for (const Case c : {Case{540, false}, Case{0, true}, Case{-300, true}}) {
    StageWorld w({}, t);
    // The zone has to be set before Load, since the decorations are chosen from the local date
    // while the stage loads.
    w.rt->SetTimeZone(engine::TimeZone::FixedOffset(c.offsetMinutes));
    w.Load();
    EXPECT_EQ(w.stage().CheckChristmasDate(), c.inDate) << c.offsetMinutes;
  }
}

TEST(StageChristmasAction, FadesOutAndSnowsInDate) {
  StageWorld w({}, LocalTime(2022, 12, 24, 20, 0, 0));
  w.Load();
  w.stage().PlayChristmasAction();
  // The snow starts with the call itself, while the fade of the tree and the snowman waits.
  EXPECT_TRUE(Particles(w, stage_names::kSnowParticle).isPlaying());
  auto* tree = w.object(stage_names::kChristmasTree).GetComponent<engine::SpriteRenderer>();
  w.rt->Advance(1.1f);
  EXPECT_FLOAT_EQ(tree->color.a, 1.0f);  // waits 1.2 s
  // Brings the total to 3.5 s, after the 1.2 s wait and the whole fade.
  w.rt->Advance(2.4f);
  EXPECT_FLOAT_EQ(tree->color.a, 0.0f);
  EXPECT_FLOAT_EQ(w.object(stage_names::kChristmasSnowman).GetComponent<engine::SpriteRenderer>()->color.a, 0.0f);
}

TEST(StageChristmasAction, NothingOutOfDate) {
  StageWorld w;
  w.Load();
  w.stage().PlayChristmasAction();
  // In date the snow plays as soon as the action is called, so a short wait is enough to show that
  // nothing started. The fixture's default date is 1 May 2024.
  w.rt->Advance(0.1f);
  EXPECT_FALSE(Particles(w, stage_names::kSnowParticle).isPlaying());
}

TEST(StageSakura, SilentAtLoadAndPlayedTwoSecondsAfterTheStart) {
  StageWorld w;
  w.Load();
  engine::ParticleSystem& sakura = Particles(w, stage_names::kSakuraParticle);
  // Both the rate and the playing state matter: a system that played at rate 0 would show nothing,
  // so the start must raise the rate as well.
  EXPECT_FLOAT_EQ(sakura.emissionRate, 0.0f);
  EXPECT_FALSE(sakura.isPlaying());
  w.stage().PlaySakuraAfterStart();
  w.rt->Advance(1.9f);
  EXPECT_FALSE(sakura.isPlaying());
  // Crosses the two-second mark, from 1.9 s to 2.1 s after the call.
  w.rt->Advance(0.2f);
  EXPECT_TRUE(sakura.isPlaying());
  EXPECT_GT(sakura.emissionRate, 0.0f);
}

}  // namespace
}  // namespace zt::match
