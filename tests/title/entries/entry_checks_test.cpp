// The checks in front of every match entry: which entry refuses silently, which alert each
// refusal shows in which language, who the exempt list lets through, and what each entry
// hands over to the game scene.
#include "title/entries/entry_checks.h"

#include <gtest/gtest.h>

#include "../../core/config/device_fixture.h"
#include "backend/playfab_manager.h"
#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "engine/ui/canvas.h"
#include "platform/links.h"
#include "title/title_scene_widgets.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using platform::HapticKind;

// --- the decision, as a table ---------------------------------------------------------

EntryFacts Ready() {
  // The two event facts must be on, or the event kinds would be refused. The rest keep their
  // defaults, with which a rated entry goes, so a row in the table names only what it changes.
  EntryFacts f;
  f.eventPlayEnabled = true;
  f.eventModeServer = true;
  return f;
}

// One row: a kind of entry, a change to the facts of Ready() and the verdict it must lead to.
// setUp is a plain function pointer, so its lambda cannot capture and works only on the facts it
// is handed. The text in what is printed when the row fails.
struct DecisionCase {
  const char* what;
  EntryKind kind;
  void (*setUp)(EntryFacts&);
  EntryVerdict expected;
};

// Rows that set several facts at once fix the order of the checks: silence, then offline, then
// banned, then the update. Offline with banned gives Offline, and banned with requireUpdate gives
// Banned. The exempt rows fix how far the exemption reaches: it lifts the network check for Rate
// and Event but not for the three friend kinds, it lifts the ban, and it does not lift the update.
// A new check needs a row against its neighbours, or its place in the order is untested.
const DecisionCase kDecisions[] = {
    {"ready rated entry goes", EntryKind::Rate, [](EntryFacts&) {}, EntryVerdict::Go},
    {"rated within 0.3 s", EntryKind::Rate, [](EntryFacts& f) { f.gate.waitingGameStart = true; }, EntryVerdict::Silent},
    {"event within 0.3 s", EntryKind::Event, [](EntryFacts& f) { f.gate.waitingGameStart = true; }, EntryVerdict::Silent},
    {"friend room does not wait 0.3 s", EntryKind::Friend, [](EntryFacts& f) { f.gate.waitingGameStart = true; },
     EntryVerdict::Go},
    {"partner link does not wait 0.3 s", EntryKind::PartnerLink,
     [](EntryFacts& f) { f.gate.waitingGameStart = true; }, EntryVerdict::Go},
    {"friend while a partner link loads", EntryKind::Friend,
     [](EntryFacts& f) { f.gate.waitingGameTVSceneLoad = true; }, EntryVerdict::Silent},
    {"partner link while one loads", EntryKind::PartnerLink,
     [](EntryFacts& f) { f.gate.waitingGameTVSceneLoad = true; }, EntryVerdict::Silent},
    {"rated while the account is remade", EntryKind::Rate, [](EntryFacts& f) { f.recreatingAccount = true; },
     EntryVerdict::Silent},
    {"event after its end", EntryKind::Event, [](EntryFacts& f) { f.eventPlayEnabled = false; }, EntryVerdict::Silent},
    {"event friend after its end", EntryKind::EventFriend, [](EntryFacts& f) { f.eventPlayEnabled = false; },
     EntryVerdict::Silent},
    {"event match ignores the server switch", EntryKind::Event, [](EntryFacts& f) { f.eventModeServer = false; },
     EntryVerdict::Go},
    {"event friend needs the server switch", EntryKind::EventFriend, [](EntryFacts& f) { f.eventModeServer = false; },
     EntryVerdict::Silent},
    {"rated entry ignores the event period", EntryKind::Rate, [](EntryFacts& f) { f.eventPlayEnabled = false; },
     EntryVerdict::Go},
    {"silence wins over every alert", EntryKind::Rate,
     [](EntryFacts& f) {
       f.gate.waitingGameStart = true;
       // Every reason for an alert is set beside the silent one, so a check made too early would
       // give Offline, Banned or UpdateRequired here.
       f.offline = f.banned = f.requireUpdate = true;
     },
     EntryVerdict::Silent},
    {"offline", EntryKind::Rate, [](EntryFacts& f) { f.offline = true; }, EntryVerdict::Offline},
    {"offline exempt rated", EntryKind::Rate, [](EntryFacts& f) { f.offline = f.exempt = true; }, EntryVerdict::Go},
    {"offline exempt event", EntryKind::Event, [](EntryFacts& f) { f.offline = f.exempt = true; }, EntryVerdict::Go},
    {"offline exempt friend", EntryKind::Friend, [](EntryFacts& f) { f.offline = f.exempt = true; },
     EntryVerdict::Offline},
    {"offline exempt event friend", EntryKind::EventFriend, [](EntryFacts& f) { f.offline = f.exempt = true; },
     EntryVerdict::Offline},
    {"offline exempt partner link", EntryKind::PartnerLink, [](EntryFacts& f) { f.offline = f.exempt = true; },
     EntryVerdict::Offline},
    {"offline before banned", EntryKind::Rate, [](EntryFacts& f) { f.offline = f.banned = true; },
     EntryVerdict::Offline},
    {"banned", EntryKind::Friend, [](EntryFacts& f) { f.banned = true; }, EntryVerdict::Banned},
    {"banned exempt", EntryKind::Friend, [](EntryFacts& f) { f.banned = f.exempt = true; }, EntryVerdict::Go},
    {"banned before outdated", EntryKind::Rate, [](EntryFacts& f) { f.banned = f.requireUpdate = true; },
     EntryVerdict::Banned},
    {"update required", EntryKind::Rate, [](EntryFacts& f) { f.requireUpdate = true; }, EntryVerdict::UpdateRequired},
    {"season over", EntryKind::EventFriend, [](EntryFacts& f) { f.seasonOutdated = true; },
     EntryVerdict::UpdateRequired},
    {"the exempt list does not skip the update", EntryKind::Rate,
     [](EntryFacts& f) { f.exempt = f.seasonOutdated = true; }, EntryVerdict::UpdateRequired},
};

TEST(EntryDecision, FollowsTheChecksInOrder) {
  for (const DecisionCase& c : kDecisions) {
    // Built anew for each row, so a fact set by one row cannot decide the next.
    EntryFacts facts = Ready();
    c.setUp(facts);
    EXPECT_EQ(DecideEntry(c.kind, facts), c.expected) << c.what;
  }
}

TEST(EntryDecision, OnlyThePartnerLinkHasItsOwnBanText) {
  EXPECT_EQ(AlertTextFor(EntryKind::PartnerLink, EntryVerdict::Banned).jp, "利用を禁止されました。");
  EXPECT_EQ(AlertTextFor(EntryKind::Friend, EntryVerdict::Banned).jp, "利用ができません。");
  // The English text is the one kAlerts expects for a rated entry too, so the partner link differs
  // in Japanese alone.
  EXPECT_EQ(AlertTextFor(EntryKind::PartnerLink, EntryVerdict::Banned).en, "Sorry, You are banned.");
  // Go shows no alert, and its text is empty.
  EXPECT_TRUE(AlertTextFor(EntryKind::Rate, EntryVerdict::Go).en.empty());
}

// --- on a device ----------------------------------------------------------------------

class EntryOnDevice : public ::testing::Test {
 protected:
  // Builds a phone whose Title scene holds only a canvas and the simple alert, which is where the
  // refusals show, and then opens the event. Every test calls it first, because the helpers below
  // all work on rt_. A second call replaces the runtime, so references taken from the earlier one,
  // such as a config or its stores, must not be used afterwards.
  void Make(core::MRXLanguage language, platform::PlatformKind platform = platform::PlatformKind::IPhone) {
    core::testing::DeviceSpec spec;
    spec.platform = platform;
    rt_ = core::testing::MakePhone(spec);
    core::LocalizeManager::Instance(*rt_).language = language;
    rt_->RegisterScene("Title", [](engine::Runtime& r) {
      engine::GameObject& canvas = r.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>();
      widgets::AddSimpleAlert(r, canvas.transform(), r.screenSize() * 0.5f);
    });
    ASSERT_TRUE(rt_->LoadSceneNow("Title"));
    rt_->Tick(0.01f);
    // The server switch and a later end date together let event entries through. A test that wants
    // the event over has to write its own date after Make, which would overwrite an earlier one.
    core::QZMrxConfig::Instance(*rt_).isEventModeServer = true;
    keys::Write(stores(), keys::EventEndDateStr, "2027/06/01 00:00:00");
  }
  platform::Stores& stores() { return core::StoresOf(*rt_); }
  std::vector<HapticKind> haptics() { return core::RecordingHapticsOf(*rt_)->triggered(); }
  // A closed alert is an inactive object, so the lookup has to include inactive ones; the
  // background's own active flag then tells whether the alert is open.
  bool alertOpen() { return rt_->FindIncludingInactive("SimpleAlertBackground")->activeSelf(); }
  std::string alertText() {
    return rt_->FindIncludingInactive("SimpleAlertText")->GetComponent<engine::Label>()->text;
  }
  void OkAlert() { rt_->FindIncludingInactive("SimpleAlertOkButton")->GetComponent<engine::Button>()->Click(); }
  // Makes this phone's own user id the whole exempt list. The settings are changed in a copy, so
  // nothing takes effect until SetBuildSettings puts it back.
  void Exempt() {
    core::BuildSettings settings = core::BuildSettingsOf(*rt_);
    settings.exemptUserIds = {core::GameId::Instance(*rt_).GetAndGenerateUserId()};
    core::SetBuildSettings(*rt_, settings);
  }
  void Offline() { core::DeviceOf(*rt_).reachability = platform::Reachability::NotReachable; }

  std::unique_ptr<engine::Runtime> rt_;
};

// Like DecisionCase, but setUp changes the running phone instead of a set of facts, so the
// gathering of the facts is tested along with the decision.
struct AlertCase {
  const char* what;
  void (*setUp)(engine::Runtime&);
  const char* jp;
  const char* en;
};

// Each row sets the real source of one fact: the device's reachability, the game id, a stored key,
// the season number from the server. The last two share their texts because both lead to the
// verdict UpdateRequired.
const AlertCase kAlerts[] = {
    {"offline", [](engine::Runtime& r) { core::DeviceOf(r).reachability = platform::Reachability::NotReachable; },
     "通信状況を確認してください。", "Please check your network connection."},
    {"banned", [](engine::Runtime& r) { core::GameId::Instance(r).ChangeToBanned_renew(); }, "利用ができません。",
     "Sorry, You are banned."},
    {"update required", [](engine::Runtime& r) { keys::Write(core::StoresOf(r), keys::RequireUpdate, 1); },
     "お手数おかけしますが最新版へのアップデートをお願いいたします", "Please update to the latest version."},
    {"season over", [](engine::Runtime& r) { core::QZMrxConfig::Instance(r).seasonNumberServer = 8; },
     "お手数おかけしますが最新版へのアップデートをお願いいたします", "Please update to the latest version."},
};

TEST_F(EntryOnDevice, EachRefusalShowsItsAlertInTheInterfaceLanguage) {
  // Japanese shows the jp text; the other three expect the English one, so Korean and German fall
  // back to English.
  const std::pair<core::MRXLanguage, bool> languages[] = {{core::MRXLanguage::Japanese, true},
                                                          {core::MRXLanguage::English, false},
                                                          {core::MRXLanguage::Korean, false},
                                                          {core::MRXLanguage::Deutsch, false}};
  for (const AlertCase& c : kAlerts) {
    for (const auto& [language, japanese] : languages) {
      // A new phone for every pair of alert and language. On a shared one a refusal set up earlier
      // would still hold: a phone that is already offline would show the network alert in the
      // banned case too.
      Make(language);
      c.setUp(*rt_);
      EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::Rate, {})) << c.what;
      EXPECT_TRUE(alertOpen()) << c.what;
      EXPECT_EQ(alertText(), japanese ? c.jp : c.en) << c.what;
      // Stops the test here, because front() on an empty list is undefined.
      ASSERT_FALSE(haptics().empty()) << c.what;
      EXPECT_EQ(haptics().front(), HapticKind::SelectionChange) << c.what << ": the press is felt first";
    }
  }
}

TEST_F(EntryOnDevice, ASilentRefusalGivesNoHapticAndNoAlert) {
  Make(core::MRXLanguage::English);
  // Being offline gives this test its force: if either entry below got past the silent checks, the
  // network alert would open and be seen at the end.
  Offline();
  EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::Rate, {.waitingGameStart = true}));
  // A second source of silence. The gate is empty this time, and only the account being remade
  // holds the entry back.
  backend::PlayfabManager::Instance(*rt_).recreatingAccount = true;
  EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::Friend, {}));
  EXPECT_TRUE(haptics().empty());
  EXPECT_FALSE(alertOpen());
}

TEST_F(EntryOnDevice, AnEventEndedWhileTheTitleWasOpenRefusesSilently) {
  Make(core::MRXLanguage::English);
  // Written after the scene has loaded, so the refusal shows that the end date is looked at when
  // the entry is pressed and not kept from the time the title opened.
  keys::Write(stores(), keys::EventEndDateStr, "2000/01/01 00:00:00");
  EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::Event, {}));
  EXPECT_TRUE(haptics().empty());
  EXPECT_FALSE(alertOpen());
}

TEST_F(EntryOnDevice, AnExemptUserPlaysRatedOfflineButNotAFriendRoom) {
  Make(core::MRXLanguage::English);
  Exempt();
  Offline();
  // Both entries run on the same phone in the same state, so only the kind decides: the exemption
  // lifts the network check for the rated match, and the friend room still gets the alert.
  EXPECT_TRUE(RunEntryChecks(*rt_, EntryKind::Rate, {}));
  EXPECT_FALSE(alertOpen());
  EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::Friend, {}));
  EXPECT_EQ(alertText(), "Please check your network connection.");
}

TEST_F(EntryOnDevice, AnExemptUserPassesTheBan) {
  Make(core::MRXLanguage::English);
  core::GameId::Instance(*rt_).ChangeToBanned_renew();
  Exempt();
  // The phone is online here. Unlike the exemption from the network check, the one from the ban
  // covers the partner link as well.
  EXPECT_TRUE(RunEntryChecks(*rt_, EntryKind::PartnerLink, {}));
}

TEST_F(EntryOnDevice, ThePartnerLinkBanAlertHasItsOwnJapaneseText) {
  Make(core::MRXLanguage::Japanese);
  core::GameId::Instance(*rt_).ChangeToBanned_renew();
  EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::PartnerLink, {}));
  // The kind has to reach the choice of text: for a rated entry the same ban reads 利用ができません。 in
  // kAlerts.
  EXPECT_EQ(alertText(), "利用を禁止されました。");
}

TEST_F(EntryOnDevice, TheUpdateAlertsOkOpensTheStorePageOfThePlatform) {
  // The second half of each pair is a pointer to a member, so the expected address is read from
  // the settings of the phone made in that pass. Any platform but Android is expected to open the
  // App Store page.
  for (auto [platform, url] : {std::pair{platform::PlatformKind::Android, &core::BuildSettings::playStoreUrl},
                               std::pair{platform::PlatformKind::IPhone, &core::BuildSettings::appStoreUrl},
                               std::pair{platform::PlatformKind::Other, &core::BuildSettings::appStoreUrl}}) {
    Make(core::MRXLanguage::English, platform);
    auto links = std::make_shared<platform::RecordingLinks>();
    // The recorder takes the place of the links service before the checks run, so a press on OK
    // only adds the address to a list the test can read.
    rt_->services().Set<platform::Links>(links);
    keys::Write(stores(), keys::RequireUpdate, 1);
    EXPECT_FALSE(RunEntryChecks(*rt_, EntryKind::Rate, {}));
    EXPECT_TRUE(links->opened().empty()) << "only OK opens it";
    OkAlert();
    ASSERT_EQ(links->opened().size(), 1u);
    EXPECT_EQ(links->opened()[0], core::BuildSettingsOf(*rt_).*url);
  }
}

TEST_F(EntryOnDevice, TheNetworkAlertsOkOnlyClosesIt) {
  Make(core::MRXLanguage::English);
  auto links = std::make_shared<platform::RecordingLinks>();
  rt_->services().Set<platform::Links>(links);
  Offline();
  RunEntryChecks(*rt_, EntryKind::Rate, {});
  // The same button opens a store page on the update alert, so what OK does has to follow from the
  // alert being shown.
  OkAlert();
  EXPECT_FALSE(alertOpen());
  EXPECT_TRUE(links->opened().empty());
}

TEST_F(EntryOnDevice, EachEntryHandsOverItsModeAndFlags) {
  struct Case {
    EntryKind kind;
    core::GameModeType mode;
    const char* lastGameMode;
    bool isGameTV, isEventFriendBattle;
  };
  // The event friend room and the partner link both run as Friend matches and store the same last
  // mode. Only their flag tells them from a plain friend room, and no entry sets both flags.
  const Case cases[] = {
      {EntryKind::Rate, core::GameModeType::Rate, "rate", false, false},
      {EntryKind::Event, core::GameModeType::Event, "event", false, false},
      {EntryKind::Friend, core::GameModeType::Friend, "friend", false, false},
      {EntryKind::EventFriend, core::GameModeType::Friend, "friend", false, true},
      {EntryKind::PartnerLink, core::GameModeType::Friend, "friend", true, false},
  };
  Make(core::MRXLanguage::English);
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(*rt_);
  for (const Case& c : cases) {
    // Left over from the previous entry, so each flag is seen cleared as well as set.
    config.isGameTV = !c.isGameTV;
    config.isEventFriendBattle = !c.isEventFriendBattle;
    // Called without RunEntryChecks: handing over the mode is a step of its own, and one phone can
    // serve all five kinds in turn.
    SetEntryMode(*rt_, c.kind);
    EXPECT_EQ(config.gameMode, c.mode);
    EXPECT_EQ(std::string(keys::Read(stores(), keys::lastgamemode)), c.lastGameMode);
    EXPECT_EQ(config.isGameTV, c.isGameTV);
    EXPECT_EQ(config.isEventFriendBattle, c.isEventFriendBattle);
  }
}

}  // namespace
}  // namespace zt::title
