/*
 * Checks the easing curves, the tweens made by the runtime's tween manager, and what becomes of
 * them when objects or scenes go away. The curve tests call EaseValue directly. The others start
 * tweens on objects, pass time in 0.05 s frames, and read back the values, the callbacks that ran
 * and the state seen through the handle. Stage builds the objects and serves both as a fixture and
 * as a local value, so a table of cases can take a fresh one per row. The last tests free targets
 * while tweens still run, even from within a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/sprite_renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/graphic.h"

namespace zt::engine {
namespace {

constexpr float kDt = 0.05f;

// ---- easing ----

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, KnownValuesOfEachCurve) {
  // The expected numbers follow from the usual formulas. InOutQuad is 2 * t * t in its first half,
  // 2 * 0.0625 = 0.125 at 0.25, and mirrored in the second, 1 - 0.125 = 0.875 at 0.75. OutExpo at
  // 0.5 is 1 - 1/32 = 0.96875.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InSine, 0.5f, 0.29289322f}, {Ease::InOutSine, 0.5f, 0.5f},   {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

struct EaseShape {
  Ease ease;
  bool monotonic;
  bool overshootsEnd;    // goes above 1 on the way
  bool dipsBelowStart;   // goes below 0 on the way
  bool symmetric;        // e(t) + e(1 - t) = 1
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsShape) {
  // The Bounce curves turn back on the way yet stay between 0 and 1, so they are neither monotonic
  // nor marked as overshooting. The Back curves do leave the range: InBack below the start,
  // OutBack above the end, InOutBack both.
  const EaseShape shapes[] = {
      {Ease::Linear, true, false, false, true},      {Ease::InSine, true, false, false, false},
      {Ease::OutSine, true, false, false, false},    {Ease::InOutSine, true, false, false, true},
      {Ease::InQuad, true, false, false, false},     {Ease::OutQuad, true, false, false, false},
      {Ease::InOutQuad, true, false, false, true},   {Ease::InCubic, true, false, false, false},
      {Ease::OutCubic, true, false, false, false},   {Ease::InOutCubic, true, false, false, true},
      {Ease::InQuart, true, false, false, false},    {Ease::OutQuart, true, false, false, false},
      {Ease::InOutQuart, true, false, false, true},  {Ease::InExpo, true, false, false, false},
      {Ease::OutExpo, true, false, false, false},    {Ease::InOutExpo, true, false, false, true},
      {Ease::InBack, false, false, true, false},     {Ease::OutBack, false, true, false, false},
      {Ease::InOutBack, false, true, true, true},    {Ease::InBounce, false, false, false, false},
      {Ease::OutBounce, false, false, false, false}, {Ease::InOutBounce, false, false, false, true},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(static_cast<int>(s.ease));
    EXPECT_EQ(EaseValue(s.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(s.ease, 1.0f), 1.0f);
    // Times outside 0 to 1 give the nearer end value, also for curves that leave the range in
    // between.
    EXPECT_EQ(EaseValue(s.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(s.ease, 1.5f), 1.0f);
    // Starting at 0, the value at t = 0, means lo goes below 0 only when a sample does, and the
    // first comparison with prev is valid.
    float prev = 0.0f, lo = 0.0f, hi = 0.0f;
    bool monotonic = true, symmetric = true;
    for (int i = 1; i <= 200; ++i) {
      const float t = static_cast<float>(i) / 200.0f;
      const float v = EaseValue(s.ease, t);
      monotonic = monotonic && v >= prev - 1e-6f;
      symmetric = symmetric && std::abs(v + EaseValue(s.ease, 1.0f - t) - 1.0f) < 1e-4f;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      prev = v;
    }
    EXPECT_EQ(monotonic, s.monotonic);
    // The margin of 0.01 keeps rounding near the ends from counting as an overshoot or a dip.
    EXPECT_EQ(hi > 1.01f, s.overshootsEnd);
    EXPECT_EQ(lo < -0.01f, s.dipsBelowStart);
    EXPECT_EQ(symmetric, s.symmetric);
  }
}

// ---- a stage with one object of every drawn kind ----

struct Holder : Component {
  float value = 1.0f;
};

// A fresh stage for each case: an object under a moved parent, with every drawn kind on it.
struct Stage {
  Stage() {
    parent = &rt.CreateObject("parent");
    // The offset makes world and local positions differ: go sits at (0, 1) locally and (10, 1) in
    // the world, so a tween that writes the wrong one gives wrong numbers.
    parent->transform().SetPosition({10, 0});
    go = &rt.CreateObject("go", &parent->transform());
    go->transform().SetLocalPosition({0, 1});
    // Close to a full turn, so that rotating to 10 has a short way across 360.
    go->transform().SetRotation(350.0f);
    graphic = go->AddComponent<Graphic>();
    sprite = go->AddComponent<SpriteRenderer>();
    camera = go->AddComponent<Camera>();
    holder = go->AddComponent<Holder>();
  }
  TweenManager& tweens() { return rt.tweens(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kDt);
  }

  Runtime rt;
  GameObject* parent;
  GameObject* go;
  Graphic* graphic;
  SpriteRenderer* sprite;
  Camera* camera;
  Holder* holder;
};

class TweenTest : public ::testing::Test, public Stage {};

using Values = std::vector<float>;
Values Of(Vec2 v) { return {v.x, v.y}; }
Values Of(Color c) { return {c.r, c.g, c.b, c.a}; }

// One tweenable value: start makes the tween on the given stage, and read returns the whole value,
// not just the part that moves. MoveX therefore expects (3, 1), which also shows that y was left
// alone.
struct KindCase {
  const char* name;
  std::function<Tween(Stage&)> start;
  std::function<Values(Stage&)> read;
  Values end;
};

TEST(Tween, EveryKindReachesItsEndValueAtTheDurationAndNotBefore) {
  const Color tint{0.2f, 0.4f, 0.6f, 1.0f};
  const std::vector<KindCase> kinds = {
      {"Move", [](Stage& f) { return f.tweens().Move(*f.go, {3, 4}, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().position()); }, {3, 4}},
      {"MoveX", [](Stage& f) { return f.tweens().MoveX(*f.go, 3, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().position()); }, {3, 1}},
      {"MoveY", [](Stage& f) { return f.tweens().MoveY(*f.go, -2, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().position()); }, {10, -2}},
      {"MoveLocal", [](Stage& f) { return f.tweens().MoveLocal(*f.go, {1, 2}, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().localPosition()); }, {1, 2}},
      {"MoveLocalX", [](Stage& f) { return f.tweens().MoveLocalX(*f.go, 5, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().localPosition()); }, {5, 1}},
      {"MoveLocalY", [](Stage& f) { return f.tweens().MoveLocalY(*f.go, 5, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().localPosition()); }, {0, 5}},
      {"Scale", [](Stage& f) { return f.tweens().Scale(*f.go, Vec2{0.18f, 0.25f}, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().localScale()); }, {0.18f, 0.25f}},
      {"ScaleUniform", [](Stage& f) { return f.tweens().Scale(*f.go, 0.0f, 0.5f); },
       [](Stage& f) { return Of(f.go->transform().localScale()); }, {0, 0}},
      {"Rotate", [](Stage& f) { return f.tweens().Rotate(*f.go, 10.0f, 0.5f); },
       [](Stage& f) { return Values{f.go->transform().rotation()}; }, {10}},
      {"RotateBy", [](Stage& f) { return f.tweens().RotateBy(*f.go, -360.0f, 0.5f); },
       [](Stage& f) { return Values{f.go->transform().rotation()}; }, {-10}},
      {"GraphicColor", [tint](Stage& f) { return f.tweens().ColorTo(*f.graphic, tint, 0.5f); },
       [](Stage& f) { return Of(f.graphic->color); }, Of(tint)},
      {"GraphicFade", [](Stage& f) { return f.tweens().Fade(*f.graphic, 0.0f, 0.5f); },
       [](Stage& f) { return Of(f.graphic->color); }, {1, 1, 1, 0}},
      {"SpriteColor", [tint](Stage& f) { return f.tweens().ColorTo(*f.sprite, tint, 0.5f); },
       [](Stage& f) { return Of(f.sprite->color); }, Of(tint)},
      {"SpriteFade", [](Stage& f) { return f.tweens().Fade(*f.sprite, 0.25f, 0.5f); },
       [](Stage& f) { return Of(f.sprite->color); }, {1, 1, 1, 0.25f}},
      {"CameraBackground", [tint](Stage& f) { return f.tweens().ColorTo(*f.camera, tint, 0.5f); },
       [](Stage& f) { return Of(f.camera->backgroundColor); }, Of(tint)},
      {"GenericFloat",
       [](Stage& f) {
         // The getter and setter run in later frames, after this lambda has returned, so they copy
         // the component pointer rather than refer to the local h.
         Holder* h = f.holder;
         return f.tweens().To<float>(*h, [h] { return h->value; }, [h](float v) { h->value = v; }, 7.0f, 0.5f);
       },
       [](Stage& f) { return Values{f.holder->value}; }, {7}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Stage f;
    Tween t = kind.start(f);
    bool done = false;
    t.OnComplete([&] { done = true; });
    f.Frames(9);  // 0.45 s
    EXPECT_NE(kind.read(f), kind.end);
    EXPECT_FALSE(done);
    f.Frames(1);  // 0.5 s
    // Compared exactly: the last frame has to land on the end value itself, not on a result that
    // is merely near it.
    EXPECT_EQ(kind.read(f), kind.end);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());
    f.Frames(4);
    EXPECT_EQ(kind.read(f), kind.end) << "a finished tween writes nothing more";
  }
}

TEST_F(TweenTest, RotateToAnAngleTakesTheShortWayRound) {
  go->transform().SetRotation(350.0f);
  tweens().Rotate(*go, 10.0f, 1.0f).SetEase(Ease::Linear);
  Frames(10);
  EXPECT_NEAR(go->transform().rotation(), 360.0f, 1e-3f);  // 350 -> 370, not down through 180
  Frames(10);
  // The path leads towards 370, but the value left behind is the angle asked for, 10.
  EXPECT_EQ(go->transform().rotation(), 10.0f);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayHasPassedAndRelativeAddsToThem) {
  go->transform().SetPosition({1, 1});
  int starts = 0;
  // The start is read at 0.5 s as (2, 2), so the end is (2, 5) and halfway is y = 3.5. Read at
  // creation it would have been (1, 1), giving an end of (1, 4).
  tweens().Move(*go, {0, 3}, 1.0f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  Frames(6);  // 0.3 s: still waiting
  EXPECT_EQ(go->transform().position(), (Vec2{1, 1}));
  EXPECT_EQ(starts, 0);
  go->transform().SetPosition({2, 2});  // moved by the game during the delay
  Frames(4);                            // 0.5 s: the tween starts here
  EXPECT_EQ(starts, 1);
  Frames(10);  // halfway
  EXPECT_NEAR(go->transform().position().y, 3.5f, 1e-4f);
  EXPECT_NEAR(go->transform().position().x, 2.0f, 1e-4f);
  Frames(10);
  EXPECT_EQ(go->transform().position(), (Vec2{2, 5}));
  EXPECT_EQ(starts, 1);
}

struct LoopCase {
  int loops;
  LoopType type;
  int frames;  // of 0.05 s
  float x;
  bool completed;
};

TEST(Tween, LoopsRestartYoyoAndIncrementalFiniteAndEndless) {
  // One loop lasts 1 s, or 20 frames. After 25 frames the second loop is a quarter done: Restart
  // is at 0.25, Yoyo on its way back at 0.75, Incremental at 1 + 0.25. For the endless cases, 205
  // frames are ten whole loops and a quarter, so Yoyo runs forward at 0.25; 225 are eleven and a
  // quarter, so it runs back at 0.75.
  const LoopCase cases[] = {
      {3, LoopType::Restart, 25, 0.25f, false},      {3, LoopType::Restart, 60, 1.0f, true},
      {2, LoopType::Yoyo, 25, 0.75f, false},         {2, LoopType::Yoyo, 40, 0.0f, true},
      {3, LoopType::Incremental, 25, 1.25f, false},  {3, LoopType::Incremental, 60, 3.0f, true},
      {-1, LoopType::Restart, 205, 0.25f, false},    {-1, LoopType::Yoyo, 205, 0.25f, false},
      {-1, LoopType::Yoyo, 225, 0.75f, false},       {-1, LoopType::Incremental, 205, 10.25f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops of type " << static_cast<int>(c.type) << ", "
                                    << c.frames << " frames");
    Runtime local;
    GameObject& obj = local.CreateObject("obj");
    int completions = 0;
    Tween t = local.tweens().MoveX(obj, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
    });
    for (int i = 0; i < c.frames; ++i) local.Tick(kDt);
    EXPECT_NEAR(obj.transform().position().x, c.x, 1e-3f);
    EXPECT_EQ(completions, c.completed ? 1 : 0);
    EXPECT_EQ(t.IsActive(), !c.completed);
    // For finished tweens the extra 5 s would show a second completion or a late write; the others
    // are not checked further.
    local.Advance(5.0f, kDt);
    if (c.completed) {
      EXPECT_EQ(completions, 1) << "the callback runs once, after the last loop";
      EXPECT_EQ(obj.transform().position().x, c.x);
    }
  }
}

TEST_F(TweenTest, PauseHoldsTheValueAndPlayGoesOnFromThere) {
  go->transform().SetPosition({0, 0});
  Tween t = tweens().MoveX(*go, 1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(10);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  const float held = go->transform().position().x;
  // One paused second is longer than the time left, so a tween that kept counting would have
  // finished here.
  Frames(20);
  EXPECT_EQ(go->transform().position().x, held);
  t.Play();
  EXPECT_TRUE(t.IsPlaying());
  // Ten frames ran before the pause and nine now, 0.95 s in all; the twentieth ends the move.
  Frames(9);
  EXPECT_LT(go->transform().position().x, 1.0f);
  Frames(1);
  EXPECT_EQ(go->transform().position().x, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  go->transform().SetPosition({0, 0});
  int callbacks = 0;
  Tween plain = tweens().MoveX(*go, 1.0f, 1.0f).OnComplete([&] { ++callbacks; });
  Frames(5);
  plain.Kill();
  const float stopped = go->transform().position().x;
  Frames(30);
  EXPECT_EQ(go->transform().position().x, stopped);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(plain.IsActive());

  Tween completing = tweens().MoveY(*go, 4.0f, 1.0f).OnComplete([&] { ++callbacks; });
  Frames(5);
  completing.Kill(true);
  EXPECT_EQ(go->transform().position().y, 4.0f);
  EXPECT_EQ(callbacks, 1);

  // A tween that never started completes too: it reads its start value on the way.
  go->transform().SetPosition({0, 0});
  // The delay has not passed when Kill(true) comes, yet the relative end is right: start 0 plus 2.
  // Without the reset above, x would start from where the first tween was stopped.
  tweens().MoveX(*go, 2.0f, 1.0f).SetDelay(1.0f).SetRelative().OnComplete([&] { ++callbacks; }).Kill(true);
  EXPECT_EQ(go->transform().position().x, 2.0f);
  EXPECT_EQ(callbacks, 2);
}

TEST_F(TweenTest, AHandleOfAFinishedTweenIsANoOp) {
  Tween t = tweens().MoveX(*go, 1.0f, 0.1f);
  // 0.15 s is past the 0.1 s duration, so the handle now outlives its tween.
  Frames(3);
  ASSERT_FALSE(t.IsActive());
  // The setters must still return a handle, or the chain would break on a finished tween; the
  // callback given here is dropped.
  t.SetEase(Ease::InBack).SetDelay(1).SetLoops(3).OnComplete([] { FAIL() << "never runs"; });
  t.Pause();
  t.Play();
  t.Restart();
  t.Complete();
  t.Kill(true);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(t.Elapsed(), 0.0f);
  // A default handle has not been tied to a tween, and must take calls just as quietly.
  Tween empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, AKeptTweenPlaysBackwardsAndRestarts) {
  go->transform().SetPosition({0, 0});
  int completions = 0;
  // Without auto kill the tween stays active after it completes. Otherwise the handle would be
  // dead, as in the test above, and the calls below would do nothing.
  Tween t = tweens().MoveX(*go, 1.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] {
    ++completions;
  });
  Frames(10);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  t.PlayBackwards();
  Frames(5);
  EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-4f);
  Frames(5);
  EXPECT_EQ(go->transform().position().x, 0.0f);
  // Playing backwards stops by itself at the start value. It adds no completion, so the total
  // below is two: the first run and the run after Restart.
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  Frames(10);
  EXPECT_EQ(go->transform().position().x, 1.0f);
  EXPECT_EQ(completions, 2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  GameObject& other = rt.CreateObject("other");
  go->transform().SetPosition({0, 0});
  bool otherDone = false;
  Tween slow = tweens().MoveX(other, 10.0f, 2.0f).OnComplete([&] { otherDone = true; });
  Tween chained;
  tweens().MoveX(*go, 1.0f, 0.5f).OnComplete([&] {
    slow.Kill();
    // Killing everything of the finishing tween's own object is harmless too.
    tweens().KillTweens(*go);
    chained = tweens().MoveY(*go, 1.0f, 0.5f);
  });
  Frames(10);
  const float otherStopped = other.transform().position().x;
  EXPECT_GT(otherStopped, 0.0f);
  EXPECT_FALSE(slow.IsActive());
  EXPECT_TRUE(chained.IsActive()) << "started after the kill, so it survives it";
  Frames(10);
  EXPECT_EQ(go->transform().position(), (Vec2{1, 1}));
  rt.Advance(3.0f, kDt);
  EXPECT_EQ(other.transform().position().x, otherStopped);
  EXPECT_FALSE(otherDone);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillTweensHitsOnlyThatObjectAndItsPartsOfSequences) {
  GameObject& b = rt.CreateObject("b");
  GameObject& director = rt.CreateObject("director");
  go->transform().SetPosition({0, 0});
  tweens().MoveX(*go, 1.0f, 1.0f);
  tweens().Scale(*go, 2.0f, 1.0f);
  Tween bMove = tweens().MoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear);
  bool sequenceDone = false;
  // director owns the sequence while its parts move go and b, so killing by object can take out
  // one part and leave the sequence running.
  tweens().Sequence(director)
      .Append(tweens().MoveY(*go, 5.0f, 1.0f))
      .Join(tweens().MoveY(b, 5.0f, 1.0f).SetEase(Ease::Linear))
      .OnComplete([&] { sequenceDone = true; });
  Frames(4);
  const Vec2 frozen = go->transform().position();
  const Vec2 frozenScale = go->transform().localScale();
  EXPECT_TRUE(tweens().IsTweening(*go));
  EXPECT_EQ(tweens().KillTweens(*go), 3);  // its two tweens and its part of the sequence
  EXPECT_FALSE(tweens().IsTweening(*go));
  EXPECT_TRUE(tweens().IsTweening(b));
  // With the four frames above this makes 1.2 s, past the end of the 1 s moves that are left.
  Frames(20);
  EXPECT_EQ(go->transform().position(), frozen);
  EXPECT_EQ(go->transform().localScale(), frozenScale);
  EXPECT_EQ(b.transform().position(), (Vec2{1, 5}));
  EXPECT_TRUE(sequenceDone) << "the rest of the sequence carries on";
  EXPECT_FALSE(bMove.IsActive());

  // Killing the owner of a sequence kills all of it.
  bool secondDone = false;
  tweens().Sequence(director).Append(tweens().MoveY(b, 0.0f, 1.0f)).OnComplete([&] { secondDone = true; });
  Frames(2);
  // The sequence counts as one; its nested tween on b goes with it and is not counted separately.
  EXPECT_EQ(tweens().KillTweens(director), 1);
  EXPECT_FALSE(tweens().IsTweening(b));
  Frames(30);
  EXPECT_FALSE(secondDone);
  EXPECT_GT(b.transform().position().y, 0.0f);
}

// ---- tweens die with their objects ----

TEST(TweenLifetime, DestroyingTheTargetDropsItsTweensWithoutCallbacks) {
  Runtime rt;
  GameObject& a = rt.CreateObject("a");
  GameObject& b = rt.CreateObject("b");
  Holder* holder = a.AddComponent<Holder>();
  std::vector<std::string> calls;
  rt.tweens().MoveX(a, 1.0f, 1.0f).OnComplete([&] { calls.push_back("move"); });
  // The lambdas hold a bare pointer to the component, so this tween has to go when a is destroyed;
  // a later call would reach into a component that is gone.
  rt.tweens().To<float>(*holder, [holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 0.0f, 1.0f)
      .OnComplete([&] { calls.push_back("generic"); });
  rt.tweens().Sequence(a).AppendInterval(1.0f).AppendCallback([&] { calls.push_back("a's sequence"); });
  // b's sequence moves a: that part is skipped once a is gone, the rest carries on.
  rt.tweens().Sequence(b)
      .Append(rt.tweens().MoveY(a, 1.0f, 0.5f).OnComplete([&] { calls.push_back("a's part"); }))
      .Append(rt.tweens().MoveY(b, 1.0f, 0.5f))
      .AppendCallback([&] { calls.push_back("b's sequence"); });
  // a is destroyed in the middle of its 0.5 s part in b's sequence, so a part that has already
  // begun is covered.
  rt.Advance(0.3f, kDt);
  rt.Destroy(a);
  // 2 s covers the rest of b's 1 s timeline, and would also let a's 1 s tweens complete if they
  // had survived.
  rt.Advance(2.0f, kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"b's sequence"}));
  EXPECT_EQ(b.transform().position().y, 1.0f);
  EXPECT_EQ(rt.tweens().activeCount(), 0u);
}

// A scene "One" loaded with a persistent "keeper", and a scene "Two" to switch to.
class SceneSwitch : public ::testing::Test {
 protected:
  SceneSwitch() {
    rt.RegisterScene("One", [](Runtime&) {});
    rt.RegisterScene("Two", [](Runtime&) {});
    rt.LoadSceneNow("One");
  }
  Runtime rt;
  // Made after the runtime, before "One" loads; persistent, so the load keeps it.
  GameObject& keeper = MakeKeeper(rt);

 private:
  // Static because it runs while the fixture is still being built: it works on the runtime passed
  // in and needs no other member.
  static GameObject& MakeKeeper(Runtime& r) {
    GameObject& go = r.CreateObject("keeper");
    r.DontDestroyOnLoad(go);
    return go;
  }
};

TEST_F(SceneSwitch, ASceneUnloadDropsTheSceneTweensAndKeepsPersistentOnes) {
  GameObject& panel = rt.CreateObject("panel");
  GameObject& child = rt.CreateObject("child", &panel.transform());
  std::vector<std::string> calls;
  rt.tweens().Scale(child, 0.0f, 1.0f).OnComplete([&] { calls.push_back("child"); });
  rt.tweens().Sequence(panel).AppendInterval(0.5f).AppendCallback([&] { calls.push_back("panel"); });
  rt.tweens().MoveX(keeper, 3.0f, 1.0f).OnComplete([&] { calls.push_back("keeper"); });
  rt.Advance(0.2f, kDt);
  rt.LoadSceneNow("Two");
  rt.Advance(1.5f, kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"keeper"}));
  EXPECT_EQ(keeper.transform().position().x, 3.0f);
}

TEST_F(SceneSwitch, ACallbackThatUnloadsTheSceneLeavesNoTweenOnAFreedObject) {
  bool later = false, keeperGoesOn = false;
  // The keeper's callback frees every scene object in the middle of the tween update: its
  // own next part, and the tweens after it in the list, must notice before writing.
  GameObject& first = rt.CreateObject("doomed");
  rt.tweens()
      .Sequence(keeper)
      .AppendInterval(0.5f)
      .AppendCallback([&] { rt.LoadSceneNow("Two"); })
      .Append(rt.tweens().Scale(first, 2.0f, 0.5f).OnComplete([&] { later = true; }))
      .AppendCallback([&] { keeperGoesOn = true; });
  // Five objects with a move and a sequence each, created after the keeper's sequence, are still
  // mid-run when the scene goes; a completion from one of them would set later.
  for (int i = 0; i < 5; ++i) {
    GameObject& doomed = rt.CreateObject("doomed");
    rt.tweens().MoveX(doomed, 1.0f, 1.0f).OnComplete([&] { later = true; });
    rt.tweens().Sequence(doomed).Append(rt.tweens().Scale(doomed, 2.0f, 1.0f)).AppendCallback([&] { later = true; });
  }
  // 1.5 s is past the 1 s length of the moves and sequences made here.
  rt.Advance(1.5f, kDt);
  EXPECT_FALSE(later);
  EXPECT_TRUE(keeperGoesOn);
  EXPECT_EQ(rt.tweens().activeCount(), 0u);
}

}  // namespace
}  // namespace zt::engine
