// The game scene as data: every object the match finds by name or tag is there, and the
// scene loads and runs without a room service at all.
#include <gtest/gtest.h>

#include <string_view>

#include "core/device_runtime.h"
#include "engine/camera.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/match_client.h"
#include "match/photon_manager.h"
#include "match/stage/match_stage.h"

namespace zt::match::testing {
namespace {

namespace N = scene_names;

// Returns null when the client can't be created, so each test asserts the pointer before using it.
// Stores are kept in memory, and the empty second argument leaves the client without a room
// service. The scene is loaded at once, so callers can search it without running a frame first.
std::unique_ptr<engine::Runtime> LoadedGameScene() {
  core::DeviceRuntimeOptions o;
  o.name = "scene";
  o.inMemoryStores = true;
  auto rt = CreateMatchClient(o, {});
  if (!rt) return nullptr;
  rt->log().SetSink({});
  rt->LoadSceneNow(N::kGameScene);
  return rt;
}

TEST(GameScene, HoldsEveryObjectTheMatchFinds) {
  auto rt = LoadedGameScene();
  ASSERT_TRUE(rt);
  // The search includes switched-off objects, because parts of the interface start hidden. A
  // missing name fails without stopping the loop, so one run reports them all.
  for (std::string_view name :
       {N::kAnimalGenerator, N::kPhotonManager, N::kTurnLabel, N::kTurnLabelIPhoneX, N::kScoreLabel,
        N::kScoreLabelIPhoneX, N::kAnimalNameText, N::kAnimalNameTextIPhoneX, N::kCountDownLabel, N::kInformationText,
        N::kRuleLabel, N::kRuleLabelIPad, N::kRuleLabelEng1, N::kRuleLabelEng2, N::kPanel0, N::kPanel1, N::kVsText,
        N::kRotateButton, N::kRotateButton2, N::kChangeButton, N::kChangeCountLabel, N::kChangeNotice,
        N::kOpponentTurnImages, N::kBackButton, N::kBackButton2, N::kCheckGameConnectionButton, N::kEmoteMenuButton,
        N::kNotTouchPanel, N::kUserIdText, N::kCloudParticle, N::kBubbleButtonSound, N::kEmoteMenuObjects,
        N::kResultPanel, N::kResultLoseBack, N::kTotalTitle, N::kRateLabel, N::kKiraSound, N::kMakeSound,
        stage_names::kMainCamera, stage_names::kNormalGround, stage_names::kWaterTrigger, stage_names::kMaxEmergePos})
    EXPECT_NE(rt->FindIncludingInactive(name), nullptr) << name;
  // The water is looked up by tag as well as by name, and either can break alone.
  EXPECT_NE(rt->FindWithTag(stage_names::kWaterTag), nullptr);
  EXPECT_NE(engine::Camera::Main(*rt), nullptr);
  EXPECT_NE(rt->FindIncludingInactive(N::kAnimalGenerator)->GetComponent<AnimalGenerator>(), nullptr);
  EXPECT_NE(rt->FindIncludingInactive(N::kAnimalGenerator)->GetComponent<MatchStage>(), nullptr);
}

TEST(GameScene, RunsWithoutARoomService) {
  auto rt = LoadedGameScene();
  ASSERT_TRUE(rt);
  // Twenty seconds is well past the 8 s that the two-client tests allow after StartMatch for the
  // first drop to be ready.
  rt->Advance(20.0f);
  auto* g = rt->Find(N::kAnimalGenerator)->GetComponent<AnimalGenerator>();
  // Time alone must neither start the match nor hand out a turn.
  EXPECT_FALSE(g->calledStartGameAction);
  EXPECT_FALSE(g->myTurn());
}

}  // namespace
}  // namespace zt::match::testing
