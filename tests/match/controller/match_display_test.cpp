// The match display on the real game scene: which object each write reaches and what it
// shows, without a match running.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/localisation/mrx_language.h"
#include "core/services.h"
#include "engine/component.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "match/animal_generator.h"
#include "match/controller/match_display.h"
#include "match/game_scene_layout.h"
#include "match/game_scene_names.h"
#include "match/match_client.h"

namespace zt::match::testing {
namespace {

namespace N = scene_names;

// Adds no behaviour; it only gives the display an owner that is not one of the scene's own
// components.
class DisplayOwner final : public engine::Component {};

class MatchDisplayTest : public ::testing::Test {
 protected:
  // Builds a whole new runtime each time and then binds the display to it with Find. It may be
  // called again within a test, but the display's references count only after that last step, as
  // the old scene goes with the old runtime.
  void SetUp() override {
    core::DeviceRuntimeOptions o;
    o.name = "display";
    o.inMemoryStores = true;
    rt = CreateMatchClient(o, {});
    ASSERT_TRUE(rt);
    rt->log().SetSink({});
    rt->LoadSceneNow(N::kGameScene);
    // The scene's own controller stays out of it: only this display writes.
    rt->Find(N::kAnimalGenerator)->GetComponent<AnimalGenerator>()->SetEnabled(false);
    owner = rt->CreateObject("DisplayOwner").AddComponent<DisplayOwner>();
    display.Find(*rt, *owner, {});
  }

  // A missing label gives a marker text instead of an empty one, so a check for cleared text
  // cannot pass just because the label is absent.
  std::string Text(std::string_view name) {
    engine::GameObject* go = rt->FindIncludingInactive(name);
    auto* label = go ? go->GetComponent<engine::Label>() : nullptr;
    return label ? label->text : "(no label " + std::string(name) + ")";
  }

  std::unique_ptr<engine::Runtime> rt;
  DisplayOwner* owner = nullptr;
  MatchDisplay display;
};

// French stands for the languages without texts of their own, which fall back to English. The
// fallback is decided for each text: Korean has its own turn texts, yet searches in English.
TEST_F(MatchDisplayTest, TurnTextsByLanguage) {
  struct Case {
    core::MRXLanguage language;
    const char* own;
    const char* other;
  };
  const Case cases[] = {
      {core::MRXLanguage::Japanese, "あなたの番", "相手の番"},
      {core::MRXLanguage::Korean, "당신 차례", "상대 차례"},
      {core::MRXLanguage::Deutsch, "Du bist dran", "Gegner an der Reihe"},
      {core::MRXLanguage::English, "Your turn", "Opponent's turn"},
      {core::MRXLanguage::French, "Your turn", "Opponent's turn"},
  };
  for (const Case& c : cases) {
    display.ShowTurn(true, c.language);
    EXPECT_EQ(Text(N::kTurnLabel), c.own) << static_cast<int>(c.language);
    display.ShowTurn(false, c.language);
    EXPECT_EQ(Text(N::kTurnLabel), c.other) << static_cast<int>(c.language);
  }
  display.ShowSearching(core::MRXLanguage::Japanese);
  EXPECT_EQ(Text(N::kTurnLabel), "相手を検索中..");
  display.ShowSearching(core::MRXLanguage::Korean);
  EXPECT_EQ(Text(N::kTurnLabel), "Searching...");
  display.ShowConnecting();
  EXPECT_EQ(Text(N::kTurnLabel), "Connecting");
}

// The number follows the sentence after a space and is written at 0 too. German gets the English
// sentence here, although it has its own turn texts.
TEST_F(MatchDisplayTest, TheWaitingTextCountsTheSecondsLeft) {
  display.ShowWaiting(core::MRXLanguage::Japanese, 6);
  EXPECT_EQ(Text(N::kInformationText), "しばらくお待ちください 6");
  display.ShowWaiting(core::MRXLanguage::Deutsch, 0);
  EXPECT_EQ(Text(N::kInformationText), "Please wait a moment. 0");
  display.ClearInformation();
  EXPECT_EQ(Text(N::kInformationText), "");
}

TEST_F(MatchDisplayTest, SceneLoadKeepsTheRuleLabelsOnlyForNewerPlayers) {
  struct Case {
    bool experienced, japanese;
    bool ruleShown, englishShown;
  };
  const Case cases[] = {
      {false, true, true, true},
      {false, false, false, true},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    // Clearing a label destroys its text, so each row needs a fresh scene; otherwise the second
    // row would read labels the first had already emptied.
    SetUp();
    const std::string rule = Text(N::kRuleLabel), eng = Text(N::kRuleLabelEng1);
    // An empty rule text would make kept and cleared look the same, and the rows would prove
    // nothing.
    ASSERT_FALSE(rule.empty());
    display.PrepareAtSceneLoad(false, c.experienced, c.japanese);
    EXPECT_EQ(Text(N::kRuleLabel), c.ruleShown ? rule : "") << c.experienced << c.japanese;
    EXPECT_EQ(Text(N::kRuleLabelEng1), c.englishShown ? eng : "") << c.experienced << c.japanese;
    EXPECT_EQ(Text(N::kAnimalNameText), "");
  }
}

// The first argument of PrepareAtSceneLoad picks the second rotate button, and `rotateButton` then
// stands for the chosen one in every later move.
TEST_F(MatchDisplayTest, TheChosenRotateControlIsTheOneThatMoves) {
  display.PrepareAtSceneLoad(true, false, true);
  EXPECT_EQ(display.rotateButton.lock(), display.rotateButton2.lock());
  EXPECT_FALSE(display.rotateButton1.lock()->activeSelf());
  const float hidden = display.rotateButtonHiddenPosition.y;
  display.MoveTurnControls(true, false, true);
  rt->Advance(1.0f);
  // The layout's rise, in the pixels of this screen.
  const float rise = game_layout::kControlRise * game_layout::LayoutScale(rt->screenSize());
  EXPECT_NEAR(display.rotateButton.lock()->transform().position().y, hidden + rise, 1e-3f);
  // Two moves down with no time between them: the second must aim for the same hidden position,
  // not one rise below it.
  display.MoveTurnControls(false, false, true);
  display.MoveTurnControls(false, false, true);
  rt->Advance(1.0f);
  EXPECT_NEAR(display.rotateButton.lock()->transform().position().y, hidden, 1e-3f) << "repeated moves never stack";
}

TEST_F(MatchDisplayTest, GameOverEmptiesEveryMatchLabel) {
  // Every label is filled first, so the empty texts at the end come from ClearForGameOver and not
  // from labels that never held anything.
  display.ShowScore(7);
  display.ShowTurn(true, core::MRXLanguage::English);
  display.ShowAnimalName("Panda");
  display.ShowCountdown(4);
  display.ShowWaiting(core::MRXLanguage::English, 3);
  EXPECT_EQ(Text(N::kScoreLabel), "7");
  EXPECT_EQ(Text(N::kCountDownLabel), "4");
  display.ClearForGameOver();
  for (std::string_view name : {N::kScoreLabel, N::kTurnLabel, N::kAnimalNameText, N::kCountDownLabel, N::kInformationText})
    EXPECT_EQ(Text(name), "") << name;
  EXPECT_FALSE(rt->FindIncludingInactive(N::kNotTouchPanel)->activeSelf());
}

// The scale is read before any countdown. At 4 it must be exactly unchanged, as nothing may
// animate it; at 3 it is sampled a quarter of a second in, while the pulse still holds it larger.
TEST_F(MatchDisplayTest, TheCountdownPulsesAtThreeOnly) {
  engine::GameObject& label = *rt->FindIncludingInactive(N::kCountDownLabel);
  const float scale = label.transform().localScale().x;
  display.ShowCountdown(4);
  rt->Advance(0.25f);
  EXPECT_EQ(label.transform().localScale().x, scale);
  display.ShowCountdown(3);
  rt->Advance(0.25f);
  EXPECT_GT(label.transform().localScale().x, scale);
}

}  // namespace
}  // namespace zt::match::testing
