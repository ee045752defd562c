// The record-history screen's lines: every rated season and past event with its rating
// (and best rating where the entry keeps one), wins and losses and best streak, read from the
// local record, and the grand total over the older seasons and events. Japanese, German, and
// English for every other language.
#pragma once

#include <array>
#include <string>

#include "core/config/game_mode.h"
#include "core/localisation/mrx_language.h"

namespace zt::platform {
struct Stores;
}

namespace zt::title {

struct RecordHistoryEntry {
  core::GameEventMode view;  // its leaderboard in record mode, and its record scope
  bool showsBest;
  const char* name;          // the scene name stem of its texts, e.g. "season7"
};

// The screen's entries, newest season first.
extern const std::array<RecordHistoryEntry, 14> kRecordHistoryEntries;

struct RecordLines {
  std::string rating, winsAndLosses, bestStreak;
};

RecordLines RecordLinesOf(const platform::Stores& stores, const RecordHistoryEntry& entry, core::MRXLanguage language);
// Wins and losses over season 1 to 6 and the first four events, in the wins-and-losses form.
std::string RecordTotalLine(const platform::Stores& stores, core::MRXLanguage language);

}  // namespace zt::title
