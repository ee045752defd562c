// The challenge list and the gift pop-up as a player uses them: rows that pay once, the
// guards that keep both closed, taking a gift at once or through a video, and the desktop
// without any video service.
#include <gtest/gtest.h>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/ui/qz_pop_up.h"
#include "economy/daily/bonus_coin_view_controller.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/daily/daily_challenge_view.h"
#include "economy/daily/rewarded_video_of.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/economy/network_time_fixture.h"

namespace zt::economy {
namespace {

using std::chrono::January;
using namespace std::chrono_literals;
using testing::NtpAt;
using testing::TimedDevice;

// Drives the daily challenge list and the gift pop-up through their buttons, from a finished match
// or a network check to coins in the wallet. The fixture sets a network time, then loads a scene
// that holds both views and the named objects they look up. Opening a view comes first; its
// buttons then pay through the wallet and record what was taken, and closing takes some frames for
// the gift pop-up. The tests that pay start from a balance of 100 coins.
struct TitlePhone : TimedDevice {
  DailyChallengeView* challenges = nullptr;
  BonusCoinViewController* bonus = nullptr;
  engine::Label* coinLabel = nullptr;
  explicit TitlePhone(GiftScene scene = GiftScene::Title) {
    net->Set(NtpAt(2024y / January / 10, 3));
    // The label, the badge and the gift button are created before the views, under the names that
    // the views' code uses to find them. The lambda captures this object, so it must stay in place
    // while the scene can be built.
    rt->RegisterScene("S", [this, scene](engine::Runtime& r) {
      coinLabel = r.CreateObject(std::string(BonusCoinViewController::kTitleCoinLabel)).AddComponent<engine::Label>();
      r.CreateObject(std::string(kDailyChallengeBadge)).SetActive(false);
      r.CreateObject(std::string(BonusCoinViewController::kGameGiftButton));
      challenges = &BuildDailyChallengeView(r);
      bonus = &BuildBonusCoinView(r, scene);
    });
    rt->LoadSceneNow("S");
  }
  int coins() { return CoinAndRubyManager::Instance(*rt).GetCoinCount(); }
  DailyChallengeChecker& checker() { return DailyChallengeChecker::Instance(*rt); }
  // Advances in steps of 0.05 s, so timed closing and coin animation run over many small steps and
  // not in one jump.
  void Frames(float seconds = 1.0f) { rt->Advance(seconds, 0.05f); }
  // Tells whether the object's own active flag is set, whatever its parents' state. The name must
  // exist in the scene.
  bool Shown(std::string_view name) { return rt->FindIncludingInactive(name)->activeSelf(); }
};

TEST(DailyChallengeViewTest, RowsFollowTheTasksAndPayOnce) {
  TitlePhone phone;
  phone.checker().SaveTodayResult(true, 22, false);
  // Task 0 is collected before the list opens, so one row starts as already taken. The score of 22
  // leaves task 4 as the one row that can be collected.
  phone.checker().GetChallengeBonusAction(0);
  phone.challenges->Show();
  ASSERT_TRUE(phone.challenges->gameObject().activeSelf());
  const ChallengeCellStatus expected[] = {ChallengeCellStatus::AlreadyGot, ChallengeCellStatus::NotEnabledToGet,
                                          ChallengeCellStatus::NotEnabledToGet, ChallengeCellStatus::NotEnabledToGet,
                                          ChallengeCellStatus::EnableToGet, ChallengeCellStatus::NotEnabledToGet,
                                          ChallengeCellStatus::NotEnabledToGet};
  for (int i = 0; i < 7; ++i) {
    DailyChallengeCell& cell = *phone.challenges->cells[i];
    EXPECT_EQ(cell.status, expected[i]) << i;
    EXPECT_EQ(cell.button->interactable, expected[i] == ChallengeCellStatus::EnableToGet) << i;
    EXPECT_EQ(cell.overlay.lock()->activeSelf(), expected[i] == ChallengeCellStatus::AlreadyGot) << i;
    EXPECT_EQ(cell.gameObject().GetComponent<engine::Image>()->color,
              expected[i] == ChallengeCellStatus::EnableToGet ? cell.normalColor : cell.grayColor);
  }
  EXPECT_EQ(phone.challenges->cells[1]->subText->text, "1 / 5");
  // The score task counts as one step, so it reads "1 / 1" and not 22 of 20.
  EXPECT_EQ(phone.challenges->cells[4]->subText->text, "1 / 1");

  EXPECT_TRUE(phone.challenges->cells[4]->button->Click());
  EXPECT_EQ(phone.coins(), 120) << "the tall tower pays 20";
  EXPECT_EQ(phone.coinLabel->text, "120") << "shown on the title's coin label at once";
  EXPECT_EQ(phone.challenges->cells[4]->status, ChallengeCellStatus::AlreadyGot);
  EXPECT_FALSE(phone.challenges->cells[4]->button->Click());
  // These calls go past the buttons, which are not interactable for these rows. The handler must
  // therefore check for itself that the task is done and not yet taken.
  phone.challenges->CellGetButtonPressed(4);
  phone.challenges->CellGetButtonPressed(0);
  phone.challenges->CellGetButtonPressed(1);  // not done
  EXPECT_EQ(phone.coins(), 120) << "no row pays twice, an unfinished one not at all";
}

// The badge follows the number of rewards that can be collected. Closing the list updates it
// without another call, since collecting the last reward happens inside the list.
TEST(DailyChallengeViewTest, TheTitleBadgeShowsWhileARewardWaits) {
  TitlePhone phone;
  DecideBadgeShow(*phone.rt);
  EXPECT_FALSE(phone.Shown(kDailyChallengeBadge));
  phone.checker().SaveTodayResult(true, 1, false);
  DecideBadgeShow(*phone.rt);
  EXPECT_TRUE(phone.Shown(kDailyChallengeBadge));
  phone.challenges->Show();
  phone.challenges->CellGetButtonPressed(0);
  EXPECT_EQ(phone.coins(), 105) << "the first win pays 5";
  phone.challenges->Close();
  EXPECT_FALSE(phone.Shown(kDailyChallengeBadge));
}

// Either sign is enough to keep both views closed: the stored update flag, or a server season of 8
// where 7 still opens. The gift's buttons must stay locked as well, so that a press can't pay
// behind a closed view.
TEST(DailyViews, StayClosedWhileAnUpdateIsDue) {
  struct Case {
    int requireUpdate;
    int serverSeason;
    bool opens;
  };
  const Case cases[] = {{0, 7, true}, {1, 7, false}, {0, 8, false}};
  for (const Case& c : cases) {
    TitlePhone phone;
    keys::Write(phone.stores(), keys::RequireUpdate, c.requireUpdate);
    core::QZMrxConfig::Instance(*phone.rt).seasonNumberServer = c.serverSeason;
    phone.challenges->Show();
    phone.bonus->ShowAction();
    EXPECT_EQ(phone.challenges->gameObject().activeSelf(), c.opens);
    EXPECT_EQ(phone.bonus->gameObject().activeSelf(), c.opens);
    EXPECT_EQ(phone.bonus->canPressButton, c.opens);
  }
}

TEST(TitleGiftView, TakingTenCoinsClosesTheBoxUntilTwelveHoursPass) {
  TitlePhone phone;
  bool due = false;
  RunTitleGiftCheck(*phone.rt, [&](bool d) { due = d; });
  ASSERT_TRUE(due);
  EXPECT_TRUE(phone.Shown(BonusCoinViewController::kTitleGiftButton));
  phone.rt->FindIncludingInactive(BonusCoinViewController::kTitleGiftButton)->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(phone.bonus->canPressButton);
  phone.bonus->NormalCoinGetButtonPressed();
  // The first press locks the buttons, so this one pays nothing and the balance is 110, not 120.
  phone.bonus->NormalCoinGetButtonPressed();
  EXPECT_EQ(phone.coins(), 110);
  EXPECT_FALSE(phone.Shown(BonusCoinViewController::kTitleGiftButton));
  EXPECT_EQ(keys::Read(phone.stores(), keys::LastGetGiftCoinBoxTime), phone.net->now());
  // Closing is not immediate; one second of frames is enough for it to finish.
  phone.Frames();
  EXPECT_FALSE(phone.bonus->gameObject().activeSelf());
  EXPECT_EQ(phone.coinLabel->text, "110");
  auto* plus = phone.rt->FindIncludingInactive("CoinPlusText")->GetComponent<engine::Label>();
  EXPECT_EQ(plus->text, "+10");

  // Exactly twelve hours are not enough. One more second makes it 43201 and the box is due.
  phone.net->Advance(43200);
  RunTitleGiftCheck(*phone.rt, [&](bool d) { due = d; });
  EXPECT_FALSE(due);
  EXPECT_FALSE(phone.Shown(BonusCoinViewController::kTitleGiftButton));
  phone.net->Advance(1);
  RunTitleGiftCheck(*phone.rt, [&](bool d) { due = d; });
  EXPECT_TRUE(due);
}

// Closing finishes after a delay. Reopening 0.2 s into it must cancel the pending end of that
// close, or the view would disappear under the player shortly after opening. The second of frames
// afterwards gives a leftover close time to strike.
TEST(TitleGiftView, ReopenedRightAfterClosingItStaysOpen) {
  TitlePhone phone;
  phone.bonus->ShowAction();
  phone.bonus->CloseAction();
  phone.Frames(0.2f);
  phone.bonus->ShowAction();
  phone.Frames(1.0f);
  EXPECT_TRUE(phone.bonus->gameObject().activeSelf());
  EXPECT_TRUE(phone.bonus->canPressButton);
}

TEST(TitleGiftView, TheStopSwitchSkipsTheCheck) {
  TitlePhone phone;
  keys::Write(phone.stores(), keys::stop_coin_and_shop, true);
  // Starts as true so that the false below proves the callback was called. The switch answers
  // before the network is asked, hence zero queries.
  bool due = true;
  RunTitleGiftCheck(*phone.rt, [&](bool d) { due = d; });
  EXPECT_FALSE(due);
  EXPECT_EQ(phone.net->queries(), 0);
  EXPECT_FALSE(phone.Shown(BonusCoinViewController::kTitleGiftButton));
}

TEST(GameGiftView, TakingCountsTheGiftAndClearsTheOffer) {
  TitlePhone phone(GiftScene::Game);
  // Run for its side effect here: the match gift is offered only once the network time is known.
  RunTitleGiftCheck(*phone.rt);
  auto& checker = BonusGiftChecker::Instance(*phone.rt);
  // The first win of the day is always offered a gift, so the test does not depend on chance.
  ASSERT_TRUE(checker.DecideShowGameBonusButton(true));
  int animated = 0;
  // The game scene animates its own coins, so it receives the amount through this callback. The
  // wallet already holds the coins before the animation is checked.
  phone.bonus->gameSceneCoinPlus = [&](int32_t n) { animated += n; };
  phone.bonus->ShowAction();
  phone.bonus->NormalCoinGetButtonPressedGameScene();
  EXPECT_EQ(phone.coins(), 110);
  EXPECT_EQ(keys::Read(phone.stores(), keys::TodayGotGameBonusCount), 1);
  EXPECT_EQ(keys::Read(phone.stores(), keys::LastGetGiftCoinBoxTime), 0) << "the title gift is not touched";
  EXPECT_FALSE(checker.remainShowGameBonusButton);
  EXPECT_FALSE(phone.Shown(BonusCoinViewController::kGameGiftButton));
  phone.Frames();
  EXPECT_EQ(animated, 10);
}

// Without a video service the load fails within a few frames. Pressing the video button must then
// neither pay nor lock the view, because the plain gift is still on offer.
TEST(RewardedVideo, TheDesktopHasNoneAndTheVideoButtonDoesNothing) {
  TitlePhone phone;
  phone.bonus->ShowAction();
  EXPECT_EQ(phone.bonus->statusText->text, "Loading ad.");
  phone.Frames(0.1f);
  EXPECT_EQ(phone.bonus->statusText->text, "Failed to load ad");
  phone.bonus->RewardCoinGetButtonPressed();
  EXPECT_EQ(phone.coins(), 100);
  EXPECT_TRUE(phone.bonus->canPressButton) << "the gift can still be taken at once";
  EXPECT_EQ(keys::Read(phone.stores(), keys::TodayRewardVideoPlayed), 0);
}

TEST(RewardedVideo, ADevelopmentBuildSettingPutsInTheStandIn) {
  TitlePhone phone;
  core::BuildSettings settings = core::BuildSettingsOf(*phone.rt);
  settings.rewardedVideoStandIn = true;
  core::SetBuildSettings(*phone.rt, settings);
  EXPECT_NE(dynamic_cast<platform::StandInRewardedVideo*>(&RewardedVideoOf(*phone.rt)), nullptr);
  phone.bonus->ShowAction();
  phone.bonus->RewardCoinGetButtonPressed();
  phone.Frames();
  EXPECT_EQ(phone.coins(), 120);
}

TEST(RewardedVideo, AWatchedVideoPaysTwentyOnceAndCountsForTheChallenge) {
  struct Case {
    GiftScene scene;
    bool earns;
  };
  for (const Case& c : {Case{GiftScene::Title, true}, Case{GiftScene::Game, true}, Case{GiftScene::Title, false}}) {
    TitlePhone phone(c.scene);
    // Installed before the pop-up opens, because opening is when the video is loaded and its
    // status text is set.
    platform::StandInRewardedVideo& video = UseRewardedVideoStandIn(*phone.rt);
    video.earns = c.earns;
    RunTitleGiftCheck(*phone.rt);
    int music = 0;
    // Adds one for a pause and takes one off for a resume, so a total of zero means that each
    // pause was matched.
    phone.bonus->pauseMusic = [&](bool pause) { music += pause ? 1 : -1; };
    phone.bonus->ShowAction();
    EXPECT_EQ(phone.bonus->statusText->text, "Ad Loaded.");
    phone.bonus->RewardCoinGetButtonPressed();
    phone.bonus->RewardCoinGetButtonPressed();
    EXPECT_EQ(video.shown, 1) << "one video per opening";
    phone.Frames();
    // A watched video pays 20 instead of the plain gift's 10: 100 becomes 120. One that was not
    // earned leaves the balance alone, although the pop-up closes just the same.
    EXPECT_EQ(phone.coins(), c.earns ? 120 : 100);
    EXPECT_EQ(music, 0) << "paused and resumed";
    EXPECT_EQ(keys::Read(phone.stores(), keys::TodayRewardVideoPlayed), c.earns ? 1 : 0);
    EXPECT_EQ(phone.checker().ReturnActiveButtonNumberList()[6], c.earns);
    EXPECT_FALSE(phone.bonus->gameObject().activeSelf());
    const bool title = c.scene == GiftScene::Title;
    // The two scenes record different things: the title stores the time of the check, while the
    // game scene raises the daily count. An unearned video records neither, so the gift is not
    // used up.
    EXPECT_EQ(keys::Read(phone.stores(), keys::LastGetGiftCoinBoxTime), title && c.earns ? phone.net->now() : 0);
    EXPECT_EQ(keys::Read(phone.stores(), keys::TodayGotGameBonusCount), !title && c.earns ? 1 : 0);
  }
}

}  // namespace
}  // namespace zt::economy
