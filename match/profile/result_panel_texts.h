// The texts of the result panel after a match: this player's records of the mode just
// played (all-time and today, the streak, the best streak, the rating), per language, and
// the write of them into the panel's labels.
#pragma once

#include <cstdint>
#include <string>

#include "core/config/game_mode.h"
#include "core/localisation/mrx_language.h"
#include "platform/stores/stores.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

struct ResultRecords {
  int32_t wins = 0, losses = 0, todayWins = 0, todayLosses = 0;
  int32_t rensyo = 0;        // negative for a losing streak
  int32_t rensyoRecord = 0;  // the best streak kept
  int32_t rating = 1500;
};

// One text per label of the panel ("TotalTitle" .. "RateLabel").
struct ResultPanelTexts {
  std::string totalTitle, todayTitle, totalResult, todayResult, rensyoNow, rensyoRecord, rateLabel;
};

ResultPanelTexts UpdateResultInfo(core::MRXLanguage language, const ResultRecords& r);        // rated
ResultPanelTexts UpdateResultInfoFriend(core::MRXLanguage language, const ResultRecords& r);  // friend
ResultPanelTexts UpdateResultInfoEvent(core::MRXLanguage language, const ResultRecords& r);   // event

// The records of `mode`'s scope: "_Season7", "room" + the stored "roomname", or "event" +
// `eventID`.
ResultRecords ReadResultRecords(const platform::Stores& stores, core::GameModeType mode, std::string_view eventID);

// The panel of the match just played (QZMrxConfig's mode) in the interface language, into
// the scene's labels.
void ShowResultPanelTexts(engine::Runtime& rt);

}  // namespace zt::match
