// PlayfabManager against the real backend service on a free loopback port: account creation
// and re-login from the device's stores, title data into the configuration, display names,
// the published player id, and a backend that is down.
#include "backend/playfab_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"
#include "match/game_scene.h"
#include "match/matchmaking/player_properties.h"
#include "platform/http.h"
#include "platform/test_support/temp_dir.h"
#include "tests/backend/backend_phone_fixture.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/title_manager.h"
#include "title/title_scene.h"
#include "engine/ui/input_field.h"

namespace zt::backend {
namespace {

namespace keys = core::keys;

// Each test writes title data or stored keys, starts a phone, logs it in, runs frames with Settle
// until no HTTP request is pending, and then reads the outcome from the stores, the configuration,
// the backend's account data or the logs. Two things outlive a phone: its profile directory, so a
// second phone on the same path is the same installation, and the backend, which the phones of one
// test share. Table-driven tests therefore give each case its own directory. Title data has to be
// written before the request meant to read it. AnyLogHolds searches the server's log and those of
// all the test's phones, earlier cases included.
class PlayfabManagerTest : public BackendPhoneTest {};

TEST_F(PlayfabManagerTest, FirstRunCreatesTheAccountAndTheNextRunLogsInToIt) {
  ASSERT_TRUE(server_.ok());
  const auto profile = dir_.path() / "phone";
  // Both identifiers live outside the block below, whose end destroys the first runtime. The
  // second phone then has only the profile directory and the backend to recognise the account by.
  std::string customId, playerId;
  {
    auto rt = Phone(profile, BackendUrl());
    PlayfabManager& playfab = LoggedIn(*rt);
    ASSERT_TRUE(playfab.successLogin);
    playerId = playfab.myplayfabid;
    EXPECT_FALSE(playerId.empty());
    const platform::Stores& stores = core::StoresOf(*rt);
    customId = keys::Read(stores, keys::mrxplayfabid2);
    EXPECT_EQ(customId.size(), static_cast<size_t>(kCustomIdLength));
    EXPECT_EQ(keys::Read(stores, keys::myplayfabid_s), playerId);
    EXPECT_EQ(keys::Read(stores, keys::loginPlayfabCount), 1) << "the first login sets the avatar once";
    ASSERT_TRUE(playfab.lastLoginedDatetime);
    EXPECT_TRUE(server_.log().Contains("account created player " + playerId));
  }
  auto rt = Phone(profile, BackendUrl());
  PlayfabManager& playfab = PlayfabManager::Instance(*rt);
  // No frame runs between these two calls, so the second one meets a login still under way. The
  // count of login lines at the end shows that it sent none of its own.
  playfab.LoginPlayfab();
  playfab.LoginPlayfab();
  ASSERT_TRUE(Settle(*rt));
  ASSERT_TRUE(playfab.successLogin);
  EXPECT_EQ(playfab.myplayfabid, playerId) << "the stored identifier reaches the same account";
  EXPECT_EQ(keys::Read(core::StoresOf(*rt), keys::mrxplayfabid2), customId);
  ASSERT_TRUE(playfab.lastLoginedDatetime);
  // 1,800,000,000 seconds after the epoch is 2027-01-15 08:00:00 UTC, the time the test backend
  // stamps; the hand-over test reads the same instant as text.
  EXPECT_EQ(*playfab.lastLoginedDatetime, std::chrono::system_clock::from_time_t(1'800'000'000))
      << "the previous login is the backend's, not the local clock's";
  EXPECT_FALSE(AnyLogHolds(customId)) << "the custom identifier is a secret";

  // Back at the title the client stays logged in and only rereads the title data; title
  // starts while the login was on its way joined it.
  playfab.LoginPlayfab();
  ASSERT_TRUE(Settle(*rt));
  size_t logins = 0;
  // The first run logged "account created player" instead of this line, so the one match is the
  // second phone's login. Another login from the joined call or from the return to the title would
  // make it two.
  for (const std::string& line : server_.log().lines()) logins += line.find("backend: login player") != std::string::npos;
  EXPECT_EQ(logins, 1u) << "the return to the title sent no login";
}

TEST_F(PlayfabManagerTest, TheLoginWaitsWhileTheAppMustBeUpdated) {
  ASSERT_TRUE(server_.ok());
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  // The key has to be set before the login is asked for, as it is what holds the request back. The
  // two seconds below are game time for the wait to run in, and the backend must still have
  // created no account after them.
  keys::Write(core::StoresOf(*rt), keys::RequireUpdate, 1);
  PlayfabManager& playfab = PlayfabManager::Instance(*rt);
  playfab.LoginPlayfab();
  playfab.LoginPlayfab();  // a second title start joins the wait
  rt->Advance(2.0f);
  ASSERT_TRUE(Settle(*rt));
  EXPECT_FALSE(playfab.successLogin);
  EXPECT_FALSE(server_.log().Contains("account created"));
  keys::Write(core::StoresOf(*rt), keys::RequireUpdate, 0);
  // One whole retry interval and a small margin pass here, so a retry falls due no matter how far
  // into its interval the waiting login was when the key was cleared.
  rt->Advance(kRequireUpdateRetrySeconds + 0.05f);
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(playfab.successLogin);
  size_t logins = 0;
  // A new account logs a creation and a known one a login, so both lines are counted. Had the two
  // calls each kept a wait of their own, the second login would show up here beside the creation.
  for (const std::string& line : server_.log().lines())
    logins += line.find("backend: account created") != std::string::npos || line.find("backend: login player") != std::string::npos;
  EXPECT_EQ(logins, 1u) << "one wait, one login";
}

TEST_F(PlayfabManagerTest, TitleDataIsAppliedAndAFailedReadKeepsThePreviousValues) {
  ASSERT_TRUE(server_.ok());
  // Title data values are strings even where they mean a number or a switch, so this covers the
  // parsing too: capitals in "TRUE", a number below its minimum, and "maybe", which is no boolean.
  // No event end is named, which the load reports in the log.
  WriteTitleData(R"({"StrictMode2": "TRUE", "StrictModeDelayTime": "1.5", "IceModeRandomNumber": "0",
                     "CurrentSeasonNumber": "8", "EventModeServer7": "true", "MatchingWaitDuration": "20",
                     "FileServer": "aws", "StopBanCheck": "maybe", "SaveGameData": "true",
                     "StrictModeCheckDuration": "0.6s", "EventID7": "icemode0"})");
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  auto& config = core::QZMrxConfig::Instance(*rt);
  // Turned off first, so that finding it on after the login shows that the load set it.
  config.useChangeButton = false;
  PlayfabManager& playfab = LoggedIn(*rt);
  ASSERT_TRUE(playfab.successLogin);
  const platform::Stores& stores = core::StoresOf(*rt);
  EXPECT_TRUE(config.isStrictModeOn);
  EXPECT_FLOAT_EQ(config.strictModeDelayTime, 1.5f);
  EXPECT_EQ(config.iceModeRandomNumber, 1) << "below 2 is stored as 1";
  EXPECT_EQ(config.seasonNumberServer, 8);
  EXPECT_TRUE(config.isEventModeServer);
  EXPECT_FALSE(keys::Read(stores, keys::EventEnd7));
  EXPECT_FLOAT_EQ(keys::Read(stores, keys::MatchingWaitDuration), 20.0f);
  EXPECT_EQ(config.fileServer, "aws");
  EXPECT_EQ(config.eventID, "icemode0");
  EXPECT_TRUE(config.isReadySaveGameDataToPlayfab);
  EXPECT_TRUE(keys::Read(stores, keys::IsReadySaveGameDataToPlayfab));
  EXPECT_TRUE(config.useChangeButton) << "set at every load";
  // Values that do not parse keep their targets and say so; the keys after them still apply.
  EXPECT_FALSE(config.stopBanCheck);
  EXPECT_FLOAT_EQ(config.strictModeCheckDuration, 0.6f);
  EXPECT_TRUE(AnyLogHolds("StopBanCheck does not parse"));
  EXPECT_TRUE(AnyLogHolds("cannot get EventEndDate"));

  // The game scene's reread takes only its own keys.
  WriteTitleData(R"({"StrictMode2": "false", "FileServer": "sakura", "CurrentSeasonNumber": "9"})");
  // The answer holds all three new values, but only two are taken: strict mode goes from on to off
  // and the season from 8 to 9, while "sakura" is passed over and the file server stays "aws".
  playfab.ClientGetTitleDataGameScene();
  ASSERT_TRUE(Settle(*rt));
  EXPECT_FALSE(config.isStrictModeOn);
  EXPECT_EQ(config.seasonNumberServer, 9);
  EXPECT_EQ(config.fileServer, "aws");
}

TEST_F(PlayfabManagerTest, TheGameSceneRereadsItsTitleDataEveryFifthMatchAndInTournaments) {
  ASSERT_TRUE(server_.ok());
  // PlayCount holds the matches before the one about to start: 4 and 9 lead to the fifth and
  // tenth, which reread, while 3 and 5 lead to the fourth and sixth, which do not. With 2 the next
  // match is the third, so only the tournament flag can cause the reread.
  const struct {
    int32_t playCount;
    bool tournament;
    bool rereads;
  } cases[] = {{4, false, true}, {9, false, true}, {3, false, false}, {5, false, false}, {2, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("PlayCount " + std::to_string(c.playCount) + (c.tournament ? ", tournament" : ""));
    // Both switches are off when the phone logs in and are turned on at the server only
    // afterwards. Finding them on at the end can then only come from the game scene's own read,
    // not from the login's.
    WriteTitleData(R"({"StrictMode2": "false", "SendGameInfo": "false"})");
    auto rt = Phone(dir_.path() / ("phone" + std::to_string(c.playCount) + (c.tournament ? "tv" : "")), BackendUrl());
    match::RegisterGameScene(*rt);
    ASSERT_TRUE(LoggedIn(*rt).successLogin);
    auto& config = core::QZMrxConfig::Instance(*rt);
    ASSERT_FALSE(config.isStrictModeOn);
    WriteTitleData(R"({"StrictMode2": "true", "SendGameInfo": "true"})");
    // The play count and the tournament flag must be in place before the scene is loaded, because
    // the scene decides on the reread as it starts.
    keys::Write(core::StoresOf(*rt), keys::PlayCount, c.playCount);
    config.isGameTV = c.tournament;
    rt->LoadScene("GameScene");
    ASSERT_TRUE(Settle(*rt));
    // One value lands in the configuration and the other in the stores, so both ways out of the
    // reread are checked. Without a reread both keep the "false" from the login.
    EXPECT_EQ(config.isStrictModeOn, c.rereads);
    EXPECT_EQ(keys::Read(core::StoresOf(*rt), keys::SendGameInfo), c.rereads);
  }
}

TEST_F(PlayfabManagerTest, ABackendThatIsDownLeavesTheTitlePlayable) {
  auto rt = Phone(dir_.path() / "phone", ClosedUrl());
  title::RegisterTitleScene(*rt);
  rt->LoadScene("TitleScene");
  ASSERT_TRUE(Settle(*rt));
  // Existing is asked rather than Instance, so the test does not bring the manager about itself; a
  // null here would mean that the title never started a login.
  PlayfabManager* playfab = PlayfabManager::Existing(*rt);
  ASSERT_NE(playfab, nullptr) << "the title starts the login";
  EXPECT_FALSE(playfab->successLogin);
  EXPECT_TRUE(playfab->myplayfabid.empty());
  EXPECT_TRUE(AnyLogHolds("login failed"));
  EXPECT_NE(rt->Find("PlayerNameButton"), nullptr) << "the title is still there";
  const std::string customId = keys::Read(core::StoresOf(*rt), keys::mrxplayfabid2);
  EXPECT_FALSE(customId.empty()) << "made and kept for the next try";
  EXPECT_FALSE(AnyLogHolds(customId));

  // The next title start logs in once the backend is back.
  ASSERT_TRUE(server_.ok());
  // Settings are changed by copying them, editing the copy and setting it back. This has to happen
  // before the title is loaded again, since that load starts the login that uses the new address.
  core::BuildSettings settings = core::BuildSettingsOf(*rt);
  settings.backendUrl = BackendUrl();
  core::SetBuildSettings(*rt, std::move(settings));
  rt->LoadScene("TitleScene");
  ASSERT_TRUE(Settle(*rt));
  // This is the pointer taken before the second title load: the manager belongs to the runtime,
  // not to the scene, and outlives the reload.
  EXPECT_TRUE(playfab->successLogin);
}

TEST_F(PlayfabManagerTest, TheEventEndSetsThePeriodAndItsTexts) {
  ASSERT_TRUE(server_.ok());
  struct Case {
    const char* end;
    bool running;
    const char* dateText;
    const char* timeText;
  };
  // Both the slash form and the ISO form are read. The texts drop the year, the seconds and
  // leading zeros: "2001-12-24T09:30:00" becomes "〜12/24" and "9:30", while 21:07 stays as it is.
  // The case without a date has to stay last, because the log check at the end of the loop also
  // sees the logs of earlier cases.
  const Case cases[] = {
      {"2099/03/05 21:07", true, "〜3/5", "21:07"},
      {"2001-12-24T09:30:00", false, "〜12/24", "9:30"},
      {"someday", false, "", ""},  // no date: the period is over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    WriteTitleData(nlohmann::json{{"EventEndDateDinosaur", c.end}}.dump());
    // The case's index in the array names its profile directory: "0", "1" and "2". This needs c to
    // be a reference into the array; with a copy the pointer difference would mean nothing.
    auto rt = Phone(dir_.path() / std::to_string(&c - cases), BackendUrl());
    const platform::Stores& stores = core::StoresOf(*rt);
    // The opposite of the expected flag is stored first, so the check passes only if the load
    // really writes it, also where the result is false.
    keys::Write(core::StoresOf(*rt), keys::isEventModePeriodDinosaur, !c.running);
    ASSERT_TRUE(LoggedIn(*rt).successLogin);
    EXPECT_EQ(keys::Read(stores, keys::isEventModePeriodDinosaur), c.running);
    // The server's text is kept word for word even when it is no date; only the two display texts
    // become empty then.
    EXPECT_EQ(keys::Read(stores, keys::EventEndDateStr), c.end);
    EXPECT_EQ(keys::Read(stores, keys::EventEndTextDinosaur), c.dateText);
    EXPECT_EQ(keys::Read(stores, keys::EventEndTextTimeDinosaur), c.timeText);
    EXPECT_EQ(AnyLogHolds("is no date"), !c.running && std::string_view(c.dateText).empty());
  }
}


// Title data that no longer names the event's end ends the period for this load, whatever
// an earlier load stored: the button goes, and the menu it opened with it.
TEST_F(PlayfabManagerTest, TitleDataWithoutTheEventEndHidesTheEvent) {
  ASSERT_TRUE(server_.ok());
  WriteTitleData(R"({"EventModeServer7": "true", "EventEndDateDinosaur": "2099/03/05 21:07"})");
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  title::RegisterTitleScene(*rt);
  rt->LoadScene("TitleScene");
  ASSERT_TRUE(Settle(*rt));
  // Hidden objects still exist, so the search includes inactive ones and the answer comes from
  // activeInHierarchy, which is also false when a parent is switched off. An object that is not
  // there counts as not shown.
  auto shown = [&](std::string_view name) {
    engine::GameObject* go = rt->FindIncludingInactive(name);
    return go && go->activeInHierarchy();
  };
  ASSERT_TRUE(shown(title::events::kEventButton));

  title::events::ShowMenu(*rt);
  ASSERT_TRUE(shown(title::events::kEventMenu));

  WriteTitleData(R"({"EventModeServer7": "true"})");
  // Only the title data is read again, with neither a login nor a scene load, so the button and
  // the open menu have to disappear from the running title.
  PlayfabManager::Instance(*rt).ClientGetTitleData();
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(keys::Read(core::StoresOf(*rt), keys::isEventModePeriodDinosaur)) << "the earlier load's flag stays stored";
  // The stored flag and the verdict of this load differ here, and the title follows the latter.
  // Code that asks only the stored flag would still take the event as running.
  EXPECT_FALSE(PlayfabManager::Instance(*rt).eventPeriodOfTitleData);
  EXPECT_FALSE(shown(title::events::kEventButton)) << "no end date: the period counts as over";
  EXPECT_FALSE(shown(title::events::kEventMenu));
}

// Both of the title's ways to name oneself reach the backend: the inline field's end of
// editing and the name panel's OK.
TEST_F(PlayfabManagerTest, ANameSetAtTheTitleReachesTheBackend) {
  ASSERT_TRUE(server_.ok());
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  title::RegisterTitleScene(*rt);
  rt->LoadScene("TitleScene");
  ASSERT_TRUE(Settle(*rt));
  ASSERT_TRUE(PlayfabManager::Instance(*rt).successLogin);
  title::TitleManager& manager = *rt->Find("TitleManager")->GetComponent<title::TitleManager>();

  manager.showNamePanel();
  // The blanks around the name are there on purpose: closing the panel must store "Hanako" without
  // them and send the same trimmed name.
  rt->FindIncludingInactive(title::names::kNamePanelField)->GetComponent<engine::InputField>()->SetText("  Hanako ");
  manager.closeNamePanel();
  ASSERT_TRUE(Settle(*rt));
  EXPECT_EQ(keys::Read(core::StoresOf(*rt), keys::PlayerName), "Hanako");
  EXPECT_TRUE(AnyLogHolds("The player's display name is now: Hanako"));

  engine::InputField& inline_ = *rt->FindIncludingInactive(title::names::kNameInputField)->GetComponent<engine::InputField>();
  inline_.SetText("Taro");
  // The test ends the edit by calling the manager's handler itself. A different name from the
  // panel's is used because the log still holds the earlier line.
  manager.EndInputName();
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(AnyLogHolds("The player's display name is now: Taro"));
}

TEST_F(PlayfabManagerTest, TheFirstLoginBindsTheAccountToThisDeviceAndPlayer) {
  ASSERT_TRUE(server_.ok());
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  ASSERT_TRUE(LoggedIn(*rt).successLogin);
  // The account is read through a session of its own, opened with the phone's custom identifier,
  // so this shows what the backend holds and not what the phone believes. Each entry is an object
  // with a value and a permission.
  nlohmann::json data = AccountData(server_, keys::Read(core::StoresOf(*rt), keys::mrxplayfabid2));
  EXPECT_EQ(data["deviceid_new"]["value"], core::DeviceOf(*rt).uniqueIdentifier) << data.dump();
  EXPECT_EQ(data["mrxid_new"]["value"], core::GameId::Instance(*rt).GetAndGenerateUserId()) << data.dump();
}

// An installation copied to another phone logs in with the first phone's identifier, and the
// account it reaches is bound to the first phone's player.
TEST_F(PlayfabManagerTest, ACopiedInstallationGetsAFreshAccountUnlessTheServerSaysNo) {
  ASSERT_TRUE(server_.ok());
  // Both passes share one backend and one report server, so reports add up: one after the first
  // pass, two after the second. The profile names differ by tag to give each pass two new
  // installations.
  for (const bool stopRecreate : {false, true}) {
    SCOPED_TRACE(stopRecreate);
    WriteTitleData(stopRecreate ? R"({"StopReCreateAccount": "true"})" : "{}");
    const std::string tag = stopRecreate ? "kept" : "fresh";
    auto first = Phone(dir_.path() / (tag + "-first"), BackendUrl());
    const std::string firstPlayer = LoggedIn(*first).myplayfabid;
    const std::string copiedId = keys::Read(core::StoresOf(*first), keys::mrxplayfabid2);

    auto copy = Phone(dir_.path() / (tag + "-copy"), BackendUrl());
    title::RegisterTitleScene(*copy);
    platform::Stores& copyStores = core::StoresOf(*copy);
    // Writing the first phone's identifier before the login is what makes this phone a copy. Its
    // device identifier and user id remain its own, so they do not match what the first login
    // bound to the account.
    keys::Write(copyStores, keys::mrxplayfabid2, copiedId);
    // Three records give the re-creation something to carry over: 1620 must arrive as
    // Season7_Rate_All, 4 as Season3_Successive_Win and 9 as Successive_Win.
    keys::Write(copyStores, keys::RecordKey(keys::RatingMax, keys::Season7Scope()), 1620);
    keys::Write(copyStores, keys::RecordKey(keys::RensyoRecord, *keys::SeasonScope(3)), 4);
    keys::Write(copyStores, keys::RecordKey(keys::RensyoRecord, *keys::SeasonScope(1)), 9);
    PlayfabManager& playfab = LoggedIn(*copy);
    ASSERT_TRUE(playfab.successLogin);
    const std::string copyUser = core::GameId::Instance(*copy).GetAndGenerateUserId();
    ASSERT_NE(copyUser, core::GameId::Instance(*first).GetAndGenerateUserId());
    const std::string nowId = keys::Read(core::StoresOf(*copy), keys::mrxplayfabid2);
    // Either way the account's move is reported, with both devices and both players; only
    // the copy's login had stored values to compare, so it is the one new report.
    const std::vector<server::StoredReport> reports = Reports();
    ASSERT_EQ(reports.size(), stopRecreate ? 2u : 1u);
    const server::StoredReport& report = reports.back();
    EXPECT_EQ(report.path, "/top/simplereport_register");
    const std::string identifiers = core::DeviceOf(*first).uniqueIdentifier + ", " +
                                    core::DeviceOf(*copy).uniqueIdentifier + ", \n " +
                                    core::GameId::Instance(*first).GetAndGenerateUserId() + ", " + copyUser;
    // The sender's player id is the first phone's account even when a new one is made, as the
    // report speaks for the account the copied identifier reached. The content lists the old and
    // new device, then the old and new player.
    const server::ReportFields expectedFields = {{"content", (stopRecreate ? "" : "Recreate: ") + identifiers},
                                                 {"sendermrxid", copyUser},
                                                 {"senderplayfabid", firstPlayer},
                                                 {"version", core::DeviceOf(*copy).appVersion},
                                                 {"os", "other"},
                                                 {"sendername", "No name"},
                                                 {"title", ""}};
    EXPECT_EQ(report.fields, expectedFields) << "the login identifier is a secret and stays out";
    if (stopRecreate) {
      EXPECT_FALSE(playfab.recreatingAccount);
      EXPECT_EQ(playfab.myplayfabid, firstPlayer);
      EXPECT_EQ(nowId, copiedId);
      EXPECT_EQ(AccountData(server_, copiedId)["mrxid_new"]["value"], copyUser) << "written over";
      continue;
    }
    // Settle returns once HTTP is quiet, but the title reload waits for game time, so the flag is
    // still up here. It goes down only after the Advance further below.
    EXPECT_TRUE(playfab.recreatingAccount) << "no match may start until the title reloads";
    EXPECT_NE(nowId, copiedId);
    EXPECT_NE(playfab.myplayfabid, firstPlayer);
    EXPECT_EQ(AccountData(server_, copiedId)["mrxid_new"]["value"], core::GameId::Instance(*first).GetAndGenerateUserId())
        << "the first phone's account is left alone";
    nlohmann::json fresh = AccountData(server_, nowId);
    EXPECT_EQ(fresh["mrxid_new"]["value"], copyUser) << fresh.dump();
    EXPECT_EQ(fresh["os"]["value"], "other");
    // The best values of the local record, by name.
    std::map<std::string, int> statistics;
    const test::Answer read = server_.Get("/v1/statistics", server_.NewSession(nowId));
    for (const auto& item : read.body["statistics"])
      statistics[item["name"]] = item["value"];
    // Only three records were stored, yet fourteen statistics arrive: those without a record are
    // sent with a default, such as 1500 for a rating.
    EXPECT_EQ(statistics.size(), 14u) << read.status << " " << read.body.dump();
    EXPECT_EQ(statistics["Season7_Rate_All"], 1620);
    EXPECT_EQ(statistics["Season6_Rate_All"], 1500) << "the default best rating";
    EXPECT_EQ(statistics["Season3_Successive_Win"], 4);
    EXPECT_EQ(statistics["Successive_Win"], 9) << "season 1 has no suffix";
    EXPECT_EQ(statistics["Rate_All"], 1500);
    copy->Advance(kRecreateReloadSeconds + 0.1f);
    EXPECT_FALSE(playfab.recreatingAccount);
    // The copy registered the title scene but never loaded it itself, so this button can only come
    // from the reload that ends the re-creation.
    EXPECT_NE(copy->Find("PlayerNameButton"), nullptr) << "the title was loaded anew";
    EXPECT_FALSE(AnyLogHolds(copiedId));
    EXPECT_FALSE(AnyLogHolds(nowId));
  }
}

TEST_F(PlayfabManagerTest, ARestoreIsHandedOverThroughTheBackupSlotAndSkipsTheDeviceCheck) {
  ASSERT_TRUE(server_.ok());
  // The old phone's account published a backup and a new phone claimed it; the restored
  // phone now logs in with the old account's identifier.
  const std::string oldId = "OldPhoneCustomId";
  const std::string oldSession = server_.NewSession(oldId);
  const std::string payload = R"({"playfabLoginID":"OldPhoneCustomId","hikitsugiRandomString":"NEW1"})";
  ASSERT_EQ(server_.PostJson("/v1/backup", {{"payload", payload}, {"password", "secret"}}, oldSession).status, 200);
  const std::string oldPlayer = server_.Login(oldId)["player_id"];
  // The claim is made in the session of another account, as the new phone would do it, with the
  // old player's id and the password of the backup.
  ASSERT_EQ(server_.PostJson("/v1/backup/claim", {{"player_id", oldPlayer}, {"password", "secret"}},
                             server_.NewSession("NewPhoneCustomId"))
                .status,
            200);
  // Two minutes pass between the claim and the restored phone's login. The end time expected below
  // is 08:00:00 and not 08:02:00, which tells the time of the claim from the time of the login.
  server_.Advance(120);

  auto rt = Phone(dir_.path() / "restored", BackendUrl());
  platform::Stores& stores = core::StoresOf(*rt);
  keys::Write(stores, keys::mrxplayfabid2, oldId);
  // This flag tells the next login that a restore is waiting to be completed. It must be stored
  // before the login, and it is cleared only when the backend has accepted the completion.
  keys::Write(stores, keys::DoFinishHikitsugiAction, true);
  ASSERT_TRUE(LoggedIn(*rt).successLogin);
  EXPECT_FALSE(keys::Read(stores, keys::DoFinishHikitsugiAction)) << "done once the backend took it";
  nlohmann::json data = AccountData(server_, oldId);
  EXPECT_EQ(data["dc_waitingBackUp"]["value"], "false");
  EXPECT_EQ(data["hikitsugiEndGeneratedStringArray"]["value"], "NEW1");
  EXPECT_EQ(data["dc_end_datahikitsugi_datetime"]["value"], "2027-01-15T08:00:00Z") << "the server's time of the claim";
  EXPECT_EQ(data["mrxid_new"]["permission"], "Public") << "the device check did not write over it";
}

TEST_F(PlayfabManagerTest, AFailedHandOverStaysPending) {
  auto rt = Phone(dir_.path() / "phone", ClosedUrl());
  keys::Write(core::StoresOf(*rt), keys::DoFinishHikitsugiAction, true);
  // The completion is called directly, with no login before it, so the failure seen is its own.
  // The flag must survive it, or the hand-over would never be tried again.
  PlayfabManager::Instance(*rt).FinishHikitsugiAction();
  ASSERT_TRUE(Settle(*rt));
  EXPECT_TRUE(keys::Read(core::StoresOf(*rt), keys::DoFinishHikitsugiAction)) << "the next login tries again";
  EXPECT_TRUE(AnyLogHolds("hand-over completion failed"));
}

TEST_F(PlayfabManagerTest, TheDisplayNameOfABannedPlayerIsNoName) {
  ASSERT_TRUE(server_.ok());
  struct Case {
    bool nameban;
    const char* expected;
  };
  for (const Case& c : {Case{false, "Neko"}, Case{true, "No name"}}) {
    SCOPED_TRACE(c.nameban);
    auto rt = Phone(dir_.path() / (c.nameban ? "banned" : "fine"), BackendUrl());
    // The ban is read from the phone's own stores, so it is set before the name is sent. The
    // requested name is "Neko" in both cases; only this flag turns it into "No name".
    keys::Write(core::StoresOf(*rt), keys::nameban, c.nameban);
    PlayfabManager& playfab = LoggedIn(*rt);
    ASSERT_TRUE(playfab.successLogin);
    playfab.UpdateUserTitleDisplayNameRequest("Neko");
    ASSERT_TRUE(Settle(*rt));
    EXPECT_TRUE(AnyLogHolds(std::string("The player's display name is now: ") + c.expected));
  }
}

TEST_F(PlayfabManagerTest, TheRoomPropertyCarriesTheLoggedInPlayerId) {
  ASSERT_TRUE(server_.ok());
  auto rt = Phone(dir_.path() / "phone", BackendUrl());
  // The properties are built anew at each call, so the second call sees the id that the login set
  // in between. The generator passed in returns a fixed filler of the asked length, which keeps
  // the result repeatable.
  auto published = [&] {
    const auto inputs = match::PlayerPropertyInputsOf(*rt, core::GameId::Instance(*rt), false, "other", "", "", false);
    const auto properties = match::BuildPlayerProperties(inputs, [](int n) { return std::string(n, 'x'); });
    return std::get<std::string>(properties.at("playfabid"));
  };
  EXPECT_EQ(published(), "") << "nothing before a login";
  PlayfabManager& playfab = LoggedIn(*rt);
  ASSERT_TRUE(playfab.successLogin);
  EXPECT_EQ(published(), playfab.myplayfabid);
}

// Hands over one known JSON text, so the stored copy can be compared letter for letter.
class FixedPayload final : public SaveDataPayloadSource {
 public:
  std::string GameDataOnly() override { return R"({"PlayerName":"Neko"})"; }
};

// The server copy of the save data is made at login only where the backup could make it: the
// switch on, the title scene, its backup manager there, and a payload to send.
TEST_F(PlayfabManagerTest, TheServerCopyOfTheSaveIsPrivateAndOnlyMadeAtTheTitle) {
  ASSERT_TRUE(server_.ok());
  struct Case {
    const char* name;
    bool switchOn;
    const char* scene;
    bool withManager, withPayload;
    bool stored;
  };
  // The first case meets all the conditions and each later one takes away exactly one, so a
  // missing copy points to that condition.
  const Case cases[] = {
      {"at the title", true, "TitleScene", true, true, true},
      {"switch off", false, "TitleScene", true, true, false},
      {"in another scene", true, "GameScene", true, true, false},
      {"no backup manager", true, "TitleScene", false, true, false},
      {"no payload", true, "TitleScene", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = Phone(dir_.path() / c.name, BackendUrl());
    // A load of title data can set this key too, from SaveGameData. This test writes no title
    // data, so the value stored here is the one in force at the login.
    keys::Write(core::StoresOf(*rt), keys::IsReadySaveGameDataToPlayfab, c.switchOn);
    if (c.withPayload) rt->services().Set<SaveDataPayloadSource>(std::make_shared<FixedPayload>());
    // The scene builder is kept by the runtime, so it captures a plain copy of the flag rather
    // than a reference to the loop's case.
    const bool withManager = c.withManager;
    rt->RegisterScene(c.scene, [withManager](engine::Runtime& r) {
      if (withManager) r.CreateObject("BackUpActionManager");
    });
    // The scene has to be active before the login, because the copy is made during it and depends
    // on the scene's name and on an object called BackUpActionManager in it. The object needs no
    // component here.
    rt->LoadSceneNow(c.scene);
    ASSERT_TRUE(LoggedIn(*rt).successLogin);
    nlohmann::json data = AccountData(server_, keys::Read(core::StoresOf(*rt), keys::mrxplayfabid2));
    ASSERT_EQ(data.contains("gamedata_t"), c.stored) << data.dump();
    if (!c.stored) continue;
    EXPECT_EQ(data["gamedata_t"]["value"], R"({"PlayerName":"Neko"})");
    EXPECT_EQ(data["gamedata_t"]["permission"], "Private");
    // The ban identifier is stored along with the save, and both entries are private.
    EXPECT_EQ(data["mrxid_user_ban"]["value"], core::GameId::Instance(*rt).GetIDForBanAndNameBan());
    EXPECT_EQ(data["mrxid_user_ban"]["permission"], "Private");
  }
}

}  // namespace
}  // namespace zt::backend
