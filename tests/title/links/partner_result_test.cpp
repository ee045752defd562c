// The partner-tournament winner's report against a scripted local partner service: one GET
// with the three identifiers in order and the token in its header, never the token in a
// log line, nothing from a loser or a build without a valid token, and no second try.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/device_runtime.h"
#include "core/match/game_over_listeners.h"
#include "platform/http.h"
#include "tests/title/links/partner_service.h"
#include "title/links/game_tv_manager.h"

namespace zt::title {
namespace {

using namespace std::chrono_literals;
using testing::kToken;
using testing::PartnerService;

// Takes the winner's report from a game-over event to the request a local server receives. Make
// builds an in-memory runtime, sets the address and token in its build settings, installs the
// tournament code and fills in the three identifiers. GameOver then raises the event and ticks the
// runtime until the HTTP client is idle. The tests compare what the server kept with what the log
// capture holds. Make has to come before GameOver because it creates the runtime, and one test may
// call it again for another configuration.
class PartnerResult : public ::testing::Test {
 protected:
  void Make(const std::string& url, const std::string& token) {
    rt_ = core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true});
    capture_ = std::make_unique<engine::LogCapture>(rt_->log());
    rt_->log().SetSink({});
    core::BuildSettings s = core::BuildSettingsOf(*rt_);
    s.partnerServiceUrl = url;
    s.partnerToken = token;
    core::SetBuildSettings(*rt_, s);
    InstallPartnerTournament(*rt_);
    core::QZMrxConfig& config = core::QZMrxConfig::Instance(*rt_);
    config.match_id_tv = "M 1";
    config.room_id_tv = "R1";
    config.user_id_tv = "U&1";
  }
  void GameOver(bool win, bool gameTV = true) {
    const core::MatchOutcome outcome{core::GameModeType::Friend, win, 3, gameTV};
    core::GameOverListenersOf(*rt_).Each([&](core::GameOverListener& l) { l.PartnerWinnerSendGameResult(outcome); });
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    // The tick comes before the pending() check, so a request that only starts on a tick is still
    // waited for. With nothing pending the loop ends after one pass, and the ten-second limit
    // keeps a stuck request from hanging the test.
    do {
      rt_->Tick(1.0f / 60.0f);
      std::this_thread::sleep_for(1ms);
    } while (rt_->services().Require<platform::HttpClient>().pending() > 0 && std::chrono::steady_clock::now() < give_up);
  }
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<engine::LogCapture> capture_;
};

TEST_F(PartnerResult, TheWinnerSendsTheIdentifiersInOrderWithTheToken) {
  PartnerService partner;
  Make(partner.url(), kToken);
  GameOver(true);
  ASSERT_EQ(partner.queries().size(), 1u);
  // The space becomes %20 and the ampersand %26; a raw ampersand in the user id would read as the
  // start of another parameter.
  EXPECT_EQ(partner.queries()[0], "gtv_match_id=M%201&room_id=R1&gtv_winner_id=U%261");
  EXPECT_EQ(partner.tokens()[0], kToken);
  EXPECT_TRUE(capture_->Contains("partner result: the partner answered 200"));
  EXPECT_FALSE(capture_->Contains(kToken)) << "the token is never logged";
}

TEST_F(PartnerResult, NothingIsSentByALoserOutsideATournamentOrWithoutAValidToken) {
  PartnerService partner;
  struct Case {
    const char* name;
    std::string token;
    bool win, gameTV;
  };
  // Each case differs in one way from the combination that does send: a win, in a tournament, with
  // kToken. Here substr(1) leaves 31 of its 32 characters.
  for (const Case& c : {Case{"a loser", kToken, false, true}, Case{"not a tournament", kToken, true, false},
                        Case{"no token", "", true, true},
                        Case{"upper-case token", "0123456789ABCDEF0123456789ABCDEF", true, true},
                        Case{"a short token", std::string(kToken).substr(1), true, true}}) {
    SCOPED_TRACE(c.name);
    Make(partner.url(), c.token);
    GameOver(c.win, c.gameTV);
    EXPECT_TRUE(partner.queries().empty());
  }
  Make("", kToken);
  GameOver(true);
  EXPECT_TRUE(capture_->Contains("no partner service address"));
  // A plain-http partner elsewhere would see the token in the clear on the way.
  Make("http://partner.example:" + partner.url().substr(partner.url().rfind(':') + 1), kToken);
  GameOver(true);
  EXPECT_TRUE(capture_->Contains("neither https nor this machine"));
  // This host only begins with "localhost", so comparing prefixes would wrongly take it for this
  // machine.
  Make("http://localhost.evil.example", kToken);
  GameOver(true);
  EXPECT_TRUE(partner.queries().empty());
}

TEST_F(PartnerResult, AFailedReportIsLoggedAndNotRetried) {
  PartnerService partner(503);
  Make(partner.url(), kToken);
  GameOver(true);
  // Two more seconds of runtime give a delayed second try the chance to show up in the count.
  rt_->Advance(2.0f);
  EXPECT_EQ(partner.queries().size(), 1u);
  EXPECT_TRUE(capture_->Contains("answered 503"));
}

}  // namespace
}  // namespace zt::title
