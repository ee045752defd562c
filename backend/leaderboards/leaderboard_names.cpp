/*
 * Picks backend statistic names from a panel's modes and turns raw player entries into what a cell
 * can show. ReturnLeaderboardName tests record view first, then event mode, then the month or
 * all-time term. The functions keep no state, and an unknown past board or unusable icon number
 * falls back to the first one.
 */
#include "backend/leaderboards/leaderboard_names.h"

#include <array>
#include <charconv>

#include "backend/statistics_upload.h"

namespace zt::backend {

namespace {

struct PastBoard {
  const char* rate;
  const char* streak;
};

// Indexed by the number of pastRecordViewMode, so the row order must follow that enum: index 0 is
// Season7, index 7 gives EventRatePanda.
constexpr std::array<PastBoard, 14> kPastBoards = {{
    {"Season7_Rate_All", "Season7_Successive_Win"},
    {"Season6_Rate_All", "Season6_Successive_Win"},
    {"Season5_Rate_All", "Season5_Successive_Win"},
    {"Season4_Rate_All", "Season4_Successive_Win"},
    {"Season3_Rate_All", "Season3_Successive_Win"},
    {"Season2_Rate_All", "Season2_Successive_Win"},
    {"Rate_All", "Successive_Win"},
    {"EventRatePanda", "EventSuccessiveWinPanda"},
    {"EventRateOnekind", "EventSuccessiveWinOnekind"},
    {"EventRateCow2021", "EventSuccessiveWinCow2021"},
    {"EventRateXW2021", "EventSuccessiveWinXW2021"},
    {"EventRateCow2023", "EventSuccessiveWinCow2023"},
    {"EventRateIcemode", "EventSuccessiveWinIcemode"},
    {"EventRateDinosaur", "EventSuccessiveWinDinosaur"},
}};

}  // namespace

std::string ReturnLeaderboardName(const LeaderboardModes& m, std::string_view eventId) {
  const bool rate = m.playfabMode == LeaderboardPlayfabMode::Rate;
  // Past boards and event boards ignore termMode; month names exist for Season7 alone.
  if (m.isRecordView) {
    const size_t view = static_cast<size_t>(m.pastRecordViewMode);
    const PastBoard& board = kPastBoards[view < kPastBoards.size() ? view : 0];
    return rate ? board.rate : board.streak;
  }
  if (m.isEventMode) return std::string(rate ? "EventRate" : "EventSuccessiveWin") + TitleCaseEventId(eventId);
  const bool month = m.termMode == LeaderboardPlayfabTermMode::Month;
  if (rate) return month ? "Season7_Rate_Month" : "Season7_Rate_All";
  return month ? "Season7_Successive_Win_Month" : "Season7_Successive_Win";
}

std::string LeaderboardCellName(std::string_view name) {
  if (name.empty()) return "No name";
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    // The lead byte's high bits give the length: 0xE3 means 3 bytes, 0xF0 means 4. A stray
    // continuation byte counts as 1, so the loop still moves on.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    const std::string_view ch = name.substr(i, length);
    i += ch.size();
    // Four UTF-8 bytes are a character outside the BMP: two UTF-16 units, both removed.
    if (length == 4) continue;
    if (ch == "\xEF\xB7\xBD") continue;  // U+FDFD
    out += ch;
  }
  return out;
}

int LeaderboardCellIcon(std::string_view avatarUrl, int iconCount) {
  if (avatarUrl.empty()) return 0;
  int n = 0;
  const auto [end, ec] = std::from_chars(avatarUrl.data(), avatarUrl.data() + avatarUrl.size(), n);
  // The whole string must be a number: "12a" stops at the letter and gives icon 0. With 5 icons,
  // "4" gives 4, while "5" and "-1" give 0.
  if (ec != std::errc() || end != avatarUrl.data() + avatarUrl.size()) return 0;
  return n < 0 || n >= iconCount ? 0 : n;
}

}  // namespace zt::backend
