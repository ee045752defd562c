// Keyword cleaning while typing and at entry, and the room service's limits on a keyword:
// what CheckKeyword lets through the transport must accept, and nothing more.
#include "title/friend/friend_keyword.h"

#include <gtest/gtest.h>

#include "match/matchmaking/bucket_string.h"
#include "wire/room_protocol.h"

namespace zt::title {
namespace {

// Checks the keyword rules as pure functions, with no menu or runtime. One group compares the two
// cleanings, the one applied during typing and the one applied at entry. The others tie the byte
// limit to the bucket string: the keyword gets what remains of the version string after the prefix
// and the fixed room text. Each None or TooLong verdict is then compared with the transport's own
// name check, so the two sides cannot drift apart.
constexpr std::string_view kPrefix = "ZipTumble10";

std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(FriendKeyword, TypingDropsSpacesAndSlashesAndEntryDropsBothKindsOfSpace) {
  struct Case {
    std::string_view text, typed, entered;
  };
  // Both cleanings run on the raw text, neither on the other's result. In "ab c/d" typing removes
  // the space and the slash, while entry removes only the space and gives "abc/d". The wide space
  // U+3000 survives typing and goes at entry.
  for (const Case& c : {
           Case{"ab c/d", "abcd", "abc/d"},
           Case{"あ\u3000い b", "あ\u3000いb", "あいb"},
           Case{"  //  ", "", "//"},
           Case{"", "", ""},
           Case{"\u3000\u3000", "\u3000\u3000", ""},
       }) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(TypedKeyword(c.text), c.typed);
    EXPECT_EQ(EnteredKeyword(c.text), c.entered);
  }
}

TEST(FriendKeyword, TheLimitIsWhatTheVersionStringLeavesAndTheTransportAgrees) {
  // "ZipTumble10" + "season7room" leaves 106 of the 128 bytes; an event room 101.
  EXPECT_EQ(KeywordByteLimit(kPrefix, false), wire::kMaxVersionBytes - 22);
  EXPECT_EQ(KeywordByteLimit(kPrefix, true), wire::kMaxVersionBytes - 27);
  struct Case {
    std::string keyword;
    bool event;
    KeywordProblem want;
  };
  // Limits count bytes, not characters. A kana takes three, so 35 of them make 105 and fit in 106,
  // while the 36th brings 108; the ASCII rows hit each limit exactly and then pass it by one.
  const Case cases[] = {
      {Repeat("あ", 35), false, KeywordProblem::None},     // 105 bytes
      {Repeat("あ", 36), false, KeywordProblem::TooLong},  // 108 bytes: the keyword that searched for ever
      {Repeat("a", 106), false, KeywordProblem::None},
      {Repeat("a", 107), false, KeywordProblem::TooLong},
      {Repeat("a", 101), true, KeywordProblem::None},
      {Repeat("a", 102), true, KeywordProblem::TooLong},
      {"", false, KeywordProblem::None},
      {"a\tb", false, KeywordProblem::Unprintable},
      {"a\x7f", false, KeywordProblem::Unprintable},
      {"a\xff", false, KeywordProblem::NotText},
      {"\xE3\x81", false, KeywordProblem::NotText},  // a character cut in half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword.size());
    EXPECT_EQ(CheckKeyword(c.keyword, kPrefix, c.event), c.want);
    // The transport is compared only on length here; rows with unprintable or malformed text check
    // the field's verdict alone.
    if (c.want == KeywordProblem::None || c.want == KeywordProblem::TooLong) {
      const std::string bucket = match::FriendBucket(kPrefix, c.keyword, c.event);
      EXPECT_EQ(wire::IsValidName(bucket, wire::kMaxVersionBytes), c.want == KeywordProblem::None)
          << "the room client must connect with every bucket the field lets through";
    }
  }
}

TEST(FriendKeyword, ALongerPrefixFromTitleDataShortensTheLimit) {
  const std::string prefix = "ZipTumble10_extra_long_prefix";
  // The longer prefix has 29 bytes, so 128 - 29 - 11 leaves 88, and the 106 bytes that just fitted
  // before no longer do.
  const std::string keyword = Repeat("a", 106);
  EXPECT_EQ(CheckKeyword(keyword, kPrefix, false), KeywordProblem::None);
  EXPECT_EQ(CheckKeyword(keyword, prefix, false), KeywordProblem::TooLong);
  EXPECT_EQ(KeywordByteLimit(Repeat("p", 200), false), 0u) << "a prefix past the limit leaves no room";
}

TEST(FriendKeyword, EveryProblemHasAMessageInBothLanguages) {
  for (KeywordProblem p : {KeywordProblem::TooLong, KeywordProblem::Unprintable, KeywordProblem::NotText}) {
    EXPECT_FALSE(MessageFor(p).jp.empty());
    EXPECT_FALSE(MessageFor(p).en.empty());
  }
  EXPECT_TRUE(MessageFor(KeywordProblem::None).en.empty());
}

}  // namespace
}  // namespace zt::title
