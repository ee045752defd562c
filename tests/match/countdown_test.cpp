// The drop countdown of the active player: its label, the pulse at 3, the forced drop where
// the animal hangs, and the pause while the animal is changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_manager.h"
#include "engine/ui/label.h"
#include "match/remote_calls.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

struct LabelTrace {
  std::vector<std::string> texts;  // each change of the label
  std::string pulsedAt;            // the text shown when the label first started pulsing
};

TEST(Countdown, RunsTenToOnePulsesAtThreeAndDropsWhereTheAnimalHangs) {
  TwoClientHarness h;
  RpcRecorder& received = h.Record(1);
  ASSERT_TRUE(h.StartMatch());
  AnimalGenerator& g = h.gen(0);
  ASSERT_TRUE(h.RunUntil([&] { return g.OwnTopAnimal() != nullptr; }, 8.0));
  engine::GameObject* label = h.rt(0).Find(scene_names::kCountDownLabel);
  LabelTrace trace;
  const engine::Vec2 hangs = g.OwnTopAnimal()->transform().position();
  const double hungAt = h.now();
  ASSERT_TRUE(h.RunUntil(
      [&] {
        const std::string& text = label->GetComponent<engine::Label>()->text;
        if (trace.texts.empty() || trace.texts.back() != text) trace.texts.push_back(text);
        if (trace.pulsedAt.empty() && h.rt(0).tweens().IsTweening(*label)) trace.pulsedAt = text;
        return g.creatingAnimal;
      },
      12.0));
  EXPECT_NEAR(h.now() - hungAt, 10.0, 0.25);
  const std::vector<std::string> expected = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", ""};
  EXPECT_EQ(trace.texts, expected);
  EXPECT_EQ(trace.pulsedAt, "3");

  ASSERT_TRUE(h.RunUntil([&] { return !received.Named(rpc::kCreateAnimal2).empty(); }, 1.0));
  const auto drop = DecodeCreateAnimal2(received.Named(rpc::kCreateAnimal2).front()->args, h.rt(1).log());
  ASSERT_TRUE(drop.has_value());
  EXPECT_FLOAT_EQ(drop->animalPos.x, hangs.x);
  EXPECT_FLOAT_EQ(drop->animalPos.y, hangs.y) << "a forced drop is not lifted";
}

TEST(Countdown, PausesWhileTheAnimalIsChanged) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  AnimalGenerator& g = h.gen(0);
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  h.Advance(4.0);
  const double changedAt = h.now();
  g.ChangeButtonPressed();
  ASSERT_TRUE(g.changeButtonPressedActionNow);
  EXPECT_EQ(g.drop().nowTime, 0.0f);
  h.Advance(1.0);
  EXPECT_EQ(g.drop().nowTime, 0.0f) << "no time counts during the change";
  ASSERT_TRUE(h.RunUntil([&] { return g.creatingAnimal; }, 15.0));
  // Counting resumes when the change action ends, 1.2 s after the press.
  EXPECT_NEAR(h.now() - changedAt, 1.2 + 10.0, 0.25);
}

}  // namespace
}  // namespace zt::match::testing
