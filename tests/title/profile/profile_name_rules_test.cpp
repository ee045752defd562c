// The name rules of the profile editor: what typing keeps, and what editing ends with.
#include <gtest/gtest.h>

#include "title/profile/profile_name_rules.h"

namespace zt::title {
namespace {

TEST(ProfileNameRules, TypingDropsEveryCharacterUtf16WritesWithSurrogates) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Tom", "Tom"},
      {"はなこ😀", "はなこ"},                  // emoji
      {"a\xF0\x9F\x98\x80" "b", "ab"},         // U+1F600 in the middle
      {"\xF0\xA0\xAE\xB7野家", "野家"},        // U+20BB7, a kanji outside the basic plane
      {"x\xED\xA0\x80y", "xy"},                // an encoded surrogate
      {"\xFFok\xC3", "ok"},                    // bytes that are not UTF-8
      {"\xC0\xAF" "a", "a"},                   // an overlong "/"
      {"♥★ﷺ", "♥★ﷺ"},                          // the basic plane stays, U+FDFD too (until the end)
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(RemoveSurrogates(c.typed), c.kept);
  }
}

TEST(ProfileNameRules, TheFinishedNameIsTrimmedFreeOfFdfdAndNeverEmpty) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"", "No name"},
      {"   ", "No name"},
      {"\t\n ", "No name"},
      {"\xEF\xB7\xBD", "No name"},                  // U+FDFD alone
      {" \xEF\xB7\xBD ", "No name"},
      {"Tom\xEF\xB7\xBD", "Tom"},
      {"\xE3\x80\x80はなこ\xE3\x80\x80", "はなこ"},  // ideographic spaces
      {"\xC2\xA0" "A\xE2\x80\x83", "A"},            // no-break space, em space
      {" Tom  Cat ", "Tom  Cat"},                   // inner spaces stay
      {"No Name", "No Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(FinishedProfileName(c.typed), c.stored);
  }
}

}  // namespace
}  // namespace zt::title
