// The three-entry keyword history: a keyword used again moves to the front, never twice.
#include "title/friend/keyword_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/device_runtime.h"
#include "core/services.h"

namespace zt::title {
namespace {

// Saves words one by one into a fresh in-memory store for each case and compares the whole history
// afterwards, so no case sees another's words. Unused places read as empty strings.
TEST(KeywordHistory, KeepsTheThreeMostRecentDistinctKeywordsMostRecentFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> entered;
    KeywordHistory want;
  };
  // In the second case "b", "a", "b" gives b, a; then "c" gives c, b, a; "d" pushes out "a", and
  // "e" pushes out "b", leaving e, d, c.
  const Case cases[] = {
      {"a repeat moves to the front", {"b", "a", "b"}, {"b", "a", ""}},
      {"the oldest drops out", {"b", "a", "b", "c", "d", "e"}, {"e", "d", "c"}},
      {"the second entry comes first", {"a", "b", "c", "b"}, {"b", "c", "a"}},
      {"the third entry comes first", {"a", "b", "c", "a"}, {"a", "c", "b"}},
      {"the first entry stays", {"a", "b", "b"}, {"b", "a", ""}},
      {"an empty word is ignored", {"a", "", "b", ""}, {"b", "a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rt = core::CreateDeviceRuntime({.name = "A", .inMemoryStores = true, .withHttp = false});
    platform::Stores& stores = core::StoresOf(*rt);
    for (const std::string& word : c.entered) SaveHistoryWord(stores, word);
    EXPECT_EQ(ReadKeywordHistory(stores), c.want);
  }
}

}  // namespace
}  // namespace zt::title
