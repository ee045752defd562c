// The friend menu as the player uses it: the field cleans what is typed and says when a
// keyword cannot be used, the history buttons read as the language wants and fill the
// field, the share button hands out an invitation only for a keyword, and the menu closes.
#include <gtest/gtest.h>

#include "core/keys/key_index.h"
#include "core/localisation/localize_manager.h"
#include "tests/title/friend/friend_title.h"
#include "title/friend/keyword_history.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::FriendTitle;
using testing::names::kHistoryButtons;
using testing::names::kHistoryButtonTexts;

// Drives the friend menu through its scene objects: text goes in through the input field, buttons
// are clicked, and results are read from labels, stores, the clipboard and the open flag. Every
// test shows the title first, because the menu's objects are looked up in that scene, and ticks
// frames where a result is read after the menu has had time to run. This test writes the stores
// before the title loads, since the field must already hold the last keyword before the menu
// opens.
TEST(FriendMenu, OpensWithTheLastKeywordAndTheHistoryLabelledByLanguage) {
  struct Case {
    core::MRXLanguage language;
    const char* first;
  };
  // Only Japanese and English put a word before the entry; German and Korean show the bare
  // keyword. "b" was saved last, so it is on the first button.
  for (const Case& c : {Case{core::MRXLanguage::Japanese, "履歴: b"}, Case{core::MRXLanguage::English, "History: b"},
                        Case{core::MRXLanguage::Deutsch, "b"}, Case{core::MRXLanguage::Korean, "b"}}) {
    SCOPED_TRACE(c.first);
    FriendTitle phone;
    core::LocalizeManager::Instance(phone.rt()).language = c.language;
    keys::Write(phone.stores(), keys::roomword, "last");
    SaveHistoryWord(phone.stores(), "a");
    SaveHistoryWord(phone.stores(), "b");
    phone.ShowTitle();
    EXPECT_EQ(phone.field().text(), "last") << "the field starts with the keyword last entered";

    ASSERT_TRUE(OpenFriendMenu(phone.rt()));
    phone.Advance(0.3f);
    EXPECT_TRUE(phone.info().showingFriendPanel);
    EXPECT_TRUE(phone.active(testing::names::kContents));
    EXPECT_EQ(phone.text(kHistoryButtonTexts[0]), c.first);
    EXPECT_TRUE(phone.active(kHistoryButtons[1]));
    EXPECT_FALSE(phone.active(kHistoryButtons[2])) << "an empty history entry has no button";

    // The label may carry a prefix, but the field must receive the bare keyword: the second button
    // gives "a", the older of the two.
    ASSERT_TRUE(phone.button(kHistoryButtons[1]).Click());
    EXPECT_EQ(phone.field().text(), "a");
  }
}

TEST(FriendMenu, TypingCleansTheFieldAndTheShareButtonFollowsIt) {
  FriendTitle phone;
  phone.ShowTitle();
  ASSERT_TRUE(OpenFriendMenu(phone.rt()));
  engine::InputField& field = phone.field();
  field.ActivateInputField();
  engine::Button& share = phone.button(testing::names::kRoomTweetButton);
  // Reads the colour afresh at each call, because it changes with the field's content.
  auto shareColor = [&] { return share.gameObject().GetComponent<engine::Image>()->color; };
  EXPECT_FALSE(share.interactable) << "nothing to share while the field is empty";
  EXPECT_EQ(shareColor(), phone.info().grayColor);
  EXPECT_TRUE(phone.button(testing::names::kJoinButton).interactable) << "the empty keyword is a room too";

  field.SetTextFromUser("ab c/d");
  EXPECT_EQ(field.text(), "abcd");
  EXPECT_TRUE(share.interactable);
  EXPECT_EQ(shareColor(), phone.info().mizuiroColor);
  // The field's own text and the share button are checked straight after typing; the label that
  // shows the text is read only after three frames.
  phone.Advance(0.05f);
  EXPECT_EQ(phone.text(testing::names::kRoomInputText), "abcd") << "the field shows what it holds";
  EXPECT_EQ(phone.text(testing::names::kKeywordMessageText), "");

  field.SetTextFromUser("");
  EXPECT_FALSE(share.interactable);
}

TEST(FriendMenu, AKeywordTooLongForTheRoomServiceIsRefusedAtTheField) {
  FriendTitle phone;
  phone.ShowTitle();
  std::string keyword;
  // 36 kana make 108 bytes, two past the 106 that the default prefix leaves for a room that is not
  // an event room.
  for (int i = 0; i < 36; ++i) keyword += "あ";
  // True here means that the menu opened and the button took the click, not that the keyword was
  // accepted; the refusal shows in the checks below.
  ASSERT_TRUE(phone.Join(keyword));
  EXPECT_EQ(phone.text(testing::names::kKeywordMessageText), "This keyword is too long. Please make it shorter.");
  EXPECT_EQ(phone.alert(), "This keyword is too long. Please make it shorter.");
  // Six frames give a wrongly started scene change time to show.
  phone.Advance(0.1f);
  EXPECT_EQ(phone.scene(), "TitleScene") << "no search that could never connect";
  // A refused keyword must leave no trace: neither the stored room word nor the history may offer
  // it again later.
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "");
  EXPECT_EQ(ReadKeywordHistory(phone.stores())[0], "");

  // One character fewer fits, and the message goes.
  keyword.resize(keyword.size() - 3);
  phone.field().SetTextFromUser(keyword);
  EXPECT_EQ(phone.text(testing::names::kKeywordMessageText), "");
}

TEST(FriendMenu, ShareCopiesTheInvitationAndShowsItsLink) {
  FriendTitle phone;
  core::LocalizeManager::Instance(phone.rt()).language = core::MRXLanguage::Japanese;
  phone.ShowTitle();
  ASSERT_TRUE(OpenFriendMenu(phone.rt()));
  phone.field().SetTextFromUser("あそぼ");
  ASSERT_TRUE(phone.button(testing::names::kRoomTweetButton).Click());
  // The copied link is percent-encoded, three escapes for each kana, so that it survives being
  // pasted; the label shows the same link unescaped. Japanese adds no locale query.
  const std::string link = "https://ziptumble.example/room/%E3%81%82%E3%81%9D%E3%81%BC";
  ASSERT_EQ(phone.clipboard().texts().size(), 1u);
  EXPECT_EQ(phone.clipboard().texts()[0], "友達対戦あいことば٩( 'ω' )و「あそぼ」 " + link + " \n#ジップタンブル");
  EXPECT_EQ(phone.text(testing::names::kShareLinkText), "招待をコピーしました\nhttps://ziptumble.example/room/あそぼ")
      << "the menu shows the link readable";
}

// Closing reports whether there was anything to close, so the first call, before the menu was ever
// opened, returns false. After the close button the open flag falls at once, while the background
// is checked only 0.2 seconds later. Opening again afterwards must work as it did the first time.
TEST(FriendMenu, CloseAndTheBackKeyCloseOnlyAnOpenMenu) {
  FriendTitle phone;
  phone.ShowTitle();
  EXPECT_FALSE(CloseFriendMenuIfOpen(phone.rt()));
  ASSERT_TRUE(OpenFriendMenu(phone.rt()));
  phone.Advance(0.3f);
  ASSERT_TRUE(phone.button(testing::names::kCloseButton).Click());
  EXPECT_FALSE(phone.info().showingFriendPanel);
  phone.Advance(0.2f);
  EXPECT_FALSE(phone.active(testing::names::kBackground));
  EXPECT_TRUE(OpenFriendMenu(phone.rt()));
  EXPECT_TRUE(CloseFriendMenuIfOpen(phone.rt()));
}

}  // namespace
}  // namespace zt::title
