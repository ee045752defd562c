// The profile texts of the start: the two start panels' name lines and the banners' record
// line, in the interface language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"

namespace zt::match {

// "You: " and the name (panel1).
std::string OwnPanelText(core::MRXLanguage language, std::string_view name);
// "Opponent: " and the name (panel0); German shares the English prefix.
std::string OpponentPanelText(core::MRXLanguage language, std::string_view name);
// Wins, losses and, in Japanese, the streak (negative: a losing streak): "12勝3敗 5連勝中",
// "12S 3N", "12승 3패", "1win 3losses".
std::string RecordLine(core::MRXLanguage language, int32_t wins, int32_t losses, int32_t rensyo);

}  // namespace zt::match
