// The game scene's director: the end menu after a match on both clients, retry into the
// next match (once, and not before the buttons wake), its gates, back to the title, and
// the return to the title after a long stay in the background.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/scene_transition.h"
#include "match/director/end_menu.h"
#include "match/director/game_director.h"
#include "platform/links.h"
#include "platform/replay_and_review.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// Gives the runtime a title scene that is one bare object. The tests compare scene names and
// nothing else about the title, so without this registration a switch to kTitleScene would have
// nothing to build.
void RegisterStubTitle(engine::Runtime& rt) {
  rt.RegisterScene(std::string(scene_names::kTitleScene), [](engine::Runtime& r) { r.CreateObject("TitleManager"); });
}

// The prepare hook ignores the client index, so whichever client it is handed gets the same stub
// title.
HarnessOptions WithTitle() {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) { RegisterStubTitle(rt); };
  return o;
}

// A missing object, an object without a Button and a Click that reports false all come back as
// false. ASSERT_TRUE(Click(...)) therefore also proves that the button is in the scene.
bool Click(engine::Runtime& rt, std::string_view button) {
  engine::GameObject* go = rt.Find(button);
  auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
  return b && b->Click();
}

// A match between the two clients that ends by A's drop into the water.
void EndByFall(TwoClientHarness& h) {
  // The drop goes to the left limit of the drag, which misses the ground. The 8 s and 10 s are
  // upper bounds, as RunUntil stops once its condition holds. A failed ASSERT in this helper
  // leaves the helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
  // well.
  ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(0); }, 8.0));
  ASSERT_TRUE(h.gen(0).DropTopAnimalTouch(h.gen(0).DragMinX()));
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameEnded && h.gen(1).isGameEnded; }, 10.0));
}

// Covers the whole loop on two clients: end menu, retry, reload and a second meeting in one room
// hub. Both clients have to press, since the new match needs two players.
TEST(EndMenu, AfterAFallBothSeeItAndRetryOnBothMeetsAgain) {
  TwoClientHarness h(WithTitle());
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(EndByFall(h));
  for (int i = 0; i < 2; ++i) {
    GameDirector* d = GameDirector::Find(h.rt(i));
    ASSERT_NE(d, nullptr) << i;
    EXPECT_TRUE(d->endMenuShown()) << i;
    EXPECT_FALSE(d->isEnableEndMenuButton) << "the buttons wake 0.9 s after the end";
  }
  // Takes both clients past the 0.9 s during which retry is refused.
  h.Advance(1.0);
  // Weak handles do not keep the old generators alive. If they have expired after the fade, the
  // scene was really rebuilt and not merely reset in place.
  engine::ObjectRef before[2] = {h.gen(0).gameObject().weak(), h.gen(1).gameObject().weak()};
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Click(h.rt(i), end_menu::kEndButton1)) << i;
  h.Advance(0.3);  // the fade
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(h.rt(i).activeScene().name(), scene_names::kGameScene) << i;
    EXPECT_TRUE(before[i].expired()) << "a fresh game scene";
    EXPECT_FALSE(GameDirector::Find(h.rt(i))->endMenuShown()) << i;
  }
  // Matchmaking runs again from the start here, hence the generous limit of 20 s.
  ASSERT_TRUE(h.RunUntil([&] { return h.gen(0).isGameStarted && h.gen(1).isGameStarted; }, 20.0))
      << "the two clients meet again";
  EXPECT_FALSE(h.gen(0).isGameEnded);
  EXPECT_NE(h.gen(0).myTurn(), h.gen(1).myTurn()) << "one of them moves first";
}

// Client 1 leaves while client 0 stays put, which shows that going back to the title moves the
// client that pressed and not its opponent.
TEST(EndMenu, BackToTitleLeavesForTheTitleScene) {
  TwoClientHarness h(WithTitle());
  ASSERT_TRUE(h.StartMatch());
  ASSERT_NO_FATAL_FAILURE(EndByFall(h));
  // Back to the title does not wait for the buttons to wake.
  ASSERT_TRUE(Click(h.rt(1), end_menu::kEndButton2));
  // A single frame is too short for the fade, so the old scene must still be active. The 0.3 s
  // that follow are enough to finish it.
  h.Tick();
  EXPECT_EQ(h.rt(1).activeScene().name(), scene_names::kGameScene) << "the screen fades first";
  h.Advance(0.3);
  EXPECT_EQ(h.rt(1).activeScene().name(), scene_names::kTitleScene);
  EXPECT_EQ(h.rt(0).activeScene().name(), scene_names::kGameScene);
}

// One client in the game scene whose match ended at once, counting the loads of the game scene.
class EndedScene : public ::testing::Test {
 protected:
  // Also called by hand at the top of table rows, where it replaces the hub and the runtime so
  // that no row inherits state from the one before. The load listener is attached before the first
  // load, and that load is then cleared from the list, leaving the list to count later loads.
  // Ending the match comes last, so the times in these tests run from there. The hub's clock stays
  // at 0.
  void SetUp() override {
    hub = std::make_shared<server::LoopbackRoomHub>(hubLog, [] { return 0.0; });
    hubLog.SetSink({});
    rt = CreateLoopbackClient(hub, {"A"});
    RegisterStubTitle(*rt);
    rt->OnSceneLoaded([this](engine::Scene& s) { loads.push_back(s.name()); });
    ASSERT_TRUE(rt->LoadSceneNow(scene_names::kGameScene));
    rt->Tick(kFrame);
    loads.clear();
    Generator().GameOverAction(false, false);
  }
  // Looked up anew on every call, because loading the game scene again replaces the generator and
  // a kept reference would dangle. Director() does the same for the director.
  AnimalGenerator& Generator() {
    return *rt->Find(scene_names::kAnimalGenerator)->GetComponent<AnimalGenerator>();
  }
  GameDirector& Director() { return *GameDirector::Find(*rt); }
  void RunFor(double seconds) { rt->Advance(static_cast<float>(seconds), kFrame); }
  // Adds 1 for every recorded name equal to the game scene. The load made by SetUp is not among
  // them, so 1 means one new match.
  int GameSceneLoads() const {
    int n = 0;
    for (const std::string& s : loads) n += s == scene_names::kGameScene;
    return n;
  }

  // Members are destroyed in reverse order: the runtime goes before the fixture's hold on the hub,
  // and the log the hub was given goes last. Keep the log declared first.
  engine::Log hubLog{"hub"};
  std::shared_ptr<server::LoopbackRoomHub> hub;
  std::unique_ptr<engine::Runtime> rt;
  std::vector<std::string> loads;
};

// Press times are absolute, not gaps between presses, and must not decrease, because the loop runs
// the clock by their differences.
struct PressCase {
  const char* what;
  std::vector<double> pressAt;  // seconds after the end, in order
  int matchesStarted;
};

// Results of the clicks are ignored on purpose, since some rows expect a refusal. What counts is
// how many times the game scene was loaded.
TEST_F(EndedScene, RetryCountsOnceAndNotBeforeTheButtonsWake) {
  const PressCase cases[] = {
      {"within 0.9 s", {0.5}, 0},
      {"after 0.9 s", {1.0}, 1},
      {"twice", {1.0, 1.0}, 1},
      {"early, then in time", {0.5, 1.2}, 1},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    double at = 0.0;
    for (double t : c.pressAt) {
      // For {0.5, 1.2} this runs 0.5 s, presses too early, runs another 0.7 s and presses in time.
      // For {1.0, 1.0} the second run is 0 s, so the second press falls in the same moment, before
      // the fade has loaded anything.
      RunFor(t - at);
      at = t;
      Click(*rt, end_menu::kEndButton1);
    }
    RunFor(0.3);  // the fade
    EXPECT_EQ(GameSceneLoads(), c.matchesStarted);
  }
}

struct GateCase {
  const char* what;
  std::function<void(engine::Runtime&)> arrange;
  RetryOutcome outcome;
  std::string_view sceneAfter;
};

// Retry has three outcomes: a new match, the title, or no change of scene. The director is called
// directly, not through the button, because the outcome is its return value.
TEST_F(EndedScene, RetryGatesSendElsewhereOrHoldStill) {
  const GateCase cases[] = {
      {"plain", [](engine::Runtime&) {}, RetryOutcome::Started, scene_names::kGameScene},
      {"outdated build", [](engine::Runtime& r) { core::QZMrxConfig::Instance(r).seasonNumberServer = 8; },
       RetryOutcome::ToTitle, scene_names::kTitleScene},
      {"event switched off",
       [](engine::Runtime& r) {
         // This gate takes both settings: the player is in event mode while the server has the
         // event off.
         auto& c = core::QZMrxConfig::Instance(r);
         c.gameMode = core::GameModeType::Event;
         c.isEventModeServer = false;
       },
       RetryOutcome::ToTitle, scene_names::kTitleScene},
      {"offline",
       [](engine::Runtime& r) { core::DeviceOf(r).reachability = platform::Reachability::NotReachable; },
       RetryOutcome::Blocked, scene_names::kGameScene},
      {"banned", [](engine::Runtime& r) { core::GameId::Instance(r).ChangeToBanned_renew(); }, RetryOutcome::Blocked,
       scene_names::kGameScene},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    RunFor(1.0);
    // The obstacle appears after the match has ended, so retry itself has to notice it and the
    // scene's start cannot.
    c.arrange(*rt);
    // A match still booked as running shows whether retry cleared it.
    keys::Write(core::StoresOf(*rt), keys::PlayingNow2, 1);
    EXPECT_EQ(Director().RetryButtonPressed(), c.outcome);
    RunFor(0.3);  // a fade, where there is one
    EXPECT_EQ(rt->activeScene().name(), c.sceneAfter);
    const bool started = c.outcome == RetryOutcome::Started;
    // A started retry alone clears the flag. Both a trip to the title and a blocked press leave
    // the 1 written above.
    EXPECT_EQ(keys::Read(core::StoresOf(*rt), keys::PlayingNow2), started ? 0 : 1);
    EXPECT_EQ(GameSceneLoads(), started ? 1 : 0);
    core::QZMrxConfig::Instance(*rt).seasonNumberServer = core::QZMrxConfig::kSeasonNumberLocal;
    core::QZMrxConfig::Instance(*rt).gameMode = core::GameModeType::Rate;
  }
}

// The retry fades in the sky of the background the player chose before the next match loads.
TEST_F(EndedScene, RetryFadesInTheSkyBeforeTheNextMatch) {
  for (const int night : {0, 1}) {
    SCOPED_TRACE(night ? "night" : "day");
    SetUp();
    keys::Write(core::StoresOf(*rt), keys::NightMode, night);
    RunFor(1.0);
    ASSERT_EQ(Director().RetryButtonPressed(), RetryOutcome::Started);
    // 0.05 s falls inside the fade. The colour has to be read now, because the director that
    // carries the transition goes away with its scene.
    RunFor(0.05);
    EXPECT_EQ(GameSceneLoads(), 0) << "not before the screen has faded";
    auto* fade = Director().gameObject().GetComponent<engine::SceneTransition>();
    ASSERT_NE(fade, nullptr);
    const core::QZMrxConfig& config = core::QZMrxConfig::Instance(*rt);
    EXPECT_EQ(fade->fadeColor, night ? config.darkSkyColor : config.skyColor);
    RunFor(0.3);
    EXPECT_EQ(GameSceneLoads(), 1);
  }
}

// The end menu's three buttons of each kind of match, on each shape of device: tablets
// shrink them, a notched phone raises each in turn, other phones grow them in.
TEST(EndMenu, ThreeButtonsOfTheMatchesKindTakeTheDevicesEntrance) {
  struct Case {
    const char* device;
    core::GameModeType mode;
    std::string_view third;
  };
  // Three rows pair three entrances with three kinds of match. They do not cover every
  // combination: a notched phone in a friend match, for example, is not tried here.
  const Case cases[] = {
      {"iphone-x", core::GameModeType::Rate, end_menu::kEndButton3},
      {"ipad", core::GameModeType::Event, end_menu::kEndButton3},
      {"android", core::GameModeType::Friend, end_menu::kEndWobblerockStoreButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    engine::Log hubLog{"hub"};
    hubLog.SetSink({});
    auto hub = std::make_shared<server::LoopbackRoomHub>(hubLog, [] { return 0.0; });
    std::unique_ptr<engine::Runtime> rt = CreateLoopbackClient(hub, {"A", c.device});
    // The mode is set before the scene loads, since it decides which third button the scene gets.
    core::QZMrxConfig::Instance(*rt).gameMode = c.mode;
    ASSERT_TRUE(rt->LoadSceneNow(scene_names::kGameScene));
    rt->Tick(kFrame);
    const std::string_view buttons[] = {end_menu::kEndButton1, end_menu::kEndButton2, c.third};
    struct Before {
      engine::Vec2 at, scale;
    } before[3];
    // Positions and scales are taken before the match ends, while the buttons may still be
    // inactive. Later checks are relative to these, so the layout may change without breaking
    // them.
    for (int k = 0; k < 3; ++k) {
      engine::GameObject* b = rt->FindIncludingInactive(buttons[k]);
      ASSERT_NE(b, nullptr) << buttons[k];
      before[k] = {b->transform().localPosition(), b->transform().localScale()};
    }
    rt->Find(scene_names::kAnimalGenerator)->GetComponent<AnimalGenerator>()->GameOverAction(false, false);
    const bool notch = std::string_view(c.device) == "iphone-x", tablet = std::string_view(c.device) == "ipad";
    // Halfway through the entrance the first button is further on than the third.
    rt->Advance(0.35f, kFrame);
    if (notch) {
      // Starts are 0.2 s apart, so the third button begins 0.4 s after the first. At 0.35 s it
      // cannot have moved yet, while the first is already rising.
      const float first = rt->Find(buttons[0])->transform().localPosition().y - before[0].at.y;
      const float third = rt->Find(buttons[2])->transform().localPosition().y - before[2].at.y;
      EXPECT_GT(first, third) << "button k starts after k x 0.2 s";
    }
    rt->Advance(1.0f, kFrame);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(buttons[k]);
      const engine::Transform& t = rt->Find(buttons[k])->transform();
      EXPECT_TRUE(rt->Find(buttons[k])->activeInHierarchy());
      // After 1.35 s in all, the entrances are over. A notched phone ends kNotchRise higher at its
      // old scale, a tablet ends at 0.9 of its scale in place, and another phone is back to its
      // old scale and place.
      EXPECT_NEAR(t.localPosition().y - before[k].at.y, notch ? end_menu::kNotchRise : 0.0f, 0.5f);
      EXPECT_NEAR(t.localScale().x, before[k].scale.x * (tablet ? 0.9f : 1.0f), 1e-3f);
    }
  }
}

TEST(EndMenu, TheFriendMatchsStoreButtonOpensTheOtherGamesPage) {
  const struct {
    const char* device;
    bool opens;
    bool android;
  } cases[] = {{"android", true, true}, {"iphone-x", true, false}, {"desktop", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    engine::Log hubLog{"hub"};
    hubLog.SetSink({});
    auto hub = std::make_shared<server::LoopbackRoomHub>(hubLog, [] { return 0.0; });
    std::unique_ptr<engine::Runtime> rt = CreateLoopbackClient(hub, {"A", c.device});
    auto links = std::make_shared<platform::RecordingLinks>();
    // The recording service takes the place of the real one before the scene loads, so pages are
    // noted and not opened.
    rt->services().Set<platform::Links>(links);
    core::QZMrxConfig::Instance(*rt).gameMode = core::GameModeType::Friend;
    ASSERT_TRUE(rt->LoadSceneNow(scene_names::kGameScene));
    rt->Tick(kFrame);
    rt->Find(scene_names::kAnimalGenerator)->GetComponent<AnimalGenerator>()->GameOverAction(false, false);
    rt->Advance(1.0f, kFrame);
    EXPECT_EQ(rt->FindIncludingInactive(end_menu::kEndButton3), nullptr) << "a friend room has no board";
    ASSERT_TRUE(Click(*rt, end_menu::kEndWobblerockStoreButton));
    const core::BuildSettings& settings = core::BuildSettingsOf(*rt);
    // Comparing whole lists also catches a page opened twice. On the desktop the click still has
    // to succeed, yet the list must stay empty.
    const std::vector<std::string> want =
        !c.opens ? std::vector<std::string>{}
                 : std::vector<std::string>{c.android ? settings.otherGamePlayStoreUrl : settings.otherGameAppStoreUrl};
    EXPECT_EQ(links->opened(), want);
  }
}

struct BackKeyCase {
  const char* what;
  platform::PlatformKind platform;
  int playingNow;
  bool leaves;
};

// The key needs both conditions: Android, and no match booked as running in PlayingNow2. A refused
// key returns false and leaves the scene as it is.
TEST_F(EndedScene, TheBackKeyLeavesOnlyOnAndroidBetweenMatches) {
  const BackKeyCase cases[] = {
      {"Android after the match", platform::PlatformKind::Android, 0, true},
      {"Android during a match", platform::PlatformKind::Android, 1, false},
      {"iPhone", platform::PlatformKind::IPhone, 0, false},
  };
  for (const BackKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    core::DeviceOf(*rt).platform = c.platform;
    keys::Write(core::StoresOf(*rt), keys::PlayingNow2, c.playingNow);
    EXPECT_EQ(Director().BackKeyPressed(), c.leaves);
    // One frame is enough here, unlike the menu's title button, which fades first.
    rt->Tick(kFrame);
    EXPECT_EQ(rt->activeScene().name(), c.leaves ? scene_names::kTitleScene : scene_names::kGameScene);
  }
}

TEST(SceneStart, TheEffectsVolumeScalesTheSoundsTheSceneHas) {
  engine::Log hubLog{"hub"};
  hubLog.SetSink({});
  auto hub = std::make_shared<server::LoopbackRoomHub>(hubLog, [] { return 0.0; });
  std::unique_ptr<engine::Runtime> rt = CreateLoopbackClient(hub, {"A"});
  // Written before the scene loads because the volume is applied at scene start. A source reaches
  // 0.25 by scaling if its own volume is 1.
  keys::Write(core::StoresOf(*rt), keys::soundvolume, 0.25f);
  ASSERT_TRUE(rt->LoadSceneNow(scene_names::kGameScene));
  rt->Tick(kFrame);
  for (std::string_view name : {scene_names::kKiraSound, scene_names::kMakeSound, scene_names::kCloudParticle,
                                scene_names::kBubbleButtonSound}) {
    engine::GameObject* go = rt->FindIncludingInactive(name);
    ASSERT_NE(go, nullptr) << name;
    auto* source = go->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr) << name;
    EXPECT_FLOAT_EQ(source->volume(), 0.25f) << name << ": the win and lose sounds follow the effects volume";
  }
}

// Leaving times are milliseconds since local midnight: 36000000 is 10:00 and 86100000 is 23:55. An
// absence of 900000 is exactly 15 minutes, and the limit itself does not count as too long.
struct AwayCase {
  const char* what;
  int32_t leaveAtMs;  // of the local day
  int64_t awayMs;
  bool toTitle;
};

TEST(BackgroundReturn, MoreThanFifteenMinutesAwayReturnsToTheTitleHalfASecondLater) {
  const AwayCase cases[] = {
      {"exactly 15 minutes", 36000000, 900000, false},
      {"one millisecond more", 36000000, 900001, true},
      {"a short trip", 36000000, 5000, false},
      {"23:55 to 00:20 across midnight", 86100000, 1500000, false},
  };
  for (const AwayCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A whole number of days after the epoch is midnight UTC. With the zone fixed at offset 0 it
    // is local midnight too, so leaveAtMs is the local time of day on any machine.
    const auto day = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000);
    auto clock = std::make_shared<engine::ManualWallClock>(day + std::chrono::milliseconds(c.leaveAtMs));
    engine::RuntimeOptions o;
    o.clock = clock;
    o.timeZone = engine::TimeZone::FixedOffset(0);
    engine::Runtime rt(o);
    rt.log().SetSink({});
    RegisterStubTitle(rt);
    // The scene holds the director alone, with no match or room, so nothing else can cause a
    // change of scene.
    rt.RegisterScene("Probe", [](engine::Runtime& r) {
      r.CreateObject(std::string(GameDirector::kObjectName)).AddComponent<GameDirector>();
    });
    ASSERT_TRUE(rt.LoadSceneNow("Probe"));
    rt.Tick(kFrame);
    // The clock has to move between pause and resume, as the director measures the absence from
    // those two moments.
    rt.SetApplicationPaused(true);
    clock->AdvanceBy(std::chrono::milliseconds(c.awayMs));
    rt.SetApplicationPaused(false);
    // The duration is the difference of two times of day. From 23:55 to 00:20 that is 87600000 %
    // 86400000 - 86100000 = 1200000 - 86100000 = -84900000, which is below the limit, so the scene
    // stays.
    EXPECT_EQ(GameDirector::Find(rt)->duration, static_cast<int32_t>(c.leaveAtMs + c.awayMs) % 86400000 - c.leaveAtMs);
    rt.Advance(0.4f, kFrame);
    EXPECT_EQ(rt.activeScene().name(), "Probe") << "not before half a second";
    rt.Advance(0.2f, kFrame);
    EXPECT_EQ(rt.activeScene().name(), c.toTitle ? scene_names::kTitleScene : "Probe");
  }
}

// Stopping and discarding report success, so the director takes its normal path. Previews are the
// one thing counted.
class CountingRecorder final : public platform::ScreenRecorder {
 public:
  bool StopRecording() override { return true; }
  bool DiscardRecording() override { return true; }
  void ShowPreview() override { ++previews; }
  int previews = 0;
};

class CountingGif final : public platform::AnimatedPictureShare {
 public:
  void StopCapture() override { ++stops; }
  void ShowShareScreen(std::string_view) override { ++shares; }
  int stops = 0, shares = 0;
};

// Rows share the scene of a single SetUp, unlike the other tables. Each row therefore sets or
// removes its services again and closes the menu left open by the row before.
TEST_F(EndedScene, TheReplayAndShareButtonsUseWhatTheDeviceHas) {
  struct Case {
    const char* what;
    bool recording, gif;
    int previews, shares;  // after all four buttons
    bool shareMenuOpen;
  };
  const Case cases[] = {
      {"recording usable", true, true, 1, 2, true},  // the preview, the menu; the two others share
      {"only animated pictures", false, true, 0, 4, false},
      {"neither", false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto recorder = std::make_shared<CountingRecorder>();
    auto gif = std::make_shared<CountingGif>();
    rt->services().Set<platform::ScreenRecorder>(recorder);
    if (c.gif) rt->services().Set<platform::AnimatedPictureShare>(gif);
    else rt->services().Remove<platform::AnimatedPictureShare>();
    core::QZMrxConfig::Instance(*rt).screenRecorderAvailable = c.recording;
    keys::Write(core::StoresOf(*rt), keys::RecordMode, c.recording ? 1 : 0);
    // Half a second lets the closing animation finish, so a menu still shrinking is not taken for
    // an open one.
    Director().CloseRecordShareMenu();
    RunFor(0.5);

    // With pictures alone, all four buttons fall back to sharing, which gives 4 shares. With
    // neither service they do nothing and must not fail.
    Director().ReplayRecordButtonPressed();
    Director().ShareRecordButtonPressed();
    Director().showEveryPlayView();
    Director().playEveryPlayVideo();
    RunFor(0.5);
    EXPECT_EQ(recorder->previews, c.previews);
    EXPECT_EQ(gif->shares, c.shares);
    // A closed pop-up keeps its panel, shrunk to nothing.
    const engine::GameObject* menu = rt->FindIncludingInactive(end_menu::kRecordShareMenuPanel);
    // An active panel is not enough to count as open; its scale must also be above 0.5.
    EXPECT_EQ(menu->activeInHierarchy() && menu->transform().localScale().x > 0.5f, c.shareMenuOpen);
  }
}

// No frame runs between the call and the check, so the capture has to stop within BackTitle
// itself, and exactly once, not when the scene is later unloaded.
TEST_F(EndedScene, LeavingTheResultScreenEndsTheAnimatedPictureCapture) {
  auto gif = std::make_shared<CountingGif>();
  rt->services().Set<platform::AnimatedPictureShare>(gif);
  Director().BackTitle();
  EXPECT_EQ(gif->stops, 1);
}

}  // namespace
}  // namespace zt::match::testing
