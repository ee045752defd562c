// The two player forms: their fields in order under the build's identifiers, a send pressed
// twice going out once, the answers and alerts, an empty or blocked request sending nothing,
// and hostile text reaching the report server's store as it was typed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/config/build_settings.h"
#include "core/device_runtime.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "core/ui/qz_pop_up.h"
#include "core/ui/qz_simple_alert.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "forms/form_submissions.h"
#include "forms/goyoubou_manager.h"
#include "forms/report_form_manager.h"
#include "platform/http.h"
#include "platform/test_support/temp_dir.h"
#include "server/reports/report_server.h"
#include "tests/server/reports/in_process_report_server.h"

namespace zt::forms {
namespace {

// Calls the two field builders directly, with no runtime or server. HttpFields compares in order,
// so a swapped pair fails just as a wrong value does, and the numeric reason -1 has to come out as
// the text "-1".
TEST(FormFields, InTheFormsOrderUnderTheBuildsIdentifiers) {
  core::BuildSettings settings;
  const platform::HttpFields report =
      OpponentReportFields(settings, {"rude name", "A123", "B456", "game-9", -1});
  const platform::HttpFields want = {{"entry.comment", "rude name"}, {"entry.sender", "A123"}, {"entry.opponent", "B456"},
                                     {"entry.match", "game-9"},      {"entry.reason", "-1"}};
  EXPECT_EQ(report, want);
  // Seven values go in and seven pairs come out in the same order. Indexes 2, 5 and 6 are
  // spot-checked, and index 5 shows that a value holding spaces, a colon and a comma stays in one
  // piece.
  const platform::HttpFields request =
      RequestFields(settings, {"more animals", "A123", "Taro", "iOS 17", "1.0.0", "iPhone : iPhone10,3", "F00D"});
  ASSERT_EQ(request.size(), 7u);
  EXPECT_EQ(request[2], (std::pair<std::string, std::string>{"entry.name", "Taro"}));
  EXPECT_EQ(request[5].second, "iPhone : iPhone10,3");
  EXPECT_EQ(request[6], (std::pair<std::string, std::string>{"entry.player", "F00D"}));
  // Removing the last identifier leaves one fewer than the report has values. The builder then
  // returns an empty list, not a shortened one.
  settings.reportFormFields.pop_back();
  EXPECT_TRUE(OpponentReportFields(settings, {}).empty()) << "a build naming too few fields posts nothing";
}

// Holds a phone with in-memory stores whose two form addresses point at a report server running in
// this process. The constructor loads a scene holding both forms, so each test starts with
// `report` and `request` set and drives them as a player would, then calls Settle() before looking
// at what was stored or shown.
class FormsOnAPhone : public ::testing::Test {
 protected:
  FormsOnAPhone() {
    rt = core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true});
    rt->log().SetLevel(engine::LogLevel::Error);
    // The settings are copied, changed and set back whole, which keeps the default field
    // identifiers while only the two addresses change.
    core::BuildSettings settings = core::BuildSettingsOf(*rt);
    const std::string base = reports_.url();
    settings.reportFormUrl = base + "/forms/opponent-report";
    settings.requestFormUrl = base + "/forms/request";
    core::SetBuildSettings(*rt, settings);
    // `report` and `request` stay null until LoadSceneNow runs this builder, so no test code may
    // use them earlier.
    rt->RegisterScene("Forms", [this](engine::Runtime& r) {
      engine::GameObject& canvas = r.CreateObject("Canvas");
      canvas.AddComponent<engine::Canvas>()->screenSpace = true;
      engine::GameObject& alert = r.CreateObject(std::string(core::QZSimpleAlert::kObjectName), &canvas.transform());
      alert.AddComponent<core::QZPopUp>();
      auto* simple = alert.AddComponent<core::QZSimpleAlert>();
      // The report form's outcome ends up in this label, where AlertText() reads it.
      simple->titleText = r.CreateObject("AlertText", &alert.transform()).AddComponent<engine::Label>();
      report = &BuildReportForm(r, canvas);
      // Stands in for the match being played: these two values must arrive as entry.opponent and
      // entry.match.
      report->fillMatch = [](OpponentReport& facts) {
        facts.opponentUserId = "B-opponent";
        facts.gameplayid = "gp-42";
      };
      report->sendViolatorReport = [this] { ++violatorReports; };
      request = &BuildRequestForm(r, canvas);
    });
    rt->LoadSceneNow("Forms");
    rt->Tick(1.0f / 60.0f);
  }

  // Frames until the phone's HTTP answers are in; false after 10 s.
  bool Settle() {
    // A frame runs before the first look at pending(), so even an idle phone gets one tick. Each
    // pass advances the game by 1/60 s but sleeps only about a millisecond, so game time can run
    // well ahead of real time; the limit is therefore taken from the steady clock.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      rt->Tick(1.0f / 60.0f);
      if (rt->services().Require<platform::HttpClient>().pending() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < give_up);
    return false;
  }
  std::vector<server::StoredReport> Stored() {
    // A failed read is reported as a test failure here, so that an empty result is not mistaken
    // for "nothing was sent".
    std::string error;
    std::vector<server::StoredReport> all = reports_.Stored(&error);
    EXPECT_TRUE(error.empty()) << error;
    return all;
  }
  std::string AlertText() { return rt->FindIncludingInactive("AlertText")->GetComponent<engine::Label>()->text; }
  std::string Text(std::string_view path, engine::GameObject& root) {
    // The path is relative to `root` and must lead to an object with a Label, since neither lookup
    // is checked for null.
    return root.transform().Find(path)->gameObject().GetComponent<engine::Label>()->text;
  }
  engine::InputField& Field(engine::Component& form) {
    return *form.gameObject().transform().Find("Contents/InputField")->gameObject().GetComponent<engine::InputField>();
  }

  // The order matters: the server's data path is built from dir_, and destruction runs in reverse,
  // so the phone goes first, then the server, then the directory.
  testing::TempDir dir_;
  test::InProcessReportServer reports_{dir_.path() / "reports"};
  std::unique_ptr<engine::Runtime> rt;
  ReportFormManager* report = nullptr;
  GoyoubouManager* request = nullptr;
  int violatorReports = 0;
};

TEST_F(FormsOnAPhone, AReportPressedTwiceGoesOutOnceWithTheViolatorReport) {
  ASSERT_TRUE(reports_.started());
  report->ShowButtonPressed();
  report->SelectingButtonPressed(2);
  Field(*report).SetText("stalled every turn");
  report->PostAction();
  EXPECT_TRUE(report->sending);
  EXPECT_EQ(Text("Contents/SubText", report->gameObject()), "Sending..");
  // No frame has run since the first press, so its post is still under way and the `sending` flag
  // must turn this one away.
  report->PostAction();
  report->CloseAction();  // ignored while sending
  // Checked before Settle(): the violator report leaves with the press and does not wait for the
  // server's answer.
  EXPECT_EQ(violatorReports, 1);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(report->sending);
  EXPECT_EQ(AlertText(), "Thank you for reporting.");
  const std::vector<server::StoredReport> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].path, "/forms/opponent-report");
  const std::string sender = core::GameId::Instance(*rt).GetAndGenerateUserId();
  const platform::HttpFields want = {{"entry.comment", "stalled every turn"}, {"entry.sender", sender},
                                     {"entry.opponent", "B-opponent"},       {"entry.match", "gp-42"},
                                     {"entry.reason", "2"}};
  EXPECT_EQ(stored[0].fields, want);
  EXPECT_EQ(Field(*report).text(), "") << "a sent comment is cleared";

  // Without a reason the report says -1.
  report->ShowButtonPressed();
  // Set directly, so the case does not depend on whether reopening the form forgets the earlier
  // choice of 2.
  report->selectedReportNum = -1;
  report->PostAction();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Stored().size(), 2u);
  // The reason is the last of the five fields, and index 1 is the newer report because the store
  // lists them in the order they came.
  EXPECT_EQ(Stored()[1].fields.back().second, "-1");
}

TEST_F(FormsOnAPhone, AFailedReportSaysSoAndCloses) {
  // With the server stopped the post cannot be answered. Settle() still has to return true, as a
  // failed request must leave the pending count too.
  reports_.Stop();
  report->ShowButtonPressed();
  report->PostAction();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(report->sending);
  EXPECT_EQ(AlertText(), "Sorry.Report Failed.");
  EXPECT_EQ(violatorReports, 1) << "the violator report goes whatever the form's post does";
}

TEST_F(FormsOnAPhone, AnEmptyOrBlockedRequestSendsNothing) {
  ASSERT_TRUE(reports_.started());
  request->ShowButtonPressed();
  request->PostAction();
  // `sending` is still false straight after the press, so the empty text was refused before any
  // post began.
  EXPECT_FALSE(request->sending);
  EXPECT_EQ(Field(*request).placeholder, "Enter text here ʕ •ᴥ• ʔ");
  core::BuildSettings settings = core::BuildSettingsOf(*rt);
  // The block list changes after the form was built, so the form has to consult the current
  // settings when the press comes.
  settings.blockUserIds = {core::GameId::Instance(*rt).GetAndGenerateUserId()};
  core::SetBuildSettings(*rt, settings);
  Field(*request).SetText("let me in");
  request->PostAction();
  EXPECT_FALSE(request->sending);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(Field(*request).text(), "let me in") << "the form stays as it was";
}

TEST_F(FormsOnAPhone, HostileRequestTextIsStoredAsTypedAndAFailedOneKeepsTheText) {
  ASSERT_TRUE(reports_.started());
  // Mixes markup, a control byte, a line break and a quote with SQL. The line break matters again
  // below, where the listing must keep the report on one line.
  const std::string hostile = "<script>alert(1)</script>\x01\n\"; DROP TABLE reports; --";
  Field(*request).SetText(hostile);
  request->PostAction();
  ASSERT_TRUE(Settle());
  const std::vector<server::StoredReport> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].path, "/forms/request");
  EXPECT_EQ(stored[0].fields[0].second, hostile);
  EXPECT_EQ(stored[0].fields[2].second, "No name");
  EXPECT_TRUE(rt->FindIncludingInactive("CompleteAlert")->activeSelf());
  EXPECT_EQ(server::ReportLine(stored[0]).find('\n'), std::string::npos) << "one listing line";

  reports_.Stop();
  Field(*request).SetText("second thoughts");
  request->PostAction();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(request->sending);
  EXPECT_EQ(Text("Contents/SubText", request->gameObject()), "failed.");
  EXPECT_EQ(Field(*request).text(), "second thoughts") << "kept to send again";
}

TEST_F(FormsOnAPhone, TheThanksForARequestGoAtOkOrByThemselves) {
  ASSERT_TRUE(reports_.started());
  // Fetched once while still hidden; both rounds show and hide this same object.
  engine::GameObject* thanks = rt->FindIncludingInactive("CompleteAlert");
  ASSERT_NE(thanks, nullptr);
  for (const bool pressOk : {true, false}) {
    SCOPED_TRACE(pressOk ? "OK" : "left alone");
    request->ShowButtonPressed();
    Field(*request).SetText("more animals please");
    request->PostAction();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(thanks->activeSelf());
    EXPECT_EQ(Text("Text", *thanks), "Thank you for Reporting.");
    if (pressOk) {
      ASSERT_TRUE(thanks->transform().Find("OkButton")->gameObject().GetComponent<engine::Button>()->Click());
      EXPECT_FALSE(thanks->activeSelf());
      continue;
    }
    // The two advances bracket the timeout: half a second short of it the thanks must still show,
    // and half a second past it they must be gone. The margin absorbs the frames already spent in
    // Settle().
    rt->Advance(GoyoubouManager::kCompleteAlertSeconds - 0.5f, 1.0f / 60.0f);
    EXPECT_TRUE(thanks->activeSelf()) << "long enough to be read";
    rt->Advance(1.0f, 1.0f / 60.0f);
    EXPECT_FALSE(thanks->activeSelf());
  }
}

}  // namespace
}  // namespace zt::forms
