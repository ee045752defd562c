// The title screen's rules that need no scene: the season-6 reward and its notice, the
// rating line, the notice line's filter, the player name's cleaning and trimming, the
// partner buttons' end date and the game's title per language. TitleManager applies them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"
#include "engine/local_time.h"

namespace zt::title {

// Coins for the season-6 win count; 0 for no reward.
int SeasonSixReward(int wins);
// The season-end notice for a Japanese interface or any other.
std::string SeasonSixRewardText(bool japanese, int reward);

// The label "RateText" for the interface language.
std::string RatingLine(core::MRXLanguage language, int rating, int best);

// Texts announcing an update that has long shipped; shown as empty.
bool IsStaleNotice(std::string_view text);
// The notice line for the interface: the Japanese text or the English one, stale ones empty.
std::string NoticeLine(bool japanese, std::string_view jpText, std::string_view enText);

// The stored name without the characters UTF-16 keeps as surrogate pairs (everything
// outside the basic plane, emoji among them); nothing when the text is not UTF-8.
std::optional<std::string> WithoutSurrogates(std::string_view utf8);
// What the name field shows for a stored name: cleaned, or "No name" when that leaves nothing.
std::string DisplayedPlayerName(std::string_view stored);
// White space off both ends, the ideographic space of Japanese keyboards included.
std::string TrimWhiteSpace(std::string_view text);

// The partner service ended on 28 March 2019 at 18:00, device time; the player may also
// have hidden its buttons.
bool PartnerButtonsHidden(int mspohidden, const engine::CivilTime& localNow);

// The game's title over the two title labels, for the languages that do not show the
// scene's own Japanese title.
struct TitleLines {
  std::string_view first;
  std::string_view second;
};
TitleLines TitleLinesFor(core::MRXLanguage language);

}  // namespace zt::title
