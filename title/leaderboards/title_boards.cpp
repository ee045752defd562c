/*
 * Builds the season and event boards, the record history and the consent dialog, then connects the
 * title's buttons to them. The handlers hold references to the built panels, so these have to live
 * as long as the buttons can be pressed.
 */
#include "title/leaderboards/title_boards.h"

#include <functional>
#include <string_view>

#include "backend/leaderboards/leaderboard_consent.h"
#include "backend/leaderboards/playfab_leaderboard_manager.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "title/events/dinosaur_event_menu.h"
#include "title/record_history/record_history_director.h"
#include "title/title_scene.h"

namespace zt::title {

namespace {

// Inactive buttons are found too, as in a closed menu. A button not in the scene is passed over
// without a message, so it has to exist before this call.
void Bind(engine::Runtime& rt, std::string_view button, std::function<void()> press) {
  if (engine::GameObject* go = rt.FindIncludingInactive(button))
    if (auto* b = go->GetComponent<engine::Button>()) b->onClick.AddListener(std::move(press));
}

}  // namespace

void BuildTitleBoards(engine::Runtime& rt, engine::GameObject& canvas) {
  backend::PlayfabLeaderboardManager& season = backend::BuildLeaderboardPanel(rt, canvas, "LeaderboardObjects", false);
  backend::PlayfabLeaderboardManager& event = backend::BuildLeaderboardPanel(rt, canvas, "EventLeaderboardObjects", true);
  RecordHistoryDirector& records = BuildRecordHistory(rt, canvas);
  backend::BuildLeaderboardConsent(rt, canvas);
  Bind(rt, names::kRankingButton, [&season] { season.ShowPlayfabLeaderboard(); });
  Bind(rt, events::kEventRankingButton, [&event] { event.ShowPlayfabLeaderboard(); });
  Bind(rt, names::kRecordButton, [&records] { records.ShowRecordViewButtonPressed(); });
}

}  // namespace zt::title
