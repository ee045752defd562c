// The result screen's ranking and report buttons after a real match between two clients:
// the board of the match's mode, none in a friend room, and a report form that knows the
// opponent and the match.
#include <gtest/gtest.h>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/ui/button.h"
#include "forms/report_form_manager.h"
#include "match/director/end_menu.h"
#include "match/director/result_boards.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {
namespace {

namespace keys = core::keys;

// Returns null only when no such object exists, hidden or not; the friend room test relies on that
// difference.
engine::GameObject* Find(engine::Runtime& rt, std::string_view name) { return rt.FindIncludingInactive(name); }

TEST(ResultBoards, TheRankingButtonOpensTheRatedBoardAndTheReportFormKnowsTheMatch) {
  TwoClientHarness h;
  ASSERT_TRUE(h.StartMatch());
  // A negative result means that the drop did not come about. Either client may move first, so
  // client 0 can be the winner or the loser here; the checks hold for both.
  ASSERT_GE(h.FirstMoverDropsIntoTheWater(), 0);
  h.Advance(1.5);
  engine::Runtime& rt = h.rt(0);
  engine::GameObject* ranking = Find(rt, result_boards::kRankingButton);
  ASSERT_NE(ranking, nullptr);
  EXPECT_TRUE(ranking->activeInHierarchy()) << "shown with the end menu";
  ranking->GetComponent<engine::Button>()->Click();
  auto* board = Find(rt, result_boards::kLeaderboardObjects)->GetComponent<backend::PlayfabLeaderboardManager>();
  // Read straight after the click, with no frame between, so the request must be made by the click
  // itself. The contents get 0.3 s to appear.
  EXPECT_EQ(board->lastRequest(), "top Season7_Rate_All");
  h.Advance(0.3);
  EXPECT_TRUE(Find(rt, result_boards::kLeaderboardObjects)->transform().Find("Contents")->gameObject().activeSelf());

  Find(rt, result_boards::kReportButton)->GetComponent<engine::Button>()->Click();
  auto* form = Find(rt, forms::ReportFormManager::kObjectName)->GetComponent<forms::ReportFormManager>();
  forms::OpponentReport report;
  // Calling an empty callback would break the test, so it is checked before use.
  ASSERT_TRUE(form->fillMatch);
  form->fillMatch(report);
  EXPECT_EQ(report.gameplayid, h.gen(0).gameplayid);
  // Equality alone would also pass with two empty strings; this and the same check on the
  // opponent's id rule that out.
  EXPECT_FALSE(report.gameplayid.empty());
  EXPECT_EQ(report.opponentUserId, h.gen(0).profile().playerOpponent.userid);
  EXPECT_FALSE(report.opponentUserId.empty());
}

// Both clients get the same word, in the config and in the stored key, so that they meet in one
// room. The ranking button must not exist at all, rather than be hidden, while the report button
// is there even before the match ends.
TEST(ResultBoards, AFriendRoomHasNoRankingButton) {
  HarnessOptions o;
  o.prepare = [](engine::Runtime& rt, int) {
    core::QZMrxConfig::Instance(rt).gameMode = core::GameModeType::Friend;
    core::QZMrxConfig::Instance(rt).friendWord = "boards";
    keys::Write(core::StoresOf(rt), keys::roomword, "boards");
  };
  TwoClientHarness h(o);
  ASSERT_TRUE(h.StartMatch());
  EXPECT_EQ(Find(h.rt(0), result_boards::kRankingButton), nullptr);
  EXPECT_NE(Find(h.rt(0), result_boards::kReportButton), nullptr);
}

}  // namespace
}  // namespace zt::match::testing
