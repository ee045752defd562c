// Reading links from outside: room links and partner-tournament links that work, links
// that are merely someone else's, and hostile ones that are refused before anything reads
// their parts.
#include "title/links/friend_link.h"

#include <gtest/gtest.h>

namespace zt::title {
namespace {

const LinkSettings kSettings{"https://ziptumble.example", "ziptumble", "gtv.partner.example"};

enum class Kind { Refused, Other, Room, Partner };

Kind KindOf(const ParsedLink& p) { return static_cast<Kind>(p.index()); }

TEST(FriendLink, RoomLinksGiveTheirKeyword) {
  struct Case {
    std::string link;
    std::string keyword;
  };
  const Case cases[] = {
      {"https://ziptumble.example/room/abc", "abc"},
      {"HTTPS://ZipTumble.Example/ROOM/Abc", "Abc"},  // the address in any case; the keyword as written
      {"ziptumble://room/hello", "hello"},
      {"https://ziptumble.example/room/%E3%81%82%20b/", "あb"},  // a hiragana, a space, a letter, a slash
      {"https://ziptumble.example/room/abc?locale=en", "abc"},  // the query is not the keyword
      {"https://ziptumble.example/room/abc#top", "abc"},
      {"https://ziptumble.example/room/%3Fx%23", "?x#"},
      {"https://ziptumble.example/room/", ""},
      {"https://ziptumble.example/room/ab%2", "ab"},           // used as far as it decodes
      {"https://ziptumble.example/room/%E3%81%82%E3%81%8", "あ"},  // and a half character goes with it
      {"https://ziptumble.example/room/\xE3\x81\x82", "あ"},     // unescaped UTF-8 as a browser may hand it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const ParsedLink parsed = ParseLink(c.link, kSettings);
    ASSERT_EQ(KindOf(parsed), Kind::Room);
    EXPECT_EQ(std::get<RoomLink>(parsed).keyword, c.keyword);
  }
}

TEST(FriendLink, PartnerLinksGiveTheirValues) {
  const ParsedLink full = ParseLink(
      "https://gtv.partner.example/join?gtv_match_id=M%201&room_id=R1&gtv_user_id=U+1", kSettings);
  ASSERT_EQ(KindOf(full), Kind::Partner);
  const auto& p = std::get<PartnerLink>(full);
  EXPECT_EQ(p.roomId, "R1");
  EXPECT_EQ(p.userId, "U 1");
  EXPECT_EQ(p.matchId, "M 1");

  const ParsedLink noRoom = ParseLink("https://app.GTV.partner.example/join?gtv_user_id=U1", kSettings);
  ASSERT_EQ(KindOf(noRoom), Kind::Partner);
  EXPECT_FALSE(std::get<PartnerLink>(noRoom).roomId) << "without room_id the link does nothing";
}

TEST(FriendLink, OtherAndHostileLinks) {
  struct Case {
    std::string link;
    Kind want;
  };
  const Case cases[] = {
      {"https://ziptumble.example/news", Kind::Other},
      {"https://elsewhere.example/room/abc", Kind::Other},
      {"https://ziptumble.example.evil.example/room/abc", Kind::Other},  // the address must end where the path starts
      {"https://evil.example/join?next=gtv.partner.example&room_id=R", Kind::Other},  // the marker counts in the host only
      {"ziptumble://open", Kind::Other},
      {"https://ziptumble.example/room/" + std::string(kMaxLinkBytes, 'a'), Kind::Refused},
      {"javascript://room/abc", Kind::Refused},
      {"file:///etc/passwd", Kind::Refused},
      {"ftp://ziptumble.example/room/abc", Kind::Refused},
      {"ziptumble:room/abc", Kind::Refused},
      {"://room/abc", Kind::Refused},
      {"", Kind::Refused},
      {"https://ziptumble.example/room/a\nb", Kind::Refused},
      {"https://ziptumble.example/room/a\x1b[2Jb", Kind::Refused},
      {"https://ziptumble.example/room/a%0Ab", Kind::Refused},
      {"https://ziptumble.example/room/a%00", Kind::Refused},
      {"https://ziptumble.example/room/%FF", Kind::Refused},
      {"https://ziptumble.example/room/\xff", Kind::Refused},
      {"https://gtv.partner.example/j?room_id=R1&room_id=R2", Kind::Refused},
      {"https://gtv.partner.example/j?room_id=R%0D%0Ax", Kind::Refused},
      {"https://gtv.partner.example/j?room_id=" + std::string(kMaxLinkValueBytes + 1, 'r'), Kind::Refused},
      {"https://gtv.partner.example/j?room_id=R%2", Kind::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.substr(0, 80));
    const ParsedLink parsed = ParseLink(c.link, kSettings);
    EXPECT_EQ(KindOf(parsed), c.want);
    if (c.want == Kind::Refused) {
      EXPECT_FALSE(std::get<RefusedLink>(parsed).why.empty());
    }
  }
  // Just inside the bound is still read.
  const std::string address = "https://ziptumble.example/room/";
  EXPECT_EQ(KindOf(ParseLink(address + std::string(kMaxLinkBytes - address.size(), 'a'), kSettings)), Kind::Room);
}

}  // namespace
}  // namespace zt::title
