// The result screen's ways to the leaderboards and the report form: its ranking button opens
// the rated or the event board (a friend match has none), its report button the opponent
// report form, whose send carries the match's violator report, and the consent dialog waits
// for the consent button. The two buttons sit in the end menu; in a friend match the store
// button of the maker's other game takes the ranking button's place.
#pragma once

#include <string_view>

#include "match/director/end_menu.h"

namespace zt::engine {
class GameObject;
class Runtime;
}

namespace zt::match::result_boards {

inline constexpr std::string_view kLeaderboardObjects = "LeaderboardObjects";
inline constexpr std::string_view kEventLeaderboardObjects = "EventLeaderboardObjects";
inline constexpr std::string_view kRankingButton = end_menu::kEndButton3;
inline constexpr std::string_view kReportButton = "ResultReportButton";

// Builds the boards, the consent dialog and the report form under `canvas`, and the two
// buttons in the end menu when the scene has one.
void BuildResultBoards(engine::Runtime& runtime, engine::GameObject& canvas);

// The result screen's ranking button: light haptic, then the board of this match's mode.
void ShowPlayfabLeaderboard(engine::Runtime& runtime);
// The boards' close: the cells go, and the board of this match's mode closes.
void ClosePlayfabLeaderboardGameScene(engine::Runtime& runtime);

}  // namespace zt::match::result_boards
