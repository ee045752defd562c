// The friend menu's keyword history: the last three distinct keywords entered from the
// menu, most recent first, in the obscured "historyword1" to "historyword3".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/stores/stores.h"

namespace zt::title {

using KeywordHistory = std::array<std::string, 3>;

KeywordHistory ReadKeywordHistory(const platform::Stores& stores);
// An empty word changes nothing; a word already held moves to the front. Saves the store.
void SaveHistoryWord(platform::Stores& stores, std::string_view word);

}  // namespace zt::title
