// The match log and the opponent report on their real way: the HTTP worker of each device
// posting to a report server on loopback, which stores them. Whether a log goes out at all
// (the switch, a friend match) is seen in the client's queue at the moment of the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/http_pump.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "forms/report_form_manager.h"
#include "match/match_log/game_info_sender.h"
#include "match/match_log/report_manager.h"
#include "platform/http.h"
#include "platform/test_support/temp_dir.h"
#include "server/reports/report_server.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// Every test gets its own fixture object, and so its own server and its own empty report folder;
// no report stored by one test can be counted by another.
class MatchLogUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    serverLog_.SetSink({});
    server::ReportServerOptions options;
    // Port 0 lets the system pick a free port. The real number is known only once Start() has
    // succeeded, so the URLs are built from server_->port() later, inside the tests.
    options.port = 0;
    options.data = dir_.path() / "reports";
    server_ = std::make_unique<server::ReportServer>(serverLog_, options);
    ASSERT_TRUE(server_->Start());
  }
  // GoogleTest runs this even when the assertion in SetUp fails; server_ is assigned before that
  // assertion, so there is an object to stop.
  void TearDown() override { server_->Stop(); }

  // A device with the HTTP worker, sending its reports here; `sendGameInfo` is the switch.
  std::function<void(engine::Runtime&, int)> Device(bool sendGameInfo, const char* nameA, const char* nameB) {
    const std::string url = "http://127.0.0.1:" + std::to_string(server_->port());
    // The url is captured by copy because the function runs after Device has returned. The two
    // names are captured as bare pointers, so callers must pass strings that live as long as the
    // function does, such as literals.
    return [=](engine::Runtime& rt, int i) {
      rt.services().Set(std::make_shared<platform::HttpClient>());
      core::HttpPump::Instance(rt);
      // Read, change and write back the whole settings object, so that fields not named here keep
      // their values.
      core::BuildSettings settings = core::BuildSettingsOf(rt);
      settings.reportServerUrl = url;
      settings.backendUrl = "http://127.0.0.1:1";  // nothing in a match may need it
      core::SetBuildSettings(rt, settings);
      platform::Stores& s = core::StoresOf(rt);
      keys::Write(s, keys::SendGameInfo, sendGameInfo);
      keys::Write(s, keys::PlayerName, std::string(i == 0 ? nameA : nameB));
    };
  }

  // Opens the store anew on each call, so it sees what the running server has written since the
  // last one. Errors are dropped: an empty list can mean no reports or a store that could not be
  // opened, and the polling below simply tries again.
  std::vector<server::StoredReport> Stored() {
    server::ReportStore store;
    std::string error;
    std::vector<server::StoredReport> all;
    if (!store.Open(server::ReportDatabase(dir_.path() / "reports"), true, error)) return all;
    store.ForEach([&](const server::StoredReport& r) { all.push_back(r); }, error);
    return all;
  }

  // Ticks the clients (whose HTTP pumps deliver the answers) until `count` reports are stored.
  bool WaitForReports(TwoClientHarness& h, size_t count) {
    // The deadline is in real time, not the harness's clock, because the HTTP exchange takes real
    // time however far the ticks move the match. `count` is the total in the store, and more than
    // that also passes, so a test that needs an exact number checks it afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Stored().size() >= count) return true;
      h.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  static std::string Field(const server::StoredReport& r, std::string_view name) {
    for (const auto& [n, v] : r.fields)
      if (n == name) return v;
    // A marker rather than an empty string, so a field that was never sent can't pass for one sent
    // empty.
    return "<absent>";
  }

  // Compares only the fields listed; others in the report are ignored. Each mismatch is reported
  // under its field name without ending the test.
  static void ExpectFields(const server::StoredReport& r, const server::ReportFields& expected) {
    for (const auto& [name, value] : expected) EXPECT_EQ(Field(r, name), value) << name;
  }

  // Members are destroyed in reverse order: the server goes first, then the folder it stores into,
  // then the log it was given.
  engine::Log serverLog_{"reports"};
  zt::testing::TempDir dir_;
  std::unique_ptr<server::ReportServer> server_;
};

TEST_F(MatchLogUpload, BothSidesOfARatedMatchLogItWithTheirOwnView) {
  HarnessOptions o;
  o.prepare = Device(true, "Alice", "Bob");
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  const int loser = h.FirstMoverDropsIntoTheWater();
  ASSERT_EQ(loser, 0) << "A moves first";
  ASSERT_TRUE(WaitForReports(h, 2));
  const std::vector<server::StoredReport> logs = Stored();
  ASSERT_EQ(logs.size(), 2u);
  // The two logs may arrive in either order, so each is recognised by its sender. Only the
  // opponent's name differs between them: Alice moved first and lost, hence first_win is 0 in
  // both, and one drop gives score 1. The animal list is taken from A's generator for both, so B's
  // log must name the same animal; a single number 7 would read "7,".
  for (const server::StoredReport& r : logs) {
    SCOPED_TRACE(Field(r, "sender_username"));
    EXPECT_EQ(r.path, "/top/registergameinfo");
    const bool fromA = Field(r, "sender_username") == "Alice";
    ExpectFields(r, {{"opponent_username", fromA ? "Bob" : "Alice"},
                     {"winner_name", "Bob"},
                     {"lose_name", "Alice"},
                     {"first_turnname", "Alice"},
                     {"first_win", "0"},
                     {"successend", "1"},
                     {"mode", "rate"},
                     {"score", "1"},
                     {"animal_nums", std::to_string(h.gen(0).gameInfoAnimalNum.at(0)) + ","},
                     {"sender_rate", "1500"}});
  }
}

TEST_F(MatchLogUpload, NoLogWithTheSwitchOffOrInAFriendMatchAndTheReportAlways) {
  struct Case {
    const char* what;
    bool sendGameInfo;
    core::GameModeType mode;
    size_t queued;
  };
  // `queued` is how many requests the end of the match adds to the client's queue.
  const Case cases[] = {
      {"rated, switch on", true, core::GameModeType::Rate, 1},
      {"event, switch on", true, core::GameModeType::Event, 1},
      {"rated, switch off", false, core::GameModeType::Rate, 0},
      {"friend, switch on", true, core::GameModeType::Friend, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HarnessOptions o;
    o.prepare = Device(c.sendGameInfo, "Alice", "Bob");
    TwoClientHarness h(o);
    engine::Runtime& rt = h.rt(0);
    ASSERT_TRUE(rt.LoadSceneNow(scene_names::kGameScene));
    h.Tick();
    core::QZMrxConfig::Instance(rt).gameMode = c.mode;
    platform::HttpClient* http = rt.services().Get<platform::HttpClient>();
    // The count from before the end is subtracted, so requests already waiting from the scene's
    // start are not taken for the log. No tick runs between the two readings.
    const size_t before = http->pending();
    h.gen(0).GameOverAction(true, true);
    EXPECT_EQ(http->pending() - before, c.queued);

    // The opponent report goes whatever the switch says.
    ReportManager* reports = ReportManager::Find(rt);
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(reports->ReportViolatorNoAlert());
  }
}

// Through the game scene's own report form: the typed comment is the reason, the chosen
// button its number, and the player is told the report went out.
TEST_F(MatchLogUpload, TheOpponentReportArrivesWithTheReasonAndTheRecords) {
  HarnessOptions o;
  auto device = Device(false, "Alice", "Bob");
  const std::string forms = "http://127.0.0.1:" + std::to_string(server_->port()) + "/forms/opponent-report";
  o.prepare = [device, forms](engine::Runtime& rt, int i) {
    // Must come first: it writes the server URL into the settings, which are then read back and
    // extended with the form's URL.
    device(rt, i);
    core::BuildSettings settings = core::BuildSettingsOf(rt);
    settings.reportFormUrl = forms;
    core::SetBuildSettings(rt, settings);
  };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  // B is the reporter, so the expected violator is Alice.
  engine::Runtime& rt = h.rt(1);
  auto* form = TwoClientHarness::Must(rt.FindIncludingInactive(forms::ReportFormManager::kObjectName), "report form")
                   .GetComponent<forms::ReportFormManager>();
  ASSERT_NE(form, nullptr);
  form->ShowButtonPressed();
  form->SelectingButtonPressed(3);
  form->inputField.lock()->GetComponent<engine::InputField>()->SetText("rude name");
  form->PostAction();
  ASSERT_TRUE(WaitForReports(h, 2));
  const std::vector<server::StoredReport> stored = Stored();
  // With the switch off and the match still running, no match log is expected among the stored
  // reports. The one wanted is found by its path, since the order of arrival is not fixed.
  const auto violator = std::find_if(stored.begin(), stored.end(), [](const auto& r) { return r.path == "/top/register2"; });
  ASSERT_NE(violator, stored.end());
  ExpectFields(*violator, {{"sender_username", "Bob"},
                           {"violator_username", "Alice"},
                           {"reason", "rude name"},
                           {"reasonnum", "3"},
                           {"ratemode", "1"},
                           {"score", "0"}});

  // A stored report only shows that the server has it; the form stays in `sending` until the
  // answer is delivered during a tick. The loop also ends on timeout, so the assertion after it
  // tells the two apart.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (form->sending && std::chrono::steady_clock::now() < deadline) {
    h.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(form->sending);
  core::QZSimpleAlert* alert = core::QZSimpleAlert::InScene(rt);
  ASSERT_NE(alert, nullptr) << "the game scene has an alert to say what happened";
  EXPECT_EQ(alert->titleText->text, "Thank you for reporting.");
  h.Advance(0.5);
  // Counts as open only when active and more than half grown, so a popup that is hidden either by
  // deactivation or by shrinking reads as closed; an active one at scale 0.4 is not open.
  auto open = [&] {
    auto contents = alert->popUp->contents.lock();
    return contents->activeInHierarchy() && contents->transform().localScale().x > 0.5f;
  };
  EXPECT_TRUE(open());
  alert->OkButtonPressed();
  h.Advance(0.5);
  EXPECT_FALSE(open()) << "OK puts it away";
}

}  // namespace
}  // namespace zt::match::testing
