// The invitation: its link opens the same room on the friend's phone, whatever the keyword
// holds, and the message reads as the menu's language wants.
#include "title/friend/invitation.h"

#include <gtest/gtest.h>

#include "title/links/friend_link.h"

namespace zt::title {
namespace {

using core::MRXLanguage;

// Checks the invitation from both ends: a link built for a keyword is fed to the link parser,
// which must return the same keyword. Further tests fix the exact link and message texts by
// language, and the shortened link shown in the menu. These settings serve the parser and give the
// round trip its address; the other tests pass a shorter address of their own.
const LinkSettings kSettings{"https://ziptumble.example", "ziptumble", "gtv.partner.example"};

TEST(Invitation, TheSharedLinkLeadsBackToTheSameKeywordInEveryLanguage) {
  for (MRXLanguage language : {MRXLanguage::Japanese, MRXLanguage::English, MRXLanguage::Korean}) {
    // Unescaped, "?" or "#" would end the keyword early, a bare "%" would read as a broken escape,
    // and "&locale=ja" could pass for a query. The empty keyword is a room too and must survive.
    for (std::string_view keyword : {"abc", "あいう", "a?b#c", "100%", "x&locale=ja", ""}) {
      SCOPED_TRACE(std::string(keyword));
      const std::string link = RoomLinkFor(kSettings.gameLinkAddress, keyword, language);
      const ParsedLink parsed = ParseLink(link, kSettings);
      ASSERT_TRUE(std::holds_alternative<RoomLink>(parsed)) << link;
      EXPECT_EQ(std::get<RoomLink>(parsed).keyword, keyword);
    }
  }
}

TEST(Invitation, LinkAndMessageByLanguage) {
  EXPECT_EQ(RoomLinkFor("https://z.example", "あ b", MRXLanguage::Japanese), "https://z.example/room/%E3%81%82%20b");
  // German has no locale of its own here and gets the English one.
  EXPECT_EQ(RoomLinkFor("https://z.example", "ab", MRXLanguage::Deutsch), "https://z.example/room/ab?locale=en");
  EXPECT_EQ(InvitationMessage("ab", "L", MRXLanguage::Japanese), "友達対戦あいことば٩( 'ω' )و「ab」 L \n#ジップタンブル");
  EXPECT_EQ(InvitationMessage("ab", "L", MRXLanguage::Korean), "친구와 대전٩( 'ω' )و 암호「ab」 L \n#집텀블 #ziptumble");
  EXPECT_EQ(InvitationMessage("ab", "L", MRXLanguage::English), "Friend Battle Keyword٩( 'ω' )و「ab」 L \n#ziptumble");
}

TEST(Invitation, TheShownLinkIsReadableAndCutToTheLabel) {
  EXPECT_EQ(ShownRoomLink("https://z.example", "ねこ", 28.0f), "https://z.example/room/ねこ");
  std::string keyword;
  for (int i = 0; i < 30; ++i) keyword += "ね";
  const std::string shown = ShownRoomLink("https://z.example", keyword, 28.0f);
  ASSERT_TRUE(shown.ends_with("…")) << shown;
  // Each kana takes three bytes, so a cut inside one would leave a remainder below. The range of
  // 12 to 15 allows for estimated letter widths.
  EXPECT_TRUE(shown.starts_with("https://z.example/room/ね"));
  // "https://z.example/room/" is 23 Latin letters, about 12.7 em: some 14 kana fit beside the ellipsis.
  const std::string kana = shown.substr(23, shown.size() - 23 - std::string("…").size());
  EXPECT_EQ(kana.size() % 3, 0u) << "never half a character";
  EXPECT_GE(kana.size() / 3, 12u);
  EXPECT_LE(kana.size() / 3, 15u);
}

}  // namespace
}  // namespace zt::title
