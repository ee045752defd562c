// The transfer as two players meet it on two phones in one process, against the real backend
// (a hand-run clock), a local time server and a report server that keeps what it is sent:
// the panel's buttons, fields and alerts, the restore and the hand-over at the next login,
// the old phone's settle and erase, and each refusal leaving the new phone as it was.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "backend/playfab_manager.h"
#include "backup/back_up_aciton_manager.h"
#include "backup/game_data_stores.h"
#include "core/config/build_settings.h"
#include "core/device_runtime.h"
#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "economy/collection/my_emote_animal_list_manager.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "platform/http.h"
#include "platform/network_time.h"
#include "server/backend/backend_fixture.h"
#include "server/time/time_server.h"
#include "title/title_manager.h"
#include "backup/transfer_steps.h"

namespace zt::backup {
namespace {

namespace keys = core::keys;
using test::Click;
using test::Settle;
using test::Type;
using test::Wait;

// Limits shared by the tests: the cheapest password hashing keeps backups quick, and the raised
// write and login allowances let a test save and log in repeatedly. The limits on wrong guesses
// keep their defaults, which the lock test relies on.
server::BackendLimits Limits() {
  server::BackendLimits limits;
  limits.backup.minimumHashCost = true;
  limits.writePerAccount = {1000, 1000};
  limits.loginPerAccount = {1000, 1000};
  return limits;
}

// Keeps every form the game posts.
class ReportCapture {
 public:
  // The order matters: the handler is registered before the server can accept anything, and
  // binding happens on the calling thread so that port_ is known before the blocking listen loop
  // moves to its own thread.
  ReportCapture() {
    // The pattern matches every path, so a post to an unexpected address is recorded too and shows
    // up in the count. The handler runs on the server's threads, hence the lock.
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      posts_.push_back({req.path, req.params});
      res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() before the loop runs would be missed and the join would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes the listen loop return, which lets the join finish. Both happen before the
  // members are destroyed, so no handler can touch the mutex or the list afterwards.
  ~ReportCapture() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  struct Post {
    std::string path;
    httplib::Params fields;
  };
  // Returns a copy taken under the lock, so a caller's snapshot stays as it was while later posts
  // arrive. Call it again to see those.
  std::vector<Post> posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Post> posts_;
};

class BackUpFlowTest : public ::testing::Test {
 protected:
  // Both servers must be up before Phone() is called, because it reads their ports. Port 0 lets
  // the system choose a free one, and a failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(backend_.ok());
    time_ = std::make_unique<server::TimeServer>(timeLog_, server::TimeServerOptions{"127.0.0.1", 0});
    ASSERT_TRUE(time_->Start());
  }

  // Builds one phone with its own in-memory stores and starts it at the title, returning once it
  // has settled. Settings and keys go in before the scene loads, so the title's first login
  // already meets the local servers. The caller owns the runtime, and as a local of the test it is
  // gone before the fixture's servers are. EXPECT is used because ASSERT cannot appear in a
  // function that returns a value.
  std::unique_ptr<engine::Runtime> Phone(const char* name, uint64_t seed,
                                         const std::function<void(platform::Stores&)>& before = {}) {
    auto rt = core::CreateDeviceRuntime({.name = name, .seed = seed, .inMemoryStores = true});
    rt->log().SetLevel(engine::LogLevel::Warning);
    core::BuildSettings settings = core::BuildSettingsOf(*rt);
    settings.backendUrl = "http://127.0.0.1:" + std::to_string(backend_.port());
    settings.reportServerUrl = reports_.url();
    settings.timeServers = {"127.0.0.1:" + std::to_string(time_->port())};
    core::SetBuildSettings(*rt, std::move(settings));
    platform::Stores& stores = core::StoresOf(*rt);
    // The panel refuses to open when either of these two flags is false, so both are switched on
    // for every phone.
    keys::Write(stores, keys::dataTranferEnable, true);
    keys::Write(stores, keys::latestVersionJsonSetting, true);
    // Runs after the defaults and before the title starts, so a test can override the flags above
    // or plant values that the title must find at start.
    if (before) before(stores);
    title::RegisterTitleScene(*rt);
    rt->LoadSceneNow("TitleScene");
    EXPECT_TRUE(Settle(*rt));
    return rt;
  }

  // A missing object gives a placeholder instead of a null dereference, so a failed comparison
  // says that the label was absent. An object that is found must carry a Label.
  static std::string Text(engine::Runtime& rt, const char* label) {
    engine::GameObject* go = rt.Find(label);
    return go ? go->GetComponent<engine::Label>()->text : "<not on screen>";
  }
  // Needs a loaded scene that holds the manager, since the result is dereferenced unchecked.
  static BackUpAcitonManager& Manager(engine::Runtime& rt) { return *BackUpAcitonManager::InScene(rt); }

  test::BackendFixture backend_{Limits()};
  // Declared before time_, which is given this log. Members are destroyed in reverse order, so the
  // log outlives the server.
  engine::Log timeLog_{"time"};
  std::unique_ptr<server::TimeServer> time_;
  ReportCapture reports_;
};

TEST_F(BackUpFlowTest, APlayerMovesTheSaveToANewPhoneAndTheOldPhoneErasesItself) {
  auto old = Phone("old", 11);
  platform::Stores& oldStores = core::StoresOf(*old);
  // Written after the title has settled, so the values exist only in this phone's store until the
  // backup is made. None of them is a fresh install's value, so finding them on the new phone
  // proves that they travelled.
  keys::Write(oldStores, keys::coin_count, 4321);
  keys::Write(oldStores, keys::RecordKey(keys::Rating, keys::Season7Scope()), 1733);
  keys::Write(oldStores, keys::MyEmoteListGood, {9});
  // Read now because erasing the old phone later removes this key, and the new phone's identifier
  // is compared with it.
  const std::string oldLoginId = keys::Read(oldStores, keys::mrxplayfabid2);
  const std::string oldPlayer = backend::PlayfabManager::Instance(*old).myplayfabid;
  ASSERT_FALSE(oldPlayer.empty());

  const auto [id, password] = test::BackUpThroughThePanel(*old);
  EXPECT_EQ(id, oldPlayer);
  EXPECT_EQ(password.size(), 6u);
  EXPECT_TRUE(keys::Read(oldStores, keys::WaitingBackUp));
  EXPECT_EQ(Text(*old, "BackUpWaitingIdLabel"), "ID: " + oldPlayer) << "the waiting view shows what to type";
  EXPECT_EQ(Text(*old, "BackUpWaitingPassLabel"), "Password: " + password);
  const auto posts = reports_.posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].path, "/top/register_userdata_tmp_record");
  // Searches every field, not just the save itself, so neither secret can slip out under another
  // name.
  for (const auto& [field, value] : posts[0].fields) {
    EXPECT_EQ(value.find(oldLoginId), std::string::npos) << field << " carries the login identifier";
    EXPECT_EQ(value.find(password), std::string::npos) << field << " carries the password";
  }
  const std::string reported = posts[0].fields.find("datacontent")->second;
  EXPECT_NE(reported.find("\"coinCount\":4321"), std::string::npos) << reported;
  // The store holds only 9. The 0 to 5 after it come from the collection's own list, so this shows
  // that the report is built from the collection and not from the raw key.
  EXPECT_NE(reported.find("\"goodEmoteArray\":[9,0,1,2,3,4,5]"), std::string::npos) << "as the collection reports it";

  auto fresh = Phone("new", 22);
  platform::Stores& newStores = core::StoresOf(*fresh);
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, password), "");
  EXPECT_EQ(keys::Read(newStores, keys::coin_count), 4321);
  EXPECT_EQ(keys::Read(newStores, keys::RecordKey(keys::Rating, keys::Season7Scope())), 1733);
  EXPECT_EQ(keys::Read(newStores, keys::mrxplayfabid2), oldLoginId);
  EXPECT_TRUE(economy::MyEmoteAnimalListManager::Instance(*fresh).isHaveEmote(economy::EmoteAndIconSpicy::GOOD, 9));
  // The restore sets this flag and the login after the reload clears it, so it must be checked
  // before the wait. The extra 0.1 carries the wait past the reload delay.
  EXPECT_TRUE(keys::Read(newStores, keys::DoFinishHikitsugiAction));
  Wait(*fresh, BackUpAcitonManager::kReloadAfterRestoreSeconds + 0.1f);
  EXPECT_EQ(backend::PlayfabManager::Instance(*fresh).myplayfabid, oldPlayer) << "the reloaded title logged in as the old account";
  EXPECT_FALSE(keys::Read(newStores, keys::DoFinishHikitsugiAction)) << "the hand-over was completed";
  EXPECT_EQ(reports_.posts().size(), 2u) << "the restore was reported";

  // The same button withdraws a backup that nobody has taken. Here the restore has already
  // happened, so it leads to the erase button instead.
  Click(*old, "BackUpSettleButton");
  EXPECT_TRUE(old->Find("BackUpDeleteButton")) << "the old phone learns its save was taken over";
  Click(*old, "BackUpDeleteButton");
  EXPECT_EQ(keys::Read(oldStores, keys::coin_count), 100) << "erased: a fresh install's coins";
  EXPECT_FALSE(keys::Has(oldStores, keys::mrxplayfabid2));
  // Quitting is seen as a QuitRequest placed among the services. It must be absent right after the
  // erase and present only once the delay has passed.
  EXPECT_EQ(old->services().Get<QuitRequest>(), nullptr);
  Wait(*old, BackUpAcitonManager::kQuitAfterDeleteSeconds + 0.1f);
  EXPECT_NE(old->services().Get<QuitRequest>(), nullptr) << "then the app quits";
}

TEST_F(BackUpFlowTest, EveryRefusedRestoreSaysWhyAndLeavesTheNewPhoneAsItWas) {
  auto old = Phone("old", 11);
  auto fresh = Phone("new", 22);
  platform::Stores& newStores = core::StoresOf(*fresh);
  // 250 differs from the 100 coins of a fresh install, which is also what the old phone's save
  // holds. A wipe and an unwanted restore would therefore both be noticed.
  keys::Write(newStores, keys::coin_count, 250);
  const std::string newLoginId = keys::Read(newStores, keys::mrxplayfabid2);
  auto [id, password] = test::BackUpThroughThePanel(*old);

  struct Case {
    const char* name;
    std::function<void()> before;
    std::string id, password;
    std::string alert;
  };
  // The cases share one backend and two phones, so their order counts: the clock moved on by 7200
  // for the third case stays there, and the fourth makes a new backup to withdraw. The first picks
  // "aaaaaa" unless that happens to be the real password, so its guess is always wrong.
  const Case cases[] = {
      {"wrong password", {}, id, password == "aaaaaa" ? "bbbbbb" : "aaaaaa", "Password Error."},
      {"unknown id", {}, "0123456789ABCDEF", password, "User data is not saved."},
      {"expired", [&] { backend_.Advance(2 * 3600); }, id, password, "Error: Expired data."},
      {"withdrawn",
       [&] {
         std::tie(id, password) = test::BackUpThroughThePanel(*old);
         Click(*old, "BackUpSettleButton");
       },
       id, password, "Error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case copied its id and password when the table was built, before this step runs. The id
    // can stay as copied because it is the old phone's player id, which a second backup does not
    // change.
    if (c.before) c.before();
    // The withdrawal changed the password the case was built with.
    EXPECT_EQ(test::RestoreThroughThePanel(*fresh, c.id, std::string(c.name) == "withdrawn" ? password : c.password),
              c.alert);
    EXPECT_EQ(keys::Read(newStores, keys::coin_count), 250) << "nothing was wiped";
    EXPECT_EQ(keys::Read(newStores, keys::mrxplayfabid2), newLoginId);
    EXPECT_FALSE(Manager(*fresh).loadingNow) << "the player may try again at once";
  }
}

TEST_F(BackUpFlowTest, RepeatedWrongPasswordsLockTheBackupWithTheirOwnMessage) {
  auto old = Phone("old", 11);
  auto fresh = Phone("new", 22);
  const auto [id, password] = test::BackUpThroughThePanel(*old);
  // Sends "zzzzz0" to "zzzzz4", five wrong guesses of the real length. The sixth attempt has the
  // right password and is still refused, so the lock takes precedence over a correct password.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, "zzzzz" + std::to_string(i)), "Password Error.");
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, password), "Too many wrong passwords. Please try again in 15 minutes.");
  EXPECT_EQ(keys::Read(core::StoresOf(*fresh), keys::coin_count), 100);
}

TEST_F(BackUpFlowTest, ABackupGuessedAtTooOftenIsWithdrawnAndTheOldPhoneSaysToBackUpAgain) {
  server::BackendLimits limits = Limits();
  limits.backup.claims.maxGuessesPerBackup = 2;
  // The restart comes before the phones are made, because each phone takes the backend's port when
  // it is created.
  backend_.Restart(limits);
  ASSERT_TRUE(backend_.ok());
  auto old = Phone("old", 11);
  auto fresh = Phone("new", 22);
  const auto [id, password] = test::BackUpThroughThePanel(*old);
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, "zzzzz1"), "Password Error.");
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, "zzzzz2"), "Password Error.");
  // Two wrong guesses use up the allowance of 2, so even the right password fails here. The alert
  // is the one for a withdrawn backup, not the temporary lock's message.
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, password), "Error.") << "the withdrawn backup's own alert";
  EXPECT_EQ(keys::Read(core::StoresOf(*fresh), keys::coin_count), 100) << "nothing was wiped";

  // The old phone's next title start opens the waiting view, which learns why.
  old->LoadSceneNow("TitleScene");
  ASSERT_TRUE(Settle(*old));
  Wait(*old, 0.2f);
  ASSERT_TRUE(old->Find("BackUpGuessedOutHint")) << "the view says the backup was withdrawn";
  EXPECT_FALSE(old->Find("BackUpWaitingHint"));
  EXPECT_NE(Text(*old, "BackUpGuessedOutHint").find("Too many wrong passwords"), std::string::npos);
  // Settling clears the waiting flag even though the backup is already withdrawn. The title then
  // reloads after its delay, and only after that is the panel used for another backup.
  Click(*old, "BackUpSettleButton");
  EXPECT_FALSE(keys::Read(core::StoresOf(*old), keys::WaitingBackUp));
  Wait(*old, BackUpAcitonManager::kReloadAfterCancelSeconds + 0.1f);

  const auto [again, fresher] = test::BackUpThroughThePanel(*old);
  EXPECT_NE(fresher, password) << "a new backup, a new password";
  EXPECT_TRUE(old->Find("BackUpWaitingHint")) << "a new backup waits as usual";
  // The guesses spent on the first backup do not count against the new one, so this restore
  // succeeds.
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, again, fresher), "");
}

TEST_F(BackUpFlowTest, SettlingBeforeATakeOverWithdrawsTheBackupAndTheTitleReopensNormally) {
  auto old = Phone("old", 11);
  test::BackUpThroughThePanel(*old);
  EXPECT_TRUE(old->Find("BackUpSettleButton"));
  // A waiting backup reopens its view at every title start.
  old->LoadSceneNow("TitleScene");
  ASSERT_TRUE(Settle(*old));
  EXPECT_TRUE(old->Find("BackUpSettleButton")) << "the waiting view opens by itself";
  Click(*old, "BackUpSettleButton");
  EXPECT_FALSE(keys::Read(core::StoresOf(*old), keys::WaitingBackUp));
  Wait(*old, BackUpAcitonManager::kReloadAfterCancelSeconds + 0.1f);
  EXPECT_FALSE(old->Find("BackUpSettleButton")) << "the reloaded title opens no panel";
  EXPECT_EQ(keys::Read(core::StoresOf(*old), keys::coin_count), 100) << "nothing was erased";
}

TEST_F(BackUpFlowTest, TheServerCopyOfTheSaveIsPrivateAndMakesNoMarker) {
  // The values are planted through the hook because the title start is what sends the copy to the
  // server. Written after Phone() returned, they would miss it.
  auto phone = Phone("p", 44, [](platform::Stores& s) {
    keys::Write(s, keys::IsReadySaveGameDataToPlayfab, true);
    keys::Write(s, keys::coin_count, 777);
  });
  platform::Stores& stores = core::StoresOf(*phone);
  const std::string loginId = keys::Read(stores, keys::mrxplayfabid2);
  // A second session with the phone's own login identifier reads the record as its owner, so the
  // private entry is visible here.
  const nlohmann::json own = backend_.Get("/v1/user-data", backend_.NewSession(loginId)).body["data"];
  ASSERT_TRUE(own.contains("gamedata_t")) << own.dump();
  EXPECT_EQ(own["gamedata_t"]["permission"], "Private");
  const std::string copy = own["gamedata_t"]["value"];
  EXPECT_NE(copy.find("\"coinCount\":777"), std::string::npos);
  EXPECT_NE(copy.find("\"hikitsugiRandomString\":\"\""), std::string::npos) << "no new marker";
  EXPECT_EQ(copy.find(loginId), std::string::npos) << "the server keeps no login identifier";
  // The marker is checked in the local store as well as in the copy: an ordinary server save must
  // not create one in either place.
  EXPECT_FALSE(keys::Has(stores, keys::HikitsugiRandomString));
  const std::string player = backend::PlayfabManager::Instance(*phone).myplayfabid;
  const nlohmann::json seen =
      backend_.Get("/v1/players/" + player + "/public-data", backend_.NewSession("SomeoneElse00001")).body;
  EXPECT_EQ(seen.dump().find(loginId), std::string::npos) << "another player never sees the login identifier";
}

TEST_F(BackUpFlowTest, WithoutNetworkTimeNeitherBackUpNorRestoreStartsAndNothingIsSaid) {
  auto old = Phone("old", 11);
  auto fresh = Phone("new", 22);
  // Made while network time still works, so that the restore below has a valid backup and can only
  // be stopped by the missing time.
  const auto [id, password] = test::BackUpThroughThePanel(*old);
  auto silence = [&](engine::Runtime& rt) {
    // A time server that never answers, asked briefly.
    test::BackendFixture gone;
    // The fixture is there just to obtain a port number. It is destroyed when the lambda returns,
    // so nothing of it is left to answer when the phone asks. Port 1 is the fallback if it did not
    // start.
    const uint16_t closed = gone.ok() ? gone.port() : 1;
    platform::NetworkTimeOptions options{{"127.0.0.1:" + std::to_string(closed)}, 0.2};
    // Replaces the client in this runtime only, so each phone has to be silenced separately.
    rt.services().Set(std::make_shared<platform::NetworkTimeClient>(options));
  };
  silence(*fresh);
  // An empty result means only that no alert opened, as it does after a successful restore. The
  // unchanged 100 coins do not tell the two apart, so loadingNow is checked as well.
  EXPECT_EQ(test::RestoreThroughThePanel(*fresh, id, password), "");
  EXPECT_EQ(keys::Read(core::StoresOf(*fresh), keys::coin_count), 100);
  EXPECT_FALSE(Manager(*fresh).loadingNow) << "it can be tried again";
  silence(*old);
  Click(*old, "BackUpSettleButton");  // withdraw, and back at the title
  Wait(*old, BackUpAcitonManager::kReloadAfterCancelSeconds + 0.1f);
  test::BackUpThroughThePanel(*old);
  EXPECT_FALSE(keys::Read(core::StoresOf(*old), keys::WaitingBackUp)) << "nothing was published";
  EXPECT_EQ(test::OpenAlertText(*old), "");
}

TEST_F(BackUpFlowTest, ThePanelStaysClosedWhileTransfersAreOffOrTheAppIsOld) {
  struct Case {
    bool enabled, latest;
    const char* alert;
  };
  for (const Case& c : {Case{false, true, "Maintenance is in progress. Please wait for a while."},
                        Case{true, false, "Please update to the latest version."}}) {
    SCOPED_TRACE(c.alert);
    auto phone = Phone("p", 33);
    // Set after Phone(), which turns both flags on. They still take effect, because the panel
    // reads them when it is opened and not at title start.
    keys::Write(core::StoresOf(*phone), keys::dataTranferEnable, c.enabled);
    keys::Write(core::StoresOf(*phone), keys::latestVersionJsonSetting, c.latest);
    OpenBackUpPanel(*phone);
    EXPECT_EQ(test::OpenAlertText(*phone), c.alert);
    EXPECT_FALSE(phone->Find("BackUpButton")) << "the panel stays closed";
  }
}

TEST_F(BackUpFlowTest, TheSettingsPanelsDataTransferButtonOpensThePanel) {
  auto phone = Phone("p", 55);
  // The button sits in a closed panel, so the lookup has to include inactive objects.
  engine::GameObject* button = phone->FindIncludingInactive("SettingBackUpButton");
  ASSERT_NE(button, nullptr) << "the title's settings panel names its button";
  EXPECT_FALSE(phone->Find("BackUpRestoreButton"));
  // The settings panel is closed; what its button runs when pressed:
  button->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(phone->Find("BackUpRestoreButton")) << "the backup panel's normal view opened";
}

TEST_F(BackUpFlowTest, ThePanelSpeaksTheInterfaceLanguage) {
  struct Case {
    core::MRXLanguage language;
    const char* title;
    const char* restore;
  };
  for (const Case& c : {Case{core::MRXLanguage::Japanese, "データ引き継ぎ", "データを復元する"},
                        Case{core::MRXLanguage::English, "Data transfer", "Restore data"},
                        Case{core::MRXLanguage::Korean, "데이터 이전", "데이터 복원"},
                        Case{core::MRXLanguage::Deutsch, "Datenübertragung", "Daten wiederherstellen"}}) {
    // Built without Phone() because only texts are checked: there is no HTTP, so no login to
    // settle, and a single tick is enough before the panel opens. The two flags must then be set
    // by hand.
    auto phone = core::CreateDeviceRuntime({.name = "p", .inMemoryStores = true, .withHttp = false});
    phone->log().SetLevel(engine::LogLevel::Error);
    // Chosen before the title scene is loaded, so everything the scene builds already sees this
    // language.
    core::LocalizeManager::Instance(*phone).language = c.language;
    title::RegisterTitleScene(*phone);
    phone->LoadSceneNow("TitleScene");
    phone->Tick(1.0f / 60.0f);
    keys::Write(core::StoresOf(*phone), keys::dataTranferEnable, true);
    keys::Write(core::StoresOf(*phone), keys::latestVersionJsonSetting, true);
    OpenBackUpPanel(*phone);
    EXPECT_EQ(Text(*phone, "BackUpPanelTitle"), c.title);
    EXPECT_EQ(Text(*phone, "BackUpRestoreButtonLabel"), c.restore);
  }
}

}  // namespace
}  // namespace zt::backup
