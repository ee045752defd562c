/*
 * Checks that tweens, pauses and callbacks put on one timeline play in order and are controlled as
 * a whole. The tests build a sequence owned by one object, with nested tweens that move others,
 * run frames of 0.05 s, and compare positions and the callback log at chosen times. Nested moves
 * are mostly linear, so the expected positions can be worked out from the elapsed time. A sequence
 * has to be put together before its first frame, since it refuses additions once started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"

namespace zt::engine {
namespace {

constexpr float kDt = 0.05f;

class TweenSequenceTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kDt);
  }
  TweenManager& tw() { return rt.tweens(); }
  Tween LinearX(GameObject& go, float x, float d) { return tw().MoveX(go, x, d).SetEase(Ease::Linear); }
  Tween LinearY(GameObject& go, float y, float d) { return tw().MoveY(go, y, d).SetEase(Ease::Linear); }
  // The text is copied into the callback, while log is reached through the fixture when the
  // callback runs.
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }

  // rt must stay above the references below, since members are initialised in declaration order
  // and the objects are made by it.
  Runtime rt;
  GameObject& owner = rt.CreateObject("owner");
  GameObject& a = rt.CreateObject("a");
  GameObject& b = rt.CreateObject("b");
  std::vector<std::string> log;
};

TEST_F(TweenSequenceTest, AppendJoinIntervalAndCallbacksRunInTimelineOrder) {
  TweenSequence seq = tw().Sequence(owner)
                          .Append(LinearX(a, 1, 1.0f))
                          .Join(LinearX(b, 1, 0.5f))
                          .AppendInterval(0.5f)
                          .AppendCallback(Note("interval over"))
                          .Append(LinearY(b, 2, 1.0f).OnComplete(Note("b up")))
                          .AppendCallback(Note("last"));
  seq.OnComplete(Note("sequence"));
  // Join places b's move beside a's, so it adds no length: 1.0 + 0.5 + 1.0 = 2.5 s.
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

  Frames(10);  // 0.5 s: the joined tween has run with the first
  EXPECT_NEAR(a.transform().position().x, 0.5f, 1e-4f);
  EXPECT_EQ(b.transform().position().x, 1.0f);
  Frames(18);  // 1.4 s
  EXPECT_EQ(a.transform().position().x, 1.0f);
  EXPECT_TRUE(log.empty());
  b.transform().SetPosition({1, 1});  // b's rise has not started: it will start from here
  Frames(2);                          // 1.5 s
  EXPECT_EQ(log, (std::vector<std::string>{"interval over"}));
  Frames(10);  // 2.0 s
  // The rise starts at 1.5 s from y = 1, so halfway to 2 it is at 1.5. A start value taken while
  // building, y = 0, would give 1.0 here.
  EXPECT_NEAR(b.transform().position().y, 1.5f, 1e-4f);
  Frames(9);
  EXPECT_EQ(log.size(), 1u);
  Frames(1);  // 2.5 s
  EXPECT_EQ(log, (std::vector<std::string>{"interval over", "b up", "last", "sequence"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, PrependInsertAndTheNestedDelayShiftTheTimeline) {
  TweenSequence seq = tw().Sequence(owner)
                          .Append(LinearX(a, 1, 1.0f))
                          .Prepend(LinearY(a, 1, 0.5f))
                          .Insert(0.0f, LinearX(b, 1, 0.5f).SetDelay(0.25f))
                          .InsertCallback(0.75f, Note("at 0.75"));
  // Prepend shifts a's x move to 0.5 to 1.5 s, while the inserted tween runs from 0.25 s to 0.75
  // s, inside that length.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Frames(5);  // 0.25 s
  EXPECT_EQ(a.transform().position().x, 0.0f);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 1e-4f);
  EXPECT_EQ(b.transform().position().x, 0.0f) << "its delay became its place on the timeline";
  Frames(10);  // 0.75 s
  EXPECT_NEAR(a.transform().position().x, 0.25f, 1e-4f);
  EXPECT_EQ(b.transform().position().x, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.75"}));
  Frames(15);
  EXPECT_EQ(a.transform().position(), (Vec2{1, 1}));
}

struct SequenceLoopCase {
  LoopType type;
  int frames;
  float x;
  int callbacks;
  bool done;
};

TEST_F(TweenSequenceTest, LoopsRestartTheChildrenOrPlayThemBack) {
  // One loop takes 1 s. Thirty frames are 1.5 s, so both types are at 0.5 in the second loop;
  // forty frames end it, at 1 for Restart and back at 0 for Yoyo.
  const SequenceLoopCase cases[] = {
      {LoopType::Restart, 30, 0.5f, 1, false},
      {LoopType::Restart, 40, 1.0f, 2, true},
      {LoopType::Yoyo, 30, 0.5f, 1, false},  // callbacks run only while time moves forward
      {LoopType::Yoyo, 40, 0.0f, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " after " << c.frames << " frames");
    Runtime local;
    GameObject& o = local.CreateObject("o");
    GameObject& m = local.CreateObject("m");
    int callbacks = 0, completions = 0;
    local.tweens()
        .Sequence(o)
        .Append(local.tweens().MoveX(m, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, c.type)
        .OnComplete([&] { ++completions; });
    for (int i = 0; i < c.frames; ++i) local.Tick(kDt);
    EXPECT_NEAR(m.transform().position().x, c.x, 1e-4f);
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(completions, c.done ? 1 : 0);
  }
}

TEST_F(TweenSequenceTest, AnEndlessSequenceKeepsLoopingUntilKilled) {
  int callbacks = 0;
  TweenSequence seq = tw().Sequence(owner)
                          .Append(LinearY(a, -30, 2.5f))
                          .AppendCallback([&] { ++callbacks; })
                          .SetLoops(-1, LoopType::Yoyo);
  // 25 s are ten loops of 2.5 s: five down, each ending in the callback, and five back up, which
  // skip it.
  rt.Advance(25.0f, kDt);  // five full runs down and back
  EXPECT_EQ(callbacks, 5);
  EXPECT_NEAR(a.transform().position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(seq.IsPlaying());
  seq.Kill();
  Frames(10);
  EXPECT_NEAR(a.transform().position().y, 0.0f, 1e-3f);
  EXPECT_EQ(tw().activeCount(), 0u);
}

TEST_F(TweenSequenceTest, ACallbackKillingItsSequenceStopsTheRest) {
  // seq is a named variable before the callbacks are added, because the second one captures it by
  // reference and uses it when it runs.
  TweenSequence seq = tw().Sequence(owner);
  seq.AppendCallback(Note("first"))
      .AppendCallback([&] { seq.Kill(); })
      .AppendCallback(Note("never"))
      .Append(LinearX(a, 1, 0.5f))
      .OnComplete(Note("never either"));
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(a.transform().position().x, 0.0f);
}

TEST_F(TweenSequenceTest, KillWithCompleteRunsWhatIsLeftInOrder) {
  TweenSequence seq = tw().Sequence(owner)
                          .Append(LinearX(a, 1, 1.0f).OnComplete(Note("a")))
                          .AppendCallback(Note("between"))
                          .Append(LinearY(b, 2, 1.0f))
                          .OnComplete(Note("sequence"));
  Frames(4);
  // Just 0.2 s have passed, so b's move has not begun; completing still takes it to its end and
  // runs the callbacks in timeline order.
  seq.Kill(true);
  EXPECT_EQ(a.transform().position().x, 1.0f);
  EXPECT_EQ(b.transform().position().y, 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "between", "sequence"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, RefusesTweensThatRunOrBelongElsewhereAndChangesOnceStarted) {
  LogCapture cap(rt.log());
  Tween running = LinearX(a, 1, 1.0f);
  // One frame starts the tween, which is what makes the sequence refuse it below.
  Frames(1);
  TweenSequence first = tw().Sequence(owner);
  first.Append(running);
  EXPECT_TRUE(cap.Contains("cannot be added"));
  EXPECT_TRUE(running.IsPlaying()) << "the refused tween goes on by itself";

  Tween shared = LinearY(b, 1, 0.5f);
  first.Append(shared);
  // shared already belongs to first, so second stays empty with a duration of 0.
  TweenSequence second = tw().Sequence(owner).Append(shared);
  EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
  EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
  shared.Pause();  // a nested tween follows its sequence, not its own controls
  Frames(1);
  first.AppendInterval(3.0f);
  EXPECT_TRUE(cap.Contains("already started"));
  EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
  // With the frame above, ten frames make up the 0.5 s of b's move; pausing the nested handle has
  // not held it back.
  Frames(9);
  EXPECT_EQ(b.transform().position().y, 1.0f);
}

TEST_F(TweenSequenceTest, PauseAndRestartApplyToTheWholeTimeline) {
  TweenSequence seq = tw().Sequence(owner).Append(LinearX(a, 1, 1.0f)).Append(LinearY(a, 1, 1.0f)).SetAutoKill(false);
  Frames(30);  // 1.5 s
  seq.Pause();
  Frames(10);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 1e-4f);
  seq.Restart();
  EXPECT_EQ(a.transform().position(), (Vec2{0, 0})) << "back to the start values at once";
  // Restart also ends the pause: ten frames later the first move is halfway, and the second has
  // not begun.
  Frames(10);
  EXPECT_NEAR(a.transform().position().x, 0.5f, 1e-4f);
  EXPECT_EQ(a.transform().position().y, 0.0f);
}

}  // namespace
}  // namespace zt::engine
