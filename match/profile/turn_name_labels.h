// The opponent's name on the turn-name labels: cleaned of characters that break the
// layout, measured in Shift_JIS bytes (the width the labels were laid out for), and put on
// the short label with its "turn" suffix or, when long, cut to fit the wide label.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/localisation/mrx_language.h"

namespace zt::match {

// Names shorter than this many Shift_JIS bytes fit the first label with its suffix.
inline constexpr size_t kShortTurnNameBytes = 15;
// The wide label holds at most this many bytes.
inline constexpr size_t kLongTurnNameBytes = 22;

// The byte length of UTF-8 `text` in Shift_JIS. A character Shift_JIS cannot encode counts
// as one byte, the "?" an encoder puts in its place; malformed UTF-8 counts one per byte.
size_t ShiftJisLength(std::string_view text);

// The name with surrounding white space trimmed, then every U+FDFD and every character
// outside the Basic Multilingual Plane (emoji) removed.
std::string CleanTurnName(std::string_view name);

struct TurnNameLabels {
  std::string first;       // opponentTurnUsernameText
  std::string second;      // opponentTurnUsernameText2
  bool clearSecondTurn = false;  // empty opponentTurnUsernameText2Turn (else it keeps its text)
};

TurnNameLabels InputOpponentTurnUsername(std::string_view opponentUsername, core::MRXLanguage language);

}  // namespace zt::match
