// What the backend takes as a display name and as an avatar address.
#include "server/backend/text_rules.h"

#include <gtest/gtest.h>

namespace zt::server {
namespace {

// The limit of 25 counts characters and not bytes: 25 hiragana take 75 bytes in UTF-8 and pass,
// while a 26th is refused. Spaces at either end are trimmed first, the ideographic U+3000
// included, so a name of spaces alone ends up empty and is refused.
TEST(DisplayName, KeepsWhatOtherPlayersCanReadAndRefusesTheRest) {
  const struct {
    std::string in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"Tanuki", "Tanuki"},
      {"  No name  ", "No name"},
      {"\u3000たぬき\u3000", "たぬき"},
      {"호랑이", "호랑이"},
      {"emoji 🐼", "emoji 🐼"},
      {std::string(25, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaa"},
      {std::string(26, 'a'), nullptr},
      {"あいうえおかきくけこさしすせそたちつてとなにぬねの", "あいうえおかきくけこさしすせそたちつてとなにぬねの"},  // 25
      {"あいうえおかきくけこさしすせそたちつてとなにぬねのは", nullptr},                                  // 26
      {"", nullptr},
      {"   ", nullptr},
      {"tab\there", nullptr},
      {"nul" + std::string(1, '\0'), nullptr},
      {"del\x7f", nullptr},
      {"c1\u0085", nullptr},
      {"rtl\u202Eoverride", nullptr},
      {"isolate\u2066x", nullptr},
      {"mark\u200F", nullptr},
      {"line\u2028sep", nullptr},
      {"\xff\xfe", nullptr},        // not UTF-8
      {"\xc0\xaf", nullptr},        // overlong '/'
      {"\xed\xa0\x80", nullptr},    // a UTF-16 surrogate
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so a message left by an earlier refusal cannot satisfy the check
    // for this one.
    std::string error;
    const std::optional<std::string> got = CleanDisplayName(c.in, error);
    if (c.out) {
      EXPECT_EQ(got, std::optional<std::string>(c.out)) << c.in << ": " << error;
    } else {
      EXPECT_FALSE(got) << c.in;
      EXPECT_FALSE(error.empty()) << c.in;
    }
  }
}

// A short number passes but ten digits do not, and an address needs something after its scheme.
// The last case is 620 characters long.
TEST(AvatarUrl, TakesAnAnimalNumberOrAWebAddressOnly) {
  const struct {
    std::string in;
    bool ok;
  } cases[] = {
      {"12", true},
      {"0", true},
      {"https://example.org/a.png", true},
      {"http://example.org/a.png", true},
      {"", false},
      {"1234567890", false},
      {"https://", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://example.org/a b.png", false},
      {"https://example.org/" + std::string(600, 'a'), false},
  };
  // CheckAvatarUrl returns the reason for a refusal, so an empty result means the address was
  // accepted.
  for (const auto& c : cases) EXPECT_EQ(CheckAvatarUrl(c.in).empty(), c.ok) << c.in;
}

}  // namespace
}  // namespace zt::server
