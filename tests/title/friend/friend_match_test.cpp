// Two phones in one process, each at its title: the same keyword entered on both starts a
// friend match between them, and after it a link restarts the next match in the room it
// names, while a link during the match changes nothing.
#include <gtest/gtest.h>

#include "core/config/build_settings.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "match/matchmaking/bucket_string.h"
#include "platform/http.h"
#include "tests/title/friend/friend_title.h"
#include "tests/title/links/partner_service.h"
#include "title/links/link_inbox.h"

namespace zt::title {
namespace {

namespace keys = core::keys;
namespace names = testing::names;
using match::testing::TwoClientHarness;

TwoClientHarness FriendPair() {
  return TwoClientHarness({.prepare = [](engine::Runtime& rt, int) { testing::PrepareFriendTitle(rt); }});
}

// Client i opens the menu at its title, types `keyword` and presses join.
void JoinFromTheMenu(TwoClientHarness& h, int i, std::string_view keyword) {
  engine::Runtime& rt = h.rt(i);
  rt.LoadSceneNow(match::scene_names::kTitleScene);
  h.Advance(0.1);
  ASSERT_TRUE(OpenFriendMenu(rt));
  h.Advance(0.3);
  auto* field = rt.FindIncludingInactive(names::kRoomInputField)->GetComponent<engine::InputField>();
  field->ActivateInputField();
  field->SetTextFromUser(keyword);
  ASSERT_TRUE(rt.FindIncludingInactive(names::kJoinButton)->GetComponent<engine::Button>()->Click());
}

bool BothPlaying(TwoClientHarness& h) {
  for (int i = 0; i < 2; ++i)
    if (h.rt(i).activeScene().name() != "GameScene" || !h.FindGen(i) || !h.gen(i).isGameStarted) return false;
  return true;
}

TEST(FriendMatch, TheSameKeywordOnTwoPhonesStartsAMatchBetweenThem) {
  TwoClientHarness h = FriendPair();
  JoinFromTheMenu(h, 0, "ねこ 2");
  JoinFromTheMenu(h, 1, "ねこ2");
  ASSERT_TRUE(h.RunUntil([&] { return BothPlaying(h); }, 20.0)) << "the friend match never started";
  const std::string bucket = match::FriendBucket("ZipTumble10", "ねこ2", false);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(core::QZMrxConfig::Instance(h.rt(i)).gameMode, core::GameModeType::Friend);
    ASSERT_NE(h.photon(i).room(), nullptr);
    EXPECT_EQ(h.photon(i).room()->version(), bucket);
  }
}

TEST(FriendMatch, LinksInTheGameSceneWaitForTheMatchToEndAndThenStartTheNextRoom) {
  TwoClientHarness h = FriendPair();
  JoinFromTheMenu(h, 0, "first");
  JoinFromTheMenu(h, 1, "first");
  ASSERT_TRUE(h.RunUntil([&] { return BothPlaying(h); }, 20.0));

  // During the match a link is ignored.
  DeepLinksOf(h.rt(0)).Deliver("ziptumble://room/second");
  h.Advance(0.5);
  EXPECT_EQ(keys::Read(core::StoresOf(h.rt(0)), keys::roomword), "first");

  ASSERT_GE(h.FirstMoverDropsIntoTheWater(), 0);
  h.Advance(1.5);  // the end menu's buttons come on
  core::QZMrxConfig::Instance(h.rt(0)).isEventFriendBattle = true;  // must not carry into the link's room
  DeepLinksOf(h.rt(0)).Deliver("ziptumble://room/second");
  EXPECT_EQ(keys::Read(core::StoresOf(h.rt(0)), keys::roomword), "second");
  EXPECT_EQ(core::QZMrxConfig::Instance(h.rt(0)).friendWord, "second");
  ASSERT_TRUE(h.RunUntil([&] { return h.FindGen(0) && !h.gen(0).isGameEnded; }, 2.0)) << "the retry reloads the scene";
  ASSERT_TRUE(h.RunUntil([&] { return h.photon(0).room() && h.photon(0).room()->InRoom(); }, 5.0));
  EXPECT_EQ(h.photon(0).room()->version(), match::FriendBucket("ZipTumble10", "second", false));
}

// Both players open their partner-tournament links at the title: they meet in the link's
// room, and only the winner reports to the partner service, with its own identifier.
TEST(FriendMatch, PartnerLinksOnTwoPhonesMeetAndTheWinnerReports) {
  testing::PartnerService partner;
  TwoClientHarness h({.prepare = [&](engine::Runtime& rt, int) {
    testing::PrepareFriendTitle(rt);
    core::BuildSettings s = core::BuildSettingsOf(rt);
    s.partnerServiceUrl = partner.url();
    s.partnerToken = testing::kToken;
    s.backendUrl = s.reportServerUrl = "http://127.0.0.1:9";  // nothing else of the game answers
    core::SetBuildSettings(rt, s);
    rt.services().Set(std::make_shared<platform::HttpClient>());
  }});
  for (int i = 0; i < 2; ++i) {
    h.rt(i).LoadSceneNow(match::scene_names::kTitleScene);
    h.Advance(0.1);
    DeepLinksOf(h.rt(i)).Deliver(std::string("https://gtv.partner.example/j?room_id=T1&gtv_match_id=M1&gtv_user_id=U") +
                                 (i == 0 ? "A" : "B"));
    h.Advance(0.5);
  }
  ASSERT_TRUE(h.RunUntil([&] { return BothPlaying(h); }, 20.0));
  EXPECT_EQ(h.photon(0).room()->version(), match::FriendBucket("ZipTumble10", "T1", false));
  const int loser = h.FirstMoverDropsIntoTheWater();
  ASSERT_GE(loser, 0);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (partner.queries().empty() && std::chrono::steady_clock::now() < give_up) {
    h.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  h.Advance(1.0);
  ASSERT_EQ(partner.queries().size(), 1u) << "the winner alone reports";
  EXPECT_EQ(partner.queries()[0],
            std::string("gtv_match_id=M1&room_id=T1&gtv_winner_id=U") + (loser == 0 ? "B" : "A"));
}

}  // namespace
}  // namespace zt::title
