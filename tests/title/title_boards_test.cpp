// The title's ranking, event ranking and record buttons open their boards and the record
// history, and the settings' request button the request form, in the title as it is built.
#include <gtest/gtest.h>

#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "engine/ui/button.h"
#include "forms/goyoubou_manager.h"
#include "tests/title/title_screen.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/record_history/record_history_director.h"

namespace zt::title {
namespace {

using testing::TitleScreen;

// The loop presses the two ranking buttons on one title without closing the first board, so the
// event board has to open while the other is still showing. The request is read from the manager
// on the board's own object, which ties each button to its statistic.
TEST(TitleBoards, EachButtonOpensItsBoard) {
  TitleScreen phone;
  phone.ShowTitle();
  phone.Advance(0.5f);
  const struct {
    std::string_view button;
    std::string_view opens;
    const char* request;
  } cases[] = {
      {names::kRankingButton, "LeaderboardObjects", "top Season7_Rate_All"},
      {events::kEventRankingButton, "EventLeaderboardObjects", "top EventRateDinosaur"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button));
    // Checked before the press because an event with no listeners does nothing when invoked, and
    // the failure would otherwise show only as a closed board.
    ASSERT_TRUE(phone.Get<engine::Button>(c.button).onClick.listenerCount() > 0) << "the button is bound";
    phone.Get<engine::Button>(c.button).onClick.Invoke();
    phone.Advance(0.3f);
    engine::GameObject& board = phone.Object(c.opens);
    EXPECT_TRUE(board.transform().Find("Contents")->gameObject().activeSelf());
    EXPECT_EQ(board.GetComponent<backend::PlayfabLeaderboardManager>()->lastRequest(), c.request);
  }
  phone.Get<engine::Button>(names::kRecordButton).onClick.Invoke();
  phone.Advance(0.3f);
  EXPECT_TRUE(phone.Object(RecordHistoryDirector::kObjectName).transform().Find("Contents")->gameObject().activeSelf());
  // The in-memory stores hold no matches yet, so the season's record line reads zero for both
  // counts.
  EXPECT_EQ(phone.Label("season7Text1"), "0 wins 0 losses");
}

// The button is invoked through its event, so the settings panel need not be opened first.
TEST(TitleBoards, TheSettingsRequestButtonOpensTheRequestForm) {
  TitleScreen phone;
  phone.ShowTitle();
  phone.Get<engine::Button>("RequestButton").onClick.Invoke();
  phone.Advance(0.3f);
  EXPECT_TRUE(phone.Object(forms::GoyoubouManager::kObjectName).transform().Find("Contents")->gameObject().activeSelf());
}

}  // namespace
}  // namespace zt::title
