/*
 * Checks how named calls and step sequences started on a component are run, cancelled and dropped
 * by the runtime. A typical test makes its own Runtime, adds a component that registers operations
 * by name in its constructor, schedules work, then moves time on with Tick or Advance in 0.05 s
 * steps and counts what ran. Cancelling, stopping, destroying the object or changing the scene
 * must take pending work away.
 */
#include <gtest/gtest.h>

#include "engine/component_extension.h"
#include "engine/runtime.h"

namespace zt::engine {
namespace {

struct Named : Component {
  int calls = 0;
  Named() { RegisterOperation("Ping", [this] { ++calls; }); }
};

TEST(Scheduler, InvokeRunsANamedOperationOnceAfterItsDelay) {
  Runtime rt;
  Named* n = rt.CreateObject("n").AddComponent<Named>();
  n->Invoke("Ping", 0.5f);
  EXPECT_TRUE(n->IsInvoking("Ping"));
  // 0.45 s is short of the 0.5 s delay, and the next 0.1 s carries the clock to 0.55 s, so
  // rounding in the summed steps cannot decide the result.
  rt.Advance(0.45f, 0.05f);
  EXPECT_EQ(n->calls, 0);
  rt.Advance(0.1f, 0.05f);
  EXPECT_EQ(n->calls, 1);
  EXPECT_FALSE(n->IsInvoking("Ping"));
  rt.Advance(1.0f, 0.05f);
  EXPECT_EQ(n->calls, 1);
}

TEST(Scheduler, InvokeRepeatingUntilCancelled) {
  Runtime rt;
  Named* n = rt.CreateObject("n").AddComponent<Named>();
  n->InvokeRepeating("Ping", 0.0f, 1.0f);
  rt.Advance(3.05f, 0.05f);
  EXPECT_EQ(n->calls, 4);  // at 0, 1, 2 and 3 s
  n->CancelInvoke("Ping");
  rt.Advance(3.0f, 0.05f);
  EXPECT_EQ(n->calls, 4);
}

TEST(Scheduler, UnknownOperationLogsAndDoesNothing) {
  Runtime rt;
  LogCapture cap(rt.log());
  Named* n = rt.CreateObject("n").AddComponent<Named>();
  EXPECT_FALSE(n->CallOperation("Pong"));
  EXPECT_TRUE(cap.Contains("Pong"));
}

TEST(Scheduler, SequenceWaitsForSecondsAFrameAndACondition) {
  Runtime rt;
  Named* n = rt.CreateObject("n").AddComponent<Named>();
  std::vector<std::string> steps;
  bool answer = false;
  rt.scheduler().Start(*n)
      .Wait(0.2f).Do([&] { steps.push_back("waited"); })
      .WaitFrame().Do([&] { steps.push_back("frame"); })
      .WaitUntil([&] { return answer; }).Do([&] { steps.push_back("answered"); });
  rt.Advance(0.1f, 0.05f);
  EXPECT_TRUE(steps.empty());
  rt.Tick(0.05f);
  // The second tick reaches 0.2 s and ends the first wait. WaitFrame then holds the sequence until
  // a later tick, so the next step has not run yet.
  rt.Tick(0.05f);
  EXPECT_EQ(steps, (std::vector<std::string>{"waited"}));
  rt.Tick(0.05f);
  EXPECT_EQ(steps.back(), "frame");
  rt.Advance(1.0f, 0.05f);
  EXPECT_EQ(steps.size(), 2u);
  answer = true;
  rt.Tick(0.05f);
  EXPECT_EQ(steps.back(), "answered");
}

TEST(Scheduler, EveryKindOfDelayedStepIsDroppedWithItsObject) {
  Runtime rt;
  rt.RegisterScene("S", [](Runtime&) {});
  rt.LoadSceneNow("S");
  int ran = 0;
  Named* a = rt.CreateObject("a").AddComponent<Named>();
  a->Invoke("Ping", 0.1f);
  ComponentExtension::DelayMethod(*a, 0.1f, [&] { ++ran; });
  ComponentExtension::DelayMethod<int>(*a, 0.1f, [&](int v) { ran += v; }, 10);
  rt.scheduler().Start(*a).Wait(0.1f).Do([&] { ++ran; });
  rt.Destroy(a->gameObject());

  Named* b = rt.CreateObject("b").AddComponent<Named>();
  rt.scheduler().Start(*b).Wait(0.1f).Do([&] { ++ran; });
  rt.LoadScene("S");  // unloading the scene drops b's step too

  rt.Advance(1.0f, 0.05f);
  // ran covers the three lambdas on a and the one on b. The Ping timer counts elsewhere, so the
  // pending count shows that it is gone too.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST(Scheduler, DelayMethodPassesItsArgument) {
  Runtime rt;
  Named* n = rt.CreateObject("n").AddComponent<Named>();
  int got = 0;
  ComponentExtension::DelayMethod<int>(*n, 0.3f, [&](int v) { got = v; }, 42);
  rt.Advance(0.25f, 0.05f);
  EXPECT_EQ(got, 0);
  rt.Advance(0.1f, 0.05f);
  EXPECT_EQ(got, 42);
}

TEST(Scheduler, ASequenceMayStopItselfFromInsideAStep) {
  Runtime rt;
  Named* n = rt.CreateObject("n").AddComponent<Named>();
  // Start fills id through the pointer, and the step reads it by reference when it runs, so id has
  // to outlive the sequence.
  SequenceId id = 0;
  int after = 0;
  rt.scheduler().Start(*n, &id).Do([&] { rt.scheduler().Stop(id); }).Do([&] { ++after; });
  rt.Tick(0.05f);
  EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace zt::engine

namespace zt::engine {
namespace {

struct TwoTimers : Component {
  int b = 0;
  TwoTimers() {
    RegisterOperation("A", [this] { CancelInvoke("B"); });
    RegisterOperation("B", [this] { ++b; });
  }
};

TEST(Scheduler, ACancelInsideAnEarlierTimerStopsOneDueInTheSameFrame) {
  Runtime rt;
  TwoTimers* t = rt.CreateObject("t").AddComponent<TwoTimers>();
  // Both timers have the same delay and A is scheduled first, so A runs first and cancels B while
  // B is already due in that frame.
  t->Invoke("A", 0.1f);
  t->Invoke("B", 0.1f);
  rt.Advance(0.5f, 0.05f);
  EXPECT_EQ(t->b, 0);
}

}  // namespace
}  // namespace zt::engine
