// The game-over sequence: its two prompt rules as tables, then on one device in the game
// scene what the end stops, asks, tells and plays, by platform, mode, result and time of day.
#include "match/controller/game_over_sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/match/game_over_listeners.h"
#include "core/services.h"
#include "economy/daily/bonus_gift_checker.h"
#include "economy/daily/daily_challenge_checker.h"
#include "economy/wallet/coin_and_ruby_manager.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/particle_system.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "match/controller/result_screen.h"
#include "match/director/game_director.h"
#include "match/director/game_over_view_director.h"
#include "match/game_scene_names.h"
#include "match/stage/match_stage.h"
#include "platform/links.h"
#include "platform/replay_and_review.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;
namespace names = scene_names;
using core::GameModeType;
using platform::PlatformKind;

// The title's numbers are 4, 100 and 300: Android asks when the count after this match is one of
// them. A win adds one before the test, so a stored 3 becomes 4 and asks, while a stored 4 becomes
// 5 and stays quiet. A loss adds nothing but is tested all the same. Where the platform or mode
// does not count, the stored number comes back unchanged.
TEST(ReviewPromptCount, WinsCountOnPhonesInRatedAndEventMatchesAndAndroidAsksAtFourHundredAndThreeHundred) {
  struct Case {
    PlatformKind platform;
    GameModeType mode;
    bool win;
    int32_t stored;
    // The rows fill this in the order counted, count, askStoreReview; `count` is the number after
    // the match, not before it.
    ReviewPromptCount expected;
  };
  const Case cases[] = {
      {PlatformKind::Android, GameModeType::Rate, true, 3, {true, 4, true}},
      {PlatformKind::Android, GameModeType::Rate, false, 4, {true, 4, true}},  // a loss after the 4th asks again
      {PlatformKind::Android, GameModeType::Rate, true, 4, {true, 5, false}},
      {PlatformKind::Android, GameModeType::Event, true, 99, {true, 100, true}},
      {PlatformKind::Android, GameModeType::Rate, true, 299, {true, 300, true}},
      {PlatformKind::Android, GameModeType::Rate, false, 0, {true, 0, false}},
      {PlatformKind::Android, GameModeType::Friend, true, 3, {false, 3, false}},
      {PlatformKind::IPhone, GameModeType::Rate, true, 3, {true, 4, false}},  // counted, never asked
      {PlatformKind::Other, GameModeType::Rate, true, 3, {false, 3, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "platform " << static_cast<int>(c.platform) << " mode "
                                      << static_cast<int>(c.mode) << (c.win ? " win" : " loss") << " from " << c.stored);
    const ReviewPromptCount got = CountForReviewPrompt(c.platform, c.mode, c.win, c.stored);
    EXPECT_EQ(got.counted, c.expected.counted);
    EXPECT_EQ(got.count, c.expected.count);
    EXPECT_EQ(got.askStoreReview, c.expected.askStoreReview);
  }
}

// Every refused row differs from the first accepted one in a single value: play count, result,
// earlier review, iPad or platform. A failing row therefore points at the one condition that
// broke. Keep that property when adding rows.
TEST(InGameReview, OnlyAnIPhoneWinOfANewReviewerOnEveryEleventhMatchPastTheFifth) {
  struct Case {
    PlatformKind platform;
    bool iPad, win;
    // A `review` of 0 means the player has not answered the offer yet; pressing the yes button
    // stores 1, which ends the offers for good.
    int32_t review, playCount;
    bool offered;
  };
  const Case cases[] = {
      {PlatformKind::IPhone, false, true, 0, 11, true},  {PlatformKind::IPhone, false, true, 0, 22, true},
      {PlatformKind::IPhone, false, true, 0, 0, false},  // a multiple of 11, but not past the fifth
      {PlatformKind::IPhone, false, true, 0, 12, false}, {PlatformKind::IPhone, false, false, 0, 11, false},
      {PlatformKind::IPhone, false, true, 1, 11, false}, {PlatformKind::IPhone, true, true, 0, 11, false},
      {PlatformKind::Android, false, true, 0, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "iPad " << c.iPad << " win " << c.win << " review " << c.review << " plays "
                                      << c.playCount << " platform " << static_cast<int>(c.platform));
    EXPECT_EQ(OffersInGameReview(c.platform, c.iPad, c.win, c.review, c.playCount), c.offered);
  }
}

// Counts only the stops, since that is what the end of a match must do exactly once. The other
// calls succeed or do nothing, so they leave no trace a test could check.
class FakeRecorder final : public platform::ScreenRecorder {
 public:
  bool StopRecording() override {
    ++stops;
    return true;
  }
  bool DiscardRecording() override { return true; }
  void ShowPreview() override {}
  int stops = 0;
};

// Counts the request for review info, the first of the two steps. Launching the flow succeeds
// uncounted, so `requests` says that the store was approached, not that a prompt was shown.
class FakeReview final : public platform::StoreReview {
 public:
  bool RequestReviewInfo() override {
    ++requests;
    return true;
  }
  bool LaunchReviewFlow() override { return true; }
  int requests = 0;
};

// Keeps a copy of each outcome it is told, so the number of calls and their contents can both be
// checked after the sequence has run.
class PartnerSpy final : public core::GameOverListener {
 public:
  void PartnerWinnerSendGameResult(const core::MatchOutcome& outcome) override { calls.push_back(outcome); }
  std::vector<core::MatchOutcome> calls;
};

// The defaults describe a rated night match on a desktop with no plays and no counted wins. A test
// changes only the fields its case is about, and must do so before building the GameOverScene,
// which reads the spec in its constructor alone.
struct EndSpec {
  std::string device = "desktop";
  GameModeType mode = GameModeType::Rate;
  bool gameTV = false;
  bool night = true;
  int playCount = 0;
  int storedWinCount = 0;
  // When false, the fixture registers no recorder and GameOverScene::recorder stays null, so such
  // a test must not read it.
  bool withRecorder = true;
};

// One device in the game scene, its match about to end; the platform's recorder and review
// service and a partner listener that count what they are asked.
class GameOverScene {
 public:
  // The order matters: services and stored counters are in place before the scene loads, so its
  // objects can find them from the start. The config is written last, after the load and one tick,
  // so the mode, partner flag and time of day that GameOverAction meets are the spec's, whatever
  // loading did to them.
  explicit GameOverScene(const EndSpec& spec) {
    hubLog_.SetSink({});
    // The hub's clock always reads 0, so no time passes on the room side however far a test
    // advances the device.
    hub_ = std::make_shared<server::LoopbackRoomHub>(hubLog_, [] { return 0.0; });
    rt = CreateLoopbackClient(hub_, {"A", spec.device});
    if (spec.withRecorder) {
      auto r = std::make_shared<FakeRecorder>();
      // A plain pointer beside the shared one, for reading the counter later. The fixture keeps no
      // reference of its own, so the pointer is good only while the runtime's services hold the
      // fake; the review fake below works the same way.
      recorder = r.get();
      rt->services().Set<platform::ScreenRecorder>(r);
    }
    auto v = std::make_shared<FakeReview>();
    review = v.get();
    rt->services().Set<platform::StoreReview>(v);
    auto spy = std::make_shared<PartnerSpy>();
    partner = spy.get();
    core::GameOverListenersOf(*rt).Add(spy);
    platform::Stores& s = core::StoresOf(*rt);
    keys::Write(s, keys::PlayCount, spec.playCount);
    keys::Write(s, keys::winCountForRateAlert, spec.storedWinCount);
    // A title scene that builds nothing. It gives the back button somewhere to go without the
    // title's own objects, and the last test recognises it by name.
    rt->RegisterScene(std::string(names::kTitleScene), [](engine::Runtime&) {});
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the function
    // and cannot be used in a constructor.
    EXPECT_TRUE(rt->LoadSceneNow(names::kGameScene));
    rt->Tick(kFrame);
    core::QZMrxConfig& config = core::QZMrxConfig::Instance(*rt);
    config.gameMode = spec.mode;
    config.isGameTV = spec.gameTV;
    config.night = spec.night;
  }

  // Needs the game scene to be the loaded one: it is not looked up through Must, and after a
  // change to the title scene there is no generator to return.
  AnimalGenerator& gen() { return *rt->Find(names::kAnimalGenerator)->GetComponent<AnimalGenerator>(); }
  // Searches inactive objects too, because much of the result screen is switched off until the end
  // and several tests check that a part stays off. The temporary string behind c_str() lives until
  // the full expression ends, so it outlasts the call to Must.
  engine::GameObject& Object(std::string_view name) {
    return TwoClientHarness::Must(rt->FindIncludingInactive(name), std::string(name).c_str());
  }
  template <class T>
  T& On(std::string_view name) {
    return TwoClientHarness::Must(Object(name).GetComponent<T>(), std::string(name).c_str());
  }
  void RunFor(double seconds) { rt->Advance(static_cast<float>(seconds), kFrame); }

  std::unique_ptr<engine::Runtime> rt;
  FakeRecorder* recorder = nullptr;
  FakeReview* review = nullptr;
  PartnerSpy* partner = nullptr;

 private:
  engine::Log hubLog_{"hub"};
  std::shared_ptr<server::LoopbackRoomHub> hub_;
};

// The second call carries the opposite result on purpose: had it run, it would stop the recording
// again and turn the win into a loss.
TEST(GameOverSequence, RunsOnceStopsTheRecordingAndDoesWithoutARecorder) {
  GameOverScene scene({});
  scene.gen().GameOverAction(true, true);
  scene.gen().GameOverAction(false, true);
  EXPECT_EQ(scene.recorder->stops, 1);
  EXPECT_TRUE(scene.gen().gameWin) << "the second call changed the result";

  EndSpec bare;
  bare.withRecorder = false;
  GameOverScene without(bare);
  // Without a recorder the sequence must still go on to its later work, so both the ended flag and
  // the stored playing mark are checked.
  without.gen().GameOverAction(false, false);
  EXPECT_TRUE(without.gen().isGameEnded);
  EXPECT_EQ(keys::Read(core::StoresOf(*without.rt), keys::PlayingNow2), 0);
}

// The count is read before the clock moves, so it has to be stored within GameOverAction itself.
// The store request comes later: nothing at 0.5 s, and by 0.7 s the expected number. The iPhone
// row shows the two are separate, as its count goes from 3 to 4 without any request.
TEST(GameOverSequence, TheReviewCounterIsStoredAndAndroidAsksTheStoreAMomentLater) {
  struct Case {
    const char* device;
    GameModeType mode;
    bool win;
    int stored, storedAfter, requests;
  };
  const Case cases[] = {
      {"android", GameModeType::Rate, true, 3, 4, 1},
      {"android", GameModeType::Friend, true, 3, 3, 0},
      {"iphone-x", GameModeType::Event, true, 3, 4, 0},
      {"desktop", GameModeType::Rate, true, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EndSpec spec;
    spec.device = c.device;
    spec.mode = c.mode;
    spec.storedWinCount = c.stored;
    GameOverScene scene(spec);
    scene.gen().GameOverAction(c.win, true);
    EXPECT_EQ(keys::Read(core::StoresOf(*scene.rt), keys::winCountForRateAlert), c.storedAfter);
    scene.RunFor(0.5);
    EXPECT_EQ(scene.review->requests, 0) << "asked before 0.6 s";
    scene.RunFor(0.2);
    EXPECT_EQ(scene.review->requests, c.requests);
  }
}

// All three cases are friend matches, so only the partner flag and the result decide. A loser in a
// partner match stays silent, and so does a winner outside one.
TEST(GameOverSequence, OnlyThePartnerTournamentsWinnerTellsThePartnerService) {
  struct Case {
    bool gameTV, win;
    size_t calls;
  };
  for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    SCOPED_TRACE(::testing::Message() << "partner " << c.gameTV << " win " << c.win);
    EndSpec spec;
    spec.mode = GameModeType::Friend;
    spec.gameTV = c.gameTV;
    GameOverScene scene(spec);
    scene.gen().GameOverAction(c.win, true);
    // Fatal, because the lines below index the first call, and the cases that expect none leave
    // the loop before reaching them.
    ASSERT_EQ(scene.partner->calls.size(), c.calls);
    if (c.calls == 0) continue;
    EXPECT_TRUE(scene.partner->calls[0].win);
    EXPECT_TRUE(scene.partner->calls[0].isGameTV);
    EXPECT_EQ(scene.partner->calls[0].mode, GameModeType::Friend);
  }
}

TEST(GameOverSequence, TheResultPanelSlidesInAndThenFloatsDownAndBackForEver) {
  GameOverScene scene({});
  engine::GameObject& panel = scene.Object(names::kResultPanel);
  // The resting height has to be read before the end, since GameOverAction lifts the panel at once
  // to start its slide from above.
  const float home = panel.transform().position().y;
  scene.gen().GameOverAction(true, true);
  EXPECT_TRUE(panel.activeInHierarchy());
  EXPECT_GT(panel.transform().position().y, home + 100.0f) << "it comes from above";
  scene.RunFor(result_screen::kSlideInSeconds + 0.05);
  EXPECT_NEAR(panel.transform().position().y, home, 2.0f);
  scene.RunFor(result_screen::kFloatSeconds);
  // Sampled a few frames off each turn, where the float is slowest.
  EXPECT_NEAR(panel.transform().position().y, home - result_screen::kFloat, 2.0f);
  scene.RunFor(result_screen::kFloatSeconds);
  EXPECT_NEAR(panel.transform().position().y, home, 2.0f);
  // Ten legs are five trips down and back, which bring the panel home again, and the extra half
  // leg leaves it about half way down. A float that had stopped at home after a few rounds would
  // fail the first check below.
  scene.RunFor(10 * result_screen::kFloatSeconds + result_screen::kFloatSeconds / 2);
  EXPECT_LT(panel.transform().position().y, home - 5.0f) << "still floating half way down";
  EXPECT_GT(panel.transform().position().y, home - result_screen::kFloat - 1.0f);
}

TEST(GameOverSequence, TheResultPanelsRecordsAreWrittenAMomentAfterTheEnd) {
  GameOverScene scene(EndSpec{});
  engine::Label& total = scene.On<engine::Label>(names::kTotalResult);
  // Emptied first, so that text found later was written by the sequence and not left over from the
  // scene's layout.
  total.text = "";
  scene.gen().GameOverAction(true, true);
  scene.RunFor(GameOverSequence::kResultPanelDelay / 2);
  EXPECT_EQ(total.text, "") << "not at once";
  // With the half delay already waited this makes one and a half delays, safely past the moment of
  // writing. The stores began without results, so the single win reads as 1 W 0 L.
  scene.RunFor(GameOverSequence::kResultPanelDelay);
  EXPECT_EQ(total.text, "1 W 0 L") << "the win just booked is on it";
}

// Sounds follow the result alone. The winning particles also depend on the time of day, while the
// losing ones are the same by day and night. The sky objects are checked after two seconds, when
// their animations have run.
TEST(GameOverSequence, WinAndLossPlayTheirSoundsAndEffectsByDayAndNight) {
  struct Case {
    bool win, night;
  };
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << (c.win ? "win" : "loss") << (c.night ? " at night" : " by day"));
    EndSpec spec;
    spec.night = c.night;
    GameOverScene scene(spec);
    // Copied before the end, because the losing sky is recognised only by differing from this
    // colour.
    const engine::Color skyBefore = scene.On<engine::Camera>(stage_names::kMainCamera).backgroundColor;
    scene.gen().GameOverAction(c.win, true);
    EXPECT_EQ(scene.On<engine::AudioSource>(names::kKiraSound).isPlaying(), c.win);
    EXPECT_EQ(scene.On<engine::AudioSource>(names::kMakeSound).isPlaying(), !c.win);
    EXPECT_EQ(scene.On<engine::ParticleSystem>(names::kWinParticleNight).isPlaying(), c.win && c.night);
    EXPECT_EQ(scene.On<engine::ParticleSystem>(names::kWinParticle).isPlaying(), c.win && !c.night);
    EXPECT_EQ(scene.On<engine::ParticleSystem>(names::kLoseParticle).isPlaying(), !c.win);
    EXPECT_EQ(scene.Object(names::kResultLoseBack).activeSelf(), !c.win);
    EXPECT_TRUE(scene.Object(names::kBackButton2).activeInHierarchy());
    const auto& result = scene.On<engine::Label>(names::kResultText);
    EXPECT_EQ(result.text, c.win ? "Win" : "Lose");
    if (!c.win) {
      EXPECT_EQ(result.color, engine::Color::White());
    }

    scene.RunFor(2.0);
    // Compared with a small bound instead of zero, as a shrinking animation need not land on
    // exactly 0. Only a loss at night shrinks the moon; its backdrop and the stars are switched
    // off in that same case.
    const bool moonGone = scene.Object(stage_names::kMoon).transform().localScale().x < 1e-3f;
    EXPECT_EQ(moonGone, !c.win && c.night);
    EXPECT_EQ(scene.Object(stage_names::kMoonBack).activeSelf(), c.win || !c.night);
    EXPECT_EQ(scene.Object(stage_names::kStarObjects).activeSelf(), c.win || !c.night);
    const bool skyChanged = scene.On<engine::Camera>(stage_names::kMainCamera).backgroundColor != skyBefore;
    EXPECT_EQ(skyChanged, !c.win && !c.night) << "the losing sky is a daytime one";
    // Unlike the moon, the sun shrinks on every loss, at night as well.
    EXPECT_EQ(scene.Object(stage_names::kSunImage).transform().localScale().x < 1e-3f, !c.win);
    EXPECT_NEAR(scene.Object(names::kHeartPanel).transform().localScale().x, 1.0f, 1e-3f) << "the hearts came in";
    EXPECT_TRUE(scene.Object(names::kHeartPanel).activeInHierarchy());
  }
}

// The rule tabled under InGameReview, here seen through the real scene. The stored play count is
// used as it stands: 11 offers and 12 does not, so the end must not add the match before asking.
TEST(GameOverSequence, TheResultScreenAsksForAReviewOnlyOnAnIPhoneOnItsMatch) {
  struct Case {
    const char* device;
    int playCount;
    bool win, shown;
  };
  const Case cases[] = {
      {"iphone-x", 11, true, true}, {"iphone-x", 12, true, false}, {"iphone-x", 11, false, false},
      {"ipad", 11, true, false},    {"android", 11, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.device << " play " << c.playCount << (c.win ? " win" : " loss"));
    EndSpec spec;
    spec.device = c.device;
    spec.playCount = c.playCount;
    GameOverScene scene(spec);
    scene.gen().GameOverAction(c.win, true);
    scene.RunFor(1.0);
    // Checked in the hierarchy, so a button that is on under a hidden parent does not pass as
    // shown.
    EXPECT_EQ(scene.Object(names::kReviewAlertImage).activeInHierarchy(), c.shown);
    EXPECT_EQ(scene.Object(names::kReviewYesButton).activeInHierarchy(), c.shown);
  }
}

// Wins and animals may land in different records. A rated match books both in season 7; friend and
// event matches book the win under their room or event, but their animals in season 1.
TEST(GameOverSequence, RatedResultsCountThePlacementsAndFriendAndEventResultsTen) {
  struct Case {
    GameModeType mode;
    keys::RecordScope scope, totalScope;
    int totalAnimal;
  };
  const keys::RecordScope season1 = *keys::SeasonScope(1);
  const Case cases[] = {
      {GameModeType::Rate, keys::Season7Scope(), keys::Season7Scope(), 3},
      {GameModeType::Friend, keys::FriendScope("k1"), season1, GameOverSequence::kAnimalsOfAFriendOrEventMatch},
      {GameModeType::Event, keys::EventScope("dinosaur"), season1, GameOverSequence::kAnimalsOfAFriendOrEventMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EndSpec spec;
    spec.mode = c.mode;
    GameOverScene scene(spec);
    platform::Stores& s = core::StoresOf(*scene.rt);
    // The room name and event ID must match the scopes in the table. Both are set in every case,
    // so the mode alone has to choose between them.
    keys::Write(s, keys::roomname, std::string("k1"));
    core::QZMrxConfig::Instance(*scene.rt).eventID = "dinosaur";
    // Deliberately not ten: a total of 3 can only come from the placements, and a total of ten
    // only from the fixed number.
    scene.gen().score = 3;
    scene.gen().GameOverAction(true, true);
    EXPECT_EQ(keys::Read(s, keys::RecordKey(keys::WinCount, c.scope)), 1);
    EXPECT_EQ(keys::Read(s, keys::RecordKey(keys::TotalAnimal, c.totalScope)), c.totalAnimal);
    EXPECT_EQ(keys::Read(s, keys::PlayingNow2), 0);
  }
}

// The coin label depends on the mode and the stop switch, not on the result, so a rated loss shows
// it without being paid. The day's count ignores the switch and leaves out only friend matches.
TEST(GameOverSequence, ARatedWinPaysACoinAndEveryRatedOrEventMatchCountsForTheDay) {
  struct Case {
    const char* what;
    GameModeType mode;
    bool win, coinsStopped;
    bool coinLabel;
    int coinsPaid;
    bool dayCounted;
  };
  const Case cases[] = {
      {"rated win", GameModeType::Rate, true, false, true, 1, true},
      {"rated loss", GameModeType::Rate, false, false, true, 0, true},
      {"rated win, coins stopped", GameModeType::Rate, true, true, false, 0, true},
      {"event win", GameModeType::Event, true, false, false, 0, true},
      {"friend win", GameModeType::Friend, true, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndSpec spec;
    spec.mode = c.mode;
    GameOverScene scene(spec);
    engine::Runtime& rt = *scene.rt;
    keys::Write(core::StoresOf(rt), keys::stop_coin_and_shop, c.coinsStopped);
    auto& wallet = economy::CoinAndRubyManager::Instance(rt);
    auto& daily = economy::DailyChallengeChecker::Instance(rt);
    // The payment is measured as a difference, so the test does not depend on the balance a new
    // wallet starts with.
    const int coinsBefore = wallet.GetCoinCount();
    const std::vector<int> dayBefore = daily.GetTodayResult();
    scene.gen().score = 4;
    scene.gen().GameOverAction(c.win, true);
    EXPECT_EQ(wallet.GetCoinCount() - coinsBefore, c.coinsPaid);
    EXPECT_EQ(scene.Object(GameOverViewDirector::kCoinLabelObject).activeSelf(), c.coinLabel);
    EXPECT_EQ(daily.GetTodayResult() != dayBefore, c.dayCounted);
    scene.RunFor(GameOverViewDirector::kPlusTextDelay + 0.05);
    const auto& plus = scene.On<engine::Label>(GameOverViewDirector::kCoinPlusTextObject);
    EXPECT_EQ(plus.text, c.coinsPaid ? "+1" : "");
    // Later than the plus text, the balance label must equal the wallet in every case, including
    // those that pay nothing.
    scene.RunFor(1.5);
    EXPECT_EQ(scene.On<engine::Label>(GameOverViewDirector::kCoinText).text, std::to_string(wallet.GetCoinCount()))
        << "the balance shows the wallet";
  }
}

// Each refused row changes one thing against the first: the network time, the result or the mode.
// The checker's time flag is set by hand before the end, so no real time lookup is involved.
TEST(GameOverSequence, TheGiftButtonComesOnlyWhenTheGiftCheckerOffersOne) {
  struct Case {
    const char* what;
    bool networkTimeKnown, win;
    GameModeType mode;
    bool shown;
  };
  const Case cases[] = {
      {"first rated win of the day", true, true, GameModeType::Rate, true},
      {"no network time yet", false, true, GameModeType::Rate, false},
      {"a rated loss", true, false, GameModeType::Rate, false},
      {"an event win", true, true, GameModeType::Event, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndSpec spec;
    spec.mode = c.mode;
    GameOverScene scene(spec);
    economy::BonusGiftChecker::Instance(*scene.rt).isSuccessedTimeGet = c.networkTimeKnown;
    scene.gen().GameOverAction(c.win, true);
    EXPECT_EQ(scene.Object(GameOverViewDirector::kGameGiftButton).activeSelf(), c.shown);
  }
}

TEST(GameOverSequence, TheResultScreensReviewAndBackButtonsDoTheirWork) {
  EndSpec spec;
  spec.device = "iphone-x";
  spec.playCount = 11;
  GameOverScene scene(spec);
  engine::Runtime& rt = *scene.rt;
  auto links = std::make_shared<platform::RecordingLinks>();
  // Set after the scene is built but before any click, so the address the yes button opens is
  // recorded here instead of leaving the test.
  rt.services().Set<platform::Links>(links);
  scene.gen().GameOverAction(true, true);
  scene.RunFor(1.0);
  // Fatal, since everything after depends on the button accepting the click; the iPhone with 11
  // plays above exists to bring it up.
  ASSERT_TRUE(scene.On<engine::Button>(names::kReviewYesButton).Click());
  EXPECT_EQ(keys::Read(core::StoresOf(rt), keys::review), 1) << "asked once, never again";
  EXPECT_EQ(links->opened(), std::vector<std::string>{core::BuildSettingsOf(rt).appStoreReviewUrl});
  EXPECT_EQ(scene.review->requests, 0) << "the in-app flow is Android's";
  ASSERT_TRUE(scene.On<engine::Button>(names::kBackButton2).Click());
  scene.RunFor(0.3);
  EXPECT_EQ(rt.activeScene().name(), names::kTitleScene) << "through the fade";

  EndSpec android;
  android.device = "android";
  GameOverScene other(android);
  // Calls the director directly with no match ended, and checks without advancing the clock: on
  // Android this path asks the store at once.
  GameDirector::Find(*other.rt)->WriteReview();
  EXPECT_EQ(other.review->requests, 1);
}

}  // namespace
}  // namespace zt::match::testing
