// Which backend statistic a leaderboard panel shows, from its modes: the rated board by
// rating or streak, all time or this month; the current event's board; or, in record mode, a
// past season's or event's board. And the name a cell shows for an entry.
#pragma once

#include <string>
#include <string_view>

#include "core/config/game_mode.h"

namespace zt::backend {

enum class LeaderboardPlayfabMode { Rate = 0, SuccessiveWin = 1 };
enum class LeaderboardPlayfabPositionMode { Top = 0, AroundMe = 1 };
enum class LeaderboardPlayfabTermMode { All = 0, Month = 1 };
// The past boards are the seasons and events of the record scopes, in the same order.
using LeaderboardPastRecordViewMode = core::GameEventMode;

struct LeaderboardModes {
  LeaderboardPlayfabMode playfabMode = LeaderboardPlayfabMode::Rate;
  LeaderboardPlayfabTermMode termMode = LeaderboardPlayfabTermMode::All;
  bool isEventMode = false;
  bool isRecordView = false;
  LeaderboardPastRecordViewMode pastRecordViewMode = LeaderboardPastRecordViewMode::Season7;
};

// The statistic's name; `eventId` is the current event's identifier (for event panels).
std::string ReturnLeaderboardName(const LeaderboardModes& modes, std::string_view eventId);

// A display name as a cell shows it: without U+FDFD and without any character outside the
// Basic Multilingual Plane (emoji and the like); "No name" when the entry has none.
std::string LeaderboardCellName(std::string_view displayName);

// The icon a cell shows for an avatar URL: its decimal number when it is one of the
// `iconCount` icons, else icon 0.
int LeaderboardCellIcon(std::string_view avatarUrl, int iconCount);

}  // namespace zt::backend
