// What each player sees when a match ends by a fall: the result panel with who won and
// the records just written, the end menu, and the match controls out of the way.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/director/end_menu.h"
#include "match/game_scene_names.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace names = scene_names;

// Plays a two-client match until the first mover's animal falls into the water, then reads labels
// and active states from both runtimes. A second test loads the game scene by itself and measures
// the end menu on several devices. The two helpers find objects by name, hidden ones included, and
// answer "<missing>" or false when there is nothing to read.
std::string LabelText(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  auto* label = go ? go->GetComponent<engine::Label>() : nullptr;
  return label ? label->text : "<missing>";
}

bool ActiveInScene(engine::Runtime& rt, std::string_view name) {
  engine::GameObject* go = rt.FindIncludingInactive(name);
  return go && go->activeInHierarchy();
}

TEST(GameOverView, EachSideSeesWhoWonItsRecordAndTheEndMenu) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  const int loser = h.FirstMoverDropsIntoTheWater();
  // A negative index would make 1 - loser name no client, so the test stops here.
  ASSERT_GE(loser, 0);
  // The condition never holds, so this runs the clients for the full second.
  h.RunUntil([] { return false; }, 1.0);  // the end menu's buttons wake 0.9 s later
  const int winner = 1 - loser;

  const struct {
    int client;
    const char* result;
    bool loseBack;
  } sides[] = {{winner, "Win", false}, {loser, "Lose", true}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.result);
    engine::Runtime& rt = h.rt(side.client);
    EXPECT_TRUE(ActiveInScene(rt, names::kResultPanel));
    EXPECT_EQ(LabelText(rt, names::kResultText), side.result);
    EXPECT_EQ(ActiveInScene(rt, names::kResultLoseBack), side.loseBack);
    // The ratings lie 16 on either side of 1500, up for the winner and down for the loser. The
    // number is searched for because the label may hold other text.
    EXPECT_NE(LabelText(rt, names::kRateLabel).find(side.loseBack ? "1484" : "1516"), std::string::npos)
        << LabelText(rt, names::kRateLabel);
    EXPECT_TRUE(ActiveInScene(rt, end_menu::kEndMenu));
  }
}

TEST(GameOverView, TheEndMenuButtonsSitSideBySideOnEveryScreen) {
  for (const char* device : {"desktop", "iphone-x", "ipad", "android"}) {
    SCOPED_TRACE(device);
    HarnessOptions options;
    options.deviceA = device;
    TwoClientHarness h(options);
    engine::Runtime& rt = h.rt(0);
    ASSERT_TRUE(rt.LoadSceneNow(scene_names::kGameScene));
    engine::GameObject* retry = rt.FindIncludingInactive(end_menu::kEndButton1);
    engine::GameObject* title = rt.FindIncludingInactive(end_menu::kEndButton2);
    ASSERT_TRUE(retry && title);
    // Positions are centres, so half a width to each side gives the edges that are compared.
    const float retryHalf = retry->GetComponent<engine::Image>()->size.x / 2;
    const float titleHalf = title->GetComponent<engine::Image>()->size.x / 2;
    const float retryX = retry->transform().position().x, titleX = title->transform().position().x;
    EXPECT_GT(titleX - titleHalf, retryX + retryHalf) << "the buttons overlap";
    EXPECT_GE(retryX - retryHalf, 0.0f);
    EXPECT_LE(titleX + titleHalf, rt.screenSize().x);
  }
}

}  // namespace
}  // namespace zt::match::testing
