/*
 * Reads and updates the three stored keywords as one array, newest first.
 */
#include "title/friend/keyword_history.h"

#include <algorithm>

#include "core/keys/key_index.h"

namespace zt::title {

namespace keys = core::keys;

KeywordHistory ReadKeywordHistory(const platform::Stores& stores) {
  return {std::string(keys::Read(stores, keys::historyword1)), std::string(keys::Read(stores, keys::historyword2)),
          std::string(keys::Read(stores, keys::historyword3))};
}

void SaveHistoryWord(platform::Stores& stores, std::string_view word) {
  if (word.empty()) return;
  KeywordHistory h = ReadKeywordHistory(stores);
  // The word goes to the front; the entry it matched, or else the oldest, drops out.
  const auto held = std::find(h.begin(), h.end(), word);
  // Rotating only up to the matched entry leaves the later ones in place: from a, b, c, the word b
  // gives b, a, c. A new word d first gives c, a, b, then replaces c.
  std::rotate(h.begin(), held == h.end() ? h.end() - 1 : held, held == h.end() ? h.end() : held + 1);
  h[0] = std::string(word);
  keys::Write(stores, keys::historyword1, h[0]);
  keys::Write(stores, keys::historyword2, h[1]);
  keys::Write(stores, keys::historyword3, h[2]);
  stores.obscured->Save();
}

}  // namespace zt::title
