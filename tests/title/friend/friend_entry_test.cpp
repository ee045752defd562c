// Entering friend rooms: the checks in their friend form (no exemption from the network
// check), what each entry hands the game scene, and the rooms that links enter.
#include <gtest/gtest.h>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "tests/title/friend/friend_title.h"
#include "title/friend/keyword_history.h"
#include "title/links/link_inbox.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
using testing::FriendTitle;

// Follows a friend room's keyword from the menu or a link to the game scene. An entry that passes
// the checks leaves the cleaned keyword and its flags in the config and the stored keys, and the
// scene changes only after a fade, so tests read the config at once and the scene after Advance. A
// refused entry leaves the stored roomword empty, which is how the tests tell that nothing was
// entered. A link waits for a title to be shown and then joins after a short delay.
TEST(FriendEntry, AKeywordEnteredFromTheMenuStartsAFriendMatch) {
  FriendTitle phone;
  phone.ShowTitle();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(phone.rt());
  config.isGameTV = config.isEventFriendBattle = true;  // left over from an earlier entry
  // Spaces are dropped, the full-width U+3000 as well as the plain one, so あ, い and b close up to
  // あいb. The config, the stored keys and the history all receive that form.
  ASSERT_TRUE(phone.Join("あ\u3000い b"));
  EXPECT_EQ(config.gameMode, core::GameModeType::Friend);
  EXPECT_EQ(config.friendWord, "あいb");
  EXPECT_FALSE(config.isGameTV);
  EXPECT_FALSE(config.isEventFriendBattle);
  EXPECT_EQ(keys::Read(phone.stores(), keys::lastgamemode), "friend");
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "あいb");
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomname), "あいb");
  EXPECT_EQ(ReadKeywordHistory(phone.stores())[0], "あいb");
  phone.Advance(0.3f);  // the colour fade into the game scene
  EXPECT_EQ(phone.scene(), "GameScene");
}

TEST(FriendEntry, TheChecksStopTheEntryWithTheirAlert) {
  struct Case {
    const char* name;
    std::function<void(FriendTitle&)> arrange;
    std::string alert;  // empty: ignored without a word
  };
  const Case cases[] = {
      {"offline", [](FriendTitle& p) { core::DeviceOf(p.rt()).reachability = platform::Reachability::NotReachable; },
       "Please check your network connection."},
      {"offline and exempt: no exemption for friend rooms",
       [](FriendTitle& p) {
         core::DeviceOf(p.rt()).reachability = platform::Reachability::NotReachable;
         core::BuildSettings s = core::BuildSettingsOf(p.rt());
         s.exemptUserIds = {core::GameId::Instance(p.rt()).GetAndGenerateUserId()};
         core::SetBuildSettings(p.rt(), s);
       },
       "Please check your network connection."},
      {"banned", [](FriendTitle& p) { core::GameId::Instance(p.rt()).ChangeToBanned_renew(); }, "Sorry, You are banned."},
      {"update required", [](FriendTitle& p) { keys::Write(p.stores(), keys::RequireUpdate, 1); },
       "Please update to the latest version."},
      {"a newer season", [](FriendTitle& p) { core::QZMrxConfig::Instance(p.rt()).seasonNumberServer = 8; },
       "Please update to the latest version."},
      {"a partner link pending", [](FriendTitle& p) { p.title().waitingGameTVSceneLoad = true; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FriendTitle phone;
    phone.ShowTitle();
    c.arrange(phone);
    // Removes any earlier alert text, so a case that expects an empty one really shows that the
    // refusal was silent.
    phone.ClearAlert();
    // True although every case here is refused: the result does not tell whether the room was
    // entered. The alert, the scene and the stored keyword do.
    ASSERT_TRUE(phone.Join("abc"));
    EXPECT_EQ(phone.alert(), c.alert);
    phone.Advance(0.05f);
    EXPECT_EQ(phone.scene(), "TitleScene");
    EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "");
  }
}

TEST(FriendEntry, TheEventFriendRoomNeedsTheEventAndKeepsItsOwnKeyword) {
  FriendTitle phone;
  phone.ShowTitle();
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(phone.rt());
  config.isEventModeServer = false;
  EXPECT_EQ(phone.entry().JoinFriendRoomEventModeWithWord("ev"), FriendEntryOutcome::Refused);
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "");

  config.isEventModeServer = true;
  keys::Write(phone.stores(), keys::EventEndDateStr, "2030/01/01 00:00:00");
  // Guards the premise: if the event were not open here, the entry below would be refused for a
  // reason this test is not about.
  ASSERT_TRUE(config.IsEnableEventPlay());
  EXPECT_EQ(phone.entry().JoinFriendRoomEventModeWithWord("e v"), FriendEntryOutcome::Entered);
  EXPECT_TRUE(config.isEventFriendBattle);
  EXPECT_EQ(config.friendWord, "ev");
  EXPECT_EQ(keys::Read(phone.stores(), keys::WordEventFriend), "ev");
  // The keyword is stored twice, under the event room's own key and under the one the plain friend
  // room uses.
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "ev");
  EXPECT_EQ(ReadKeywordHistory(phone.stores())[0], "") << "the event room keeps no history";
}

TEST(FriendEntry, ARoomLinkFillsTheFieldAndJoinsItsRoomAMomentLater) {
  FriendTitle phone;
  phone.ShowTitle();
  // %E3%81%82 is あ in UTF-8 and %20 a space, which is dropped as from typed text, so the room is
  // あb. The closing slash and the query are not part of the keyword.
  DeepLinksOf(phone.rt()).Deliver("https://ziptumble.example/room/%E3%81%82%20b/?locale=en");
  EXPECT_EQ(phone.field().text(), "あb");
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "あb");
  phone.Advance(0.2f);
  // The field and the stored keyword are filled at once, but 0.2 s later the title is still there:
  // the join itself is delayed.
  EXPECT_EQ(phone.scene(), "TitleScene");
  phone.Advance(0.35f);  // the join, then the colour fade
  EXPECT_EQ(phone.scene(), "GameScene");
  EXPECT_EQ(core::QZMrxConfig::Instance(phone.rt()).friendWord, "あb");
  EXPECT_EQ(ReadKeywordHistory(phone.stores())[0], "あb");
}

TEST(FriendEntry, APartnerLinkEntersItsRoomAndHoldsOtherEntriesMeanwhile) {
  FriendTitle phone;
  phone.ShowTitle();
  DeepLinksOf(phone.rt()).Deliver("https://gtv.partner.example/j?room_id=R7&gtv_user_id=U7&gtv_match_id=M7");
  core::QZMrxConfig& config = core::QZMrxConfig::Instance(phone.rt());
  EXPECT_TRUE(config.isGameTV);
  EXPECT_TRUE(phone.title().waitingGameTVSceneLoad);
  phone.ClearAlert();
  // Join returns true here too, though the press has no effect; the keyword "other" must not
  // replace the partner's room R7.
  EXPECT_TRUE(phone.Join("other"));  // pressed while the partner entry waits: ignored
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "");
  phone.Advance(0.5f);
  EXPECT_EQ(phone.scene(), "GameScene");
  EXPECT_EQ(config.friendWord, "R7");
  EXPECT_EQ(config.user_id_tv, "U7");
  EXPECT_EQ(config.match_id_tv, "M7");
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomname), "R7");
  // The flag has to last into the game scene. An entry from the menu clears it, so one let through
  // meanwhile would have lost it.
  EXPECT_TRUE(config.isGameTV);
}

TEST(FriendEntry, LinksThatLeadNowhereChangeNothing) {
  // A partner link without a room, a scheme that is not accepted, a keyword with a line feed (%0A)
  // in it, and a page that is no room.
  for (const char* link : {"https://gtv.partner.example/j?gtv_user_id=U7", "javascript://room/x",
                           "https://ziptumble.example/room/a%0Ab", "https://ziptumble.example/news"}) {
    SCOPED_TRACE(link);
    FriendTitle phone;
    phone.ShowTitle();
    DeepLinksOf(phone.rt()).Deliver(link);
    // Longer than the 0.55 s in which the room link above reaches the game scene, so a delayed
    // join would have shown by now.
    phone.Advance(0.6f);
    EXPECT_EQ(phone.scene(), "TitleScene");
    EXPECT_FALSE(core::QZMrxConfig::Instance(phone.rt()).isGameTV);
    EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "");
    EXPECT_EQ(phone.field().text(), "");
  }
}

TEST(FriendEntry, ALinkThatStartedTheGameWaitsForTheTitle) {
  FriendTitle phone;
  // Delivered before there is a title, so the link has to be kept until ShowTitle and then handled
  // like one that arrives later.
  DeepLinksOf(phone.rt()).Deliver("ziptumble://room/early");
  phone.ShowTitle();
  EXPECT_EQ(phone.field().text(), "early");
  EXPECT_TRUE(phone.button(testing::names::kRoomTweetButton).interactable) << "the menu follows the filled field";
  phone.Advance(0.4f);
  EXPECT_EQ(phone.scene(), "GameScene");
  EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), "early");
}

}  // namespace
}  // namespace zt::title
