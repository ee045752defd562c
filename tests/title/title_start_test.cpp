// The title scene as it starts: what each start-up step leaves on the screen and in the
// stores, and where the order matters (an unfinished match is booked before the rating line
// is written; the season-6 reward is granted once).
#include <gtest/gtest.h>

#include "backend/leaderboards/leaderboard_consent.h"
#include "core/config/build_settings.h"
#include "core/config/json_setting.h"
#include "core/config/mspo_config.h"
#include "platform/links.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/ui/qz_pop_up.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scene_transition.h"
#include "title_screen.h"
#include "title/title_scene_widgets.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::TitleScreen;

// Each test builds a fresh phone with empty in-memory stores, writes the keys a previous run would
// have left, and calls ShowTitle, which loads the scene and runs one frame of 1/60 s. Anything
// start-up reads must therefore be set before that call. The results are then read back from
// labels, object visibility and the stores. A second ShowTitle on the same phone rebuilds the
// scene over the same stores, which is how the once-only rules are tested. Pop-ups are judged by
// the object named after them plus "Background", and looking up an absent object aborts the run.
bool PopUpOpen(TitleScreen& phone, std::string_view name) {
  return phone.Object(std::string(name) + "Background").activeSelf();
}

// --- an unfinished match -----------------------------------------------------------------

TEST(TitleStart, AMatchLeftAfterADropIsBookedAsALossBeforeTheRatingLineIsWritten) {
  // The stores hold no rating yet, so play starts from 1500, and the booked loss takes 16 points:
  // 1500 becomes 1484. A rating line written before the booking would still say 1500, so the label
  // checks the order as well as the sum.
  TitleScreen phone;
  keys::Write(phone.stores(), keys::PlayingNow2, 1);
  keys::Write(phone.stores(), keys::lastgamemode, "rate");
  keys::Write(phone.stores(), keys::lastgamescore, 3);
  phone.ShowTitle();

  // The flag has to go back to 0 with the booking, or the next visit to the title would book the
  // same match again.
  EXPECT_EQ(keys::Read(phone.stores(), keys::PlayingNow2), 0);
  EXPECT_EQ(keys::Read(phone.stores(), keys::RecordKey(keys::LoseCount, keys::Season7Scope())), 1);
  EXPECT_EQ(phone.Label(names::kRateText), "Season7  Rating:1484 Record:1500");
}

TEST(TitleStart, AFriendRoomLeftAfterADropIsAFriendLossAndNotARatedOne) {
  // The seeds match the rated case above except for the mode and the room name, so the differing
  // outcome comes from the "friend" mode.
  TitleScreen phone;
  keys::Write(phone.stores(), keys::PlayingNow2, 1);
  keys::Write(phone.stores(), keys::lastgamemode, "friend");
  keys::Write(phone.stores(), keys::roomname, "neko");
  keys::Write(phone.stores(), keys::lastgamescore, 3);
  phone.ShowTitle();

  // Start-up also carries the stored mode over into the configuration.
  EXPECT_EQ(core::QZMrxConfig::Instance(*phone.rt).gameMode, core::GameModeType::Friend);
  // The season's lose count and the rating line both stay as they were: 0 losses and 1500, not
  // 1484.
  EXPECT_EQ(keys::Read(phone.stores(), keys::RecordKey(keys::LoseCount, keys::Season7Scope())), 0);
  EXPECT_EQ(phone.Label(names::kRateText), "Season7  Rating:1500 Record:1500");
  EXPECT_EQ(keys::Read(phone.stores(), keys::PlayingNow2), 0);
}

TEST(TitleStart, AMatchLeftBeforeAnyDropIsOnlyCounted) {
  TitleScreen phone;
  keys::Write(phone.stores(), keys::PlayingNow2, 1);
  keys::Write(phone.stores(), keys::lastgamemode, "friend");
  // A score of 0 marks a match left before any drop. It raises LastScore0Result to 1 and leaves
  // the lose count at 0, where a score of 3 would have been booked.
  keys::Write(phone.stores(), keys::lastgamescore, 0);
  phone.ShowTitle();

  EXPECT_EQ(keys::Read(phone.stores(), keys::PlayingNow2), 0);
  EXPECT_EQ(keys::Read(phone.stores(), keys::LastScore0Result), 1);
  EXPECT_EQ(keys::Read(phone.stores(), keys::RecordKey(keys::LoseCount, keys::Season7Scope())), 0);
}

TEST(TitleStart, AFinishedMatchLeavesTheRecordAlone) {
  // PlayingNow2 is left unwritten, and that flag is what marks a match as unfinished. The last
  // mode and score alone must book nothing, neither a loss nor a zero-score result.
  TitleScreen phone;
  keys::Write(phone.stores(), keys::lastgamemode, "rate");
  keys::Write(phone.stores(), keys::lastgamescore, 3);
  phone.ShowTitle();
  EXPECT_EQ(keys::Read(phone.stores(), keys::RecordKey(keys::LoseCount, keys::Season7Scope())), 0);
  EXPECT_EQ(keys::Read(phone.stores(), keys::LastScore0Result), 0);
}

TEST(TitleStart, TheOpponentReportsFriendRoomFlagStartsCleared) {
  TitleScreen phone;
  // Set to true first, so that the false read afterwards can only come from start-up.
  keys::Write(phone.stores(), keys::isFriendMatch, true);
  phone.ShowTitle();
  EXPECT_FALSE(keys::Read(phone.stores(), keys::isFriendMatch));
}

// --- the season-6 reward -----------------------------------------------------------------

TEST(TitleStart, TheSeasonSixRewardIsShownOnceWithItsTier) {
  TitleScreen phone({}, core::MRXLanguage::English);
  // Wins are stored per season, so the count has to be written under season 6's scope. 300 wins
  // earn 500 coins, and the same amount must appear in the coin label and in the sentence.
  keys::Write(phone.stores(), keys::RecordKey(keys::WinCount, *keys::SeasonScope(6)), 300);
  phone.ShowTitle();
  EXPECT_TRUE(PopUpOpen(phone, names::kSeasonRewardPanel));
  EXPECT_EQ(phone.Label(names::kSeasonRewardCoinText), "500");
  EXPECT_NE(phone.Label(names::kSeasonRewardText).find("We gave away 500 coins."), std::string::npos);
  EXPECT_TRUE(keys::Read(phone.stores(), keys::EndCheckSeason6EndReward));

  // The scene is built anew here, so the closed panel is due to the stored check flag and not to a
  // pop-up that was dismissed.
  phone.ShowTitle();  // the next visit, or the next launch on the same stores
  EXPECT_FALSE(PopUpOpen(phone, names::kSeasonRewardPanel));
}

TEST(TitleStart, TheSeasonSixRewardIsPaidIntoTheWalletUnlessCoinsAreStopped) {
  for (bool stopped : {false, true}) {
    TitleScreen phone;
    // 1000 wins earn 1000 coins on top of the 100 a fresh wallet starts with, giving 1100. With
    // coins stopped the wallet stays at 100.
    keys::Write(phone.stores(), keys::RecordKey(keys::WinCount, *keys::SeasonScope(6)), 1000);
    keys::Write(phone.stores(), keys::stop_coin_and_shop, stopped);
    phone.ShowTitle();
    EXPECT_EQ(keys::Read(phone.stores(), keys::coin_count), stopped ? 100 : 1100);
    // One frame after loading, the counter already includes the payment, so it must not be left
    // showing the balance from before the reward.
    EXPECT_EQ(phone.Label(names::kCoinText), stopped ? "100" : "1100");
  }
}

TEST(TitleStart, NoSeasonSixWinsNoRewardButTheCheckIsDone) {
  TitleScreen phone;
  phone.ShowTitle();
  EXPECT_FALSE(PopUpOpen(phone, names::kSeasonRewardPanel));
  // The flag is set even when nothing was earned, so the check counts as done with or without a
  // reward.
  EXPECT_TRUE(keys::Read(phone.stores(), keys::EndCheckSeason6EndReward));
}

TEST(TitleStart, ARestoreThatMarkedTheRewardHandledShowsNothing) {
  TitleScreen phone;
  keys::Write(phone.stores(), keys::RecordKey(keys::WinCount, *keys::SeasonScope(6)), 1000);
  // The flag outranks the wins: 1000 of them would otherwise open the panel.
  keys::Write(phone.stores(), keys::EndCheckSeason6EndReward, true);
  phone.ShowTitle();
  EXPECT_FALSE(PopUpOpen(phone, names::kSeasonRewardPanel));
}

TEST(TitleStart, TheRewardNoticeIsJapaneseForAJapaneseInterface) {
  TitleScreen phone({}, core::MRXLanguage::Japanese);
  // Even 29 wins earn something, here 100 coins. The amount is checked in its own label and inside
  // the Japanese sentence.
  keys::Write(phone.stores(), keys::RecordKey(keys::WinCount, *keys::SeasonScope(6)), 29);
  phone.ShowTitle();
  EXPECT_EQ(phone.Label(names::kSeasonRewardCoinText), "100");
  EXPECT_NE(phone.Label(names::kSeasonRewardText).find("コイン100枚"), std::string::npos);
}

// --- the play button's first 0.3 s -------------------------------------------------------

TEST(TitleStart, PlayPressedWithinTheFirstTenthsDoesNothingNotEvenAHaptic) {
  TitleScreen phone;
  phone.ShowTitle();
  // Only one frame has passed since loading, so this press falls inside the 0.3 s guard. After
  // another 0.1 s a started fade could still be running, which is why the haptics are checked too:
  // a press that was accepted would have left one.
  phone.manager().ToGameScene();
  phone.Advance(0.1f);
  EXPECT_EQ(phone.scene(), names::kTitleScene);
  EXPECT_TRUE(core::RecordingHapticsOf(*phone.rt)->triggered().empty());

  // The title has now been up for 1/60 + 0.1 + 0.25 s, about 0.37 s, so the next press counts.
  phone.Advance(0.25f);
  phone.manager().ToGameScene();
  phone.Advance(0.3f);  // the fade, then the scene
  EXPECT_EQ(phone.scene(), "GameScene");
  // Entering through the play button also stores the mode, which the next start-up needs if this
  // match is left unfinished.
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::lastgamemode)), "rate");
}

TEST(TitleStart, ThePlayButtonsFadeIsTheSkyOfTheBackground) {
  for (int night : {0, 1}) {
    TitleScreen phone;
    // The stored switch is read while the title starts, so a later write would not reach the
    // camera, the scenery or the fades checked below.
    keys::Write(phone.stores(), keys::NightMode, night);
    phone.ShowTitle();
    const core::QZMrxConfig& config = core::QZMrxConfig::Instance(*phone.rt);
    const engine::Color sky = night ? config.darkSkyColor : config.skyColor;
    EXPECT_EQ(config.night, night == 1);
    EXPECT_EQ(engine::Camera::Main(*phone.rt)->backgroundColor, sky);
    EXPECT_EQ(phone.Shown(names::kNightObjects), night == 1);
    EXPECT_EQ(phone.Shown(names::kDayObjects), night == 0);
    // The phone button and its iPad twin both get the colour, whichever of them the device shows.
    // A different colour would flash between the title and the fade.
    EXPECT_EQ(phone.Get<engine::SceneTransition>(names::kPlayButton).fadeColor, sky);
    EXPECT_EQ(phone.Get<engine::SceneTransition>(names::kPlayButtonIPad).fadeColor, sky);
  }
}

// --- the player name ---------------------------------------------------------------------

TEST(TitleName, AnEmojiNameShowsAsNoNameAndStaysStored) {
  TitleScreen phone;
  // These are two well-formed UTF-8 characters of four bytes each. The name is valid text that the
  // field does not show, so only the display falls back to "No name" and the player's own name is
  // kept.
  const std::string emoji = "\xF0\x9F\x90\xB1\xF0\x9F\x90\xB6";
  keys::Write(phone.stores(), keys::PlayerName, emoji);
  phone.ShowTitle();
  EXPECT_EQ(phone.Get<engine::InputField>(names::kNameInputField).text(), "No name");
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), emoji);
}

TEST(TitleName, ANameThatIsNotTextIsReplacedInTheStore) {
  TitleScreen phone;
  // The bytes FF and FE never occur in UTF-8, so unlike the emoji name this one cannot be kept,
  // and the store itself is overwritten.
  keys::Write(phone.stores(), keys::PlayerName, "\xFF\xFE");
  phone.ShowTitle();
  EXPECT_EQ(phone.Get<engine::InputField>(names::kNameInputField).text(), "No name");
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), "No name");
}

TEST(TitleName, TheResetListResetsANameOnceAndOthersNever) {
  for (bool listed : {true, false}) {
    TitleScreen phone;
    keys::Write(phone.stores(), keys::PlayerName, "Rude");
    if (listed) {
      core::BuildSettings settings = core::BuildSettingsOf(*phone.rt);
      // The list names the id this very runtime reports, and it must be in the build settings
      // before ShowTitle, because the name is checked during start-up.
      settings.nameResetUserIds = {core::GameId::Instance(*phone.rt).GetAndGenerateUserId()};
      core::SetBuildSettings(*phone.rt, settings);
    }
    phone.ShowTitle();
    EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), listed ? "No name" : "Rude");
    // The check is marked as done whether or not the device was listed. That is why "Polite"
    // survives the second visit even on the listed device.
    EXPECT_EQ(keys::Read(phone.stores(), keys::check_playername), 1);

    keys::Write(phone.stores(), keys::PlayerName, "Polite");
    phone.ShowTitle();
    EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), "Polite") << "only once per device";
  }
}

TEST(TitleName, EndingTheEditStoresTheTextOrNoNameWithACapitalN) {
  TitleScreen phone;
  phone.ShowTitle();
  auto& field = phone.Get<engine::InputField>(names::kNameInputField);
  // The field has to be active before text can arrive as if typed, and the store is written when
  // the edit ends.
  ASSERT_TRUE(field.ActivateInputField());
  field.SetTextFromUser("Hanako");
  field.EndEdit();
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), "Hanako");

  field.ActivateInputField();
  field.SetTextFromUser("");
  field.EndEdit();
  // This spelling differs from the "No name" that start-up falls back to. The comparison is
  // case-sensitive, so the two must not be merged without changing both groups of tests.
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), "No Name");
}

TEST(TitleName, ThePanelOpensOnceFilledAndClosesWithTheTrimmedName) {
  TitleScreen phone;
  keys::Write(phone.stores(), keys::PlayerName, "Taro");
  phone.ShowTitle();
  TitleManager& title = phone.manager();
  title.showNamePanel();
  // The flag changes at once while the panel is still growing, so it says what was asked for and
  // not what the animation has reached.
  EXPECT_TRUE(title.showingPanelNow);
  EXPECT_TRUE(phone.Shown(names::kNamePanelBack));
  auto& field = phone.Get<engine::InputField>(names::kNamePanelField);
  EXPECT_EQ(field.text(), "Taro");
  // Long enough for the opening animation to end, after which the scale must be exactly the open
  // one.
  phone.Advance(0.45f);
  EXPECT_EQ(phone.Object(names::kNamePanel).transform().localScale(), layout::kNamePanelOpenScale);

  field.SetText("Jiro");
  title.showNamePanel();  // ignored while open: the typing stays
  EXPECT_EQ(field.text(), "Jiro");

  // The first three bytes are the full-width space U+3000, common in Japanese typing. A trim that
  // knew only ASCII blanks would leave it in front of the name.
  field.SetText("\xE3\x80\x80 Hanako  ");
  title.closeNamePanel();
  EXPECT_FALSE(title.showingPanelNow);
  // Closing stores the name and updates the title's own field immediately, without waiting for the
  // shrinking animation.
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), "Hanako");
  EXPECT_EQ(phone.Get<engine::InputField>(names::kNameInputField).text(), "Hanako");
  EXPECT_TRUE(phone.Shown(names::kNamePanelBack)) << "the dimming stays until the panel has shrunk";
  phone.Advance(0.35f);
  EXPECT_FALSE(phone.Shown(names::kNamePanelBack));
  EXPECT_FALSE(phone.Shown(names::kNamePanel));
}

TEST(TitleName, ThePanelClosedEmptyStoresNoName) {
  TitleScreen phone;
  phone.ShowTitle();
  phone.manager().showNamePanel();
  // Blanks alone are trimmed to nothing, and an empty name is stored as "No Name".
  phone.Get<engine::InputField>(names::kNamePanelField).SetText("   ");
  phone.manager().closeNamePanel();
  EXPECT_EQ(std::string(keys::Read(phone.stores(), keys::PlayerName)), "No Name");
}

// --- lines and switches ------------------------------------------------------------------

TEST(TitleStart, TheNoticeLineFollowsTheInterfaceAndHidesStaleTexts) {
  // Korean stands for the interfaces other than Japanese, which get the English text.
  for (auto [language, shown] : {std::pair{core::MRXLanguage::Japanese, "お知らせ"},
                                 std::pair{core::MRXLanguage::Korean, "News"}}) {
    TitleScreen phone({}, language);
    keys::Write(phone.stores(), keys::NoticeTextJp, "お知らせ");
    keys::Write(phone.stores(), keys::NoticeTextEn, "News");
    phone.ShowTitle();
    EXPECT_EQ(phone.Label(names::kNoticeText), shown);
    // The arguments are the Japanese text, then the English one. An English notice about Season4
    // is out of date in Season7 and is shown as an empty line, while the Japanese "x" passes.
    phone.manager().InputNoticeText("x", "Season4 starts with the next update.");
    EXPECT_EQ(phone.Label(names::kNoticeText), language == core::MRXLanguage::Japanese ? "x" : "");
    // What the remote configuration hands over when its file arrives.
    phone.Get<core::JsonSetting>(core::JsonSetting::kObjectName).inputNoticeText("新着", "New");
    // A fresh text fills the line again, so hiding a stale one does not switch the notice off for
    // good.
    EXPECT_EQ(phone.Label(names::kNoticeText), language == core::MRXLanguage::Japanese ? "新着" : "New");
  }
}

TEST(TitleStart, StoppedCoinsHideTheCoinCounter) {
  for (bool stopped : {false, true}) {
    TitleScreen phone;
    keys::Write(phone.stores(), keys::stop_coin_and_shop, stopped);
    phone.ShowTitle();
    EXPECT_EQ(phone.Shown(names::kCoinCounter), !stopped);
    // Only the counter's visibility changes. Its label is filled with the starting 100 coins
    // either way.
    EXPECT_EQ(phone.Label(names::kCoinText), "100");
  }
}

TEST(TitleStart, TheDailyChallengesButtonGoesWhenTheServerStopsThem) {
  for (bool stopped : {false, true}) {
    TitleScreen phone;
    keys::Write(phone.stores(), keys::StopDailyChallenge, stopped);
    phone.ShowTitle();
    EXPECT_EQ(phone.Shown(names::kDailyChallengeButton), !stopped);
  }
}

TEST(TitleStart, TheRankingButtonOpensTheLeaderboard) {
  TitleScreen phone;
  phone.ShowTitle();
  engine::GameObject& board = phone.Object(names::kLeaderboardObjects);
  // The child is looked up on every call, and a missing one counts as closed. The check after the
  // click therefore needs it to exist and be active.
  auto backgroundShown = [&] {
    engine::Transform* background = board.transform().Find("Background");
    return background && background->gameObject().activeSelf();
  };
  EXPECT_FALSE(backgroundShown());
  ASSERT_TRUE(phone.Get<engine::Button>(names::kRankingButton).Click());
  EXPECT_TRUE(backgroundShown());
}

TEST(TitleStart, TheLeaderboardConsentOpensOnRequest) {
  TitleScreen phone;
  phone.ShowTitle();
  engine::Transform* background = phone.Object(backend::LeaderBoardConsent::kObjectName).transform().Find("Background");
  ASSERT_NE(background, nullptr);
  // Visibility in the hierarchy also takes the parents into account, so an active background under
  // an inactive parent counts as closed.
  EXPECT_FALSE(background->gameObject().activeInHierarchy());
  phone.manager().ShowLeaderboardConsent();  // an iPhone player without consent yet
  EXPECT_TRUE(background->gameObject().activeInHierarchy());
}

TEST(TitleStart, ThePartnerButtonsAreGoneAfterTheServiceEnded) {
  struct Case {
    const char* what;
    engine::TimePoint now;
    int mspohidden;
    bool shown;
  };
  // 2019-03-28 18:00 in Tokyo is 09:00 UTC.
  const engine::TimePoint end = engine::TimePoint{} + std::chrono::seconds(1553763600);
  // The first two cases sit on either side of the limit: one second earlier the button shows, at
  // the end itself it is gone. The last case is an hour early, so only the player's own switch can
  // hide it.
  const Case cases[] = {
      {"a second before the end", end - std::chrono::seconds(1), 0, true},
      {"at the end", end, 0, false},
      {"today", testing::Noon(), 0, false},
      {"hidden by the player", end - std::chrono::hours(1), 1, false},
  };
  for (const Case& c : cases) {
    TitleScreen phone;
    // The clock has to be set before the title loads, because start-up decides whether the button
    // shows.
    phone.clock->Set(c.now);
    keys::Write(phone.stores(), keys::mspohidden, c.mspohidden);
    phone.ShowTitle();
    EXPECT_EQ(phone.Shown(names::kMspoButton), c.shown) << c.what;
    EXPECT_FALSE(phone.Shown(names::kMspoButtonIPad)) << c.what << ": a phone shows the phone button";
  }
}

TEST(TitleStart, TheNewsOpensByItselfOnceAfterTheFirstMatchPerLanguageGroup) {
  TitleScreen phone({}, core::MRXLanguage::English);
  phone.ShowTitle();
  // Half a second exceeds the 0.4 s the news waits, so the closed panel is due to the missing
  // match and not to the delay.
  phone.Advance(0.5f);
  EXPECT_FALSE(PopUpOpen(phone, names::kNewsObjects)) << "never before the first match";

  keys::Write(phone.stores(), keys::PlayCount, 1);
  phone.ShowTitle();
  // The first frame plus 0.3 s makes about 0.32 s, still short of 0.4 s. The 0.2 s that follow
  // bring it to about 0.52 s.
  phone.Advance(0.3f);
  EXPECT_FALSE(PopUpOpen(phone, names::kNewsObjects)) << "0.4 s later";
  phone.Advance(0.2f);
  EXPECT_TRUE(PopUpOpen(phone, names::kNewsObjects));
  // The opening is recorded under this key, which is what keeps the news closed on the next visit.
  EXPECT_EQ(keys::Read(phone.stores(), keys::news_8_0), 1);

  phone.ShowTitle();
  phone.Advance(0.5f);
  EXPECT_FALSE(PopUpOpen(phone, names::kNewsObjects)) << "once per key";

  // Changed before the title is shown again, so start-up looks at the Japanese key, which has not
  // been used yet.
  core::LocalizeManager::Instance(*phone.rt).language = core::MRXLanguage::Japanese;
  phone.ShowTitle();
  phone.Advance(0.5f);
  EXPECT_TRUE(PopUpOpen(phone, names::kNewsObjects)) << "Japanese has its own key";
}

TEST(TitleStart, TheSoundVolumeDoesNotCompound) {
  TitleScreen phone;
  keys::Write(phone.stores(), keys::soundvolume, 0.5f);
  phone.ShowTitle();
  auto& play = phone.Get<engine::AudioSource>(names::kPlayButton);
  auto& button = phone.Get<engine::AudioSource>(names::kButtonSound);
  EXPECT_FLOAT_EQ(play.volume(), 0.5f);
  EXPECT_FLOAT_EQ(button.volume(), 0.5f);
  // Each call must start from the sound's base volume. Scaling the current value instead would
  // turn 0.5 into 0.25 and then 0.125.
  phone.manager().AdjustSoundVolume();
  phone.manager().AdjustSoundVolume();
  EXPECT_FLOAT_EQ(play.volume(), 0.5f);
  // Raising the setting must bring the full volume back, which also needs the base value to have
  // been kept.
  keys::Write(phone.stores(), keys::soundvolume, 1.0f);
  phone.manager().AdjustSoundVolume();
  EXPECT_FLOAT_EQ(play.volume(), 1.0f);
}

TEST(TitleEntries, ThePartnerServiceEntersWithItsMatchAndNoChecks) {
  TitleScreen phone;
  // The network is off and the call comes one frame after loading, so either check on the normal
  // way into a match would stop this entry.
  core::DeviceOf(*phone.rt).reachability = platform::Reachability::NotReachable;
  phone.ShowTitle();
  phone.manager().GotoGameSceneWithMspoMatchId("m-42");
  phone.Advance(0.3f);
  EXPECT_EQ(phone.scene(), "GameScene") << "offline, and within the first 0.3 s";
  const core::MspoConfig& mspo = core::MspoConfig::Of(*phone.rt);
  EXPECT_TRUE(mspo.isUsingMspoMode);
  EXPECT_EQ(mspo.mspoConfigMatchId, "m-42");
}

TEST(TitleEntries, AReviewIsRememberedAndOpensTheStorePage) {
  TitleScreen phone({platform::PlatformKind::Android, "Pixel 7", 1080, 2400});
  // The recording service takes the place of the device's, so the address that would be opened can
  // be read back.
  auto links = std::make_shared<platform::RecordingLinks>();
  phone.rt->services().Set<platform::Links>(links);
  phone.ShowTitle();
  phone.manager().WriteReview();
  EXPECT_EQ(keys::Read(phone.stores(), keys::review), 1);
  ASSERT_EQ(links->opened().size(), 1u);
  EXPECT_EQ(links->opened()[0], core::BuildSettingsOf(*phone.rt).playStoreUrl);
}

TEST(TitleStart, DebugLoggingIsSwitchedOff) {
  TitleScreen phone;
  // Switched on first, so that the check after loading sees a real change made by start-up.
  phone.rt->log().SetDebugEnabled(true);
  phone.ShowTitle();
  EXPECT_FALSE(phone.rt->log().Enabled(engine::LogLevel::Debug));
}

}  // namespace
}  // namespace zt::title
