// What the client writes as player statistics: the season-7 rating and streak after a rated
// result, an event's rating and streak, and the rules that keep values off the leaderboards
// (the leaderboard gate, and the record consistency rule that resets an impossible streak).
// PlayfabManager sends them (backend/statistics_upload.cpp).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zt::backend {

// A rated result below this rating posts no streak statistics.
inline constexpr int kStreakStatisticsMinRating = 1420;

// The backend's list of {"name", "value"} of a rated result: the two rating statistics, and
// the two streak statistics from kStreakStatisticsMinRating on.
nlohmann::json Season7Statistics(int rate, int rensyo);

// A streak of at least `threshold` that exceeds the season's wins was never played.
bool BreaksRecordConsistency(int rensyo, int winCount, int rensyoRecord, int threshold);

// An event identifier as it ends a statistic name: each space-separated word with its first
// letter upper case and the rest lower case, except a word in capitals, which keeps them
// ("icemode" gives "Icemode", "XW2021" stays).
std::string TitleCaseEventId(std::string_view eventId);

}  // namespace zt::backend
