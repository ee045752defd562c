// Links while the game scene waits for an opponent: a partner or room link sets up the next
// friend match and presses retry, any other link of the game's presses retry alone, and a
// partner link without a room or a refused link does nothing at all.
#include <gtest/gtest.h>

#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "tests/title/friend/friend_title.h"
#include "title/links/game_tv_manager.h"
#include "title/links/link_inbox.h"

namespace zt::title {
namespace {

namespace keys = core::keys;

TEST(GameTVManager, LinksBeforeTheMatchSetUpTheNextRoomOrAreIgnored) {
  struct Case {
    const char* link;
    bool retry;
    const char* roomword;  // afterwards
    bool isGameTV;
  };
  const Case cases[] = {
      {"https://gtv.partner.example/j?room_id=R9&gtv_user_id=U9&gtv_match_id=M9", true, "R9", true},
      {"https://ziptumble.example/room/%E3%81%AD%2F", true, "ね", false},
      {"https://ziptumble.example/news", true, "old", false},
      {"https://gtv.partner.example/j?gtv_user_id=U9", false, "old", false},
      {"file:///etc/passwd", false, "old", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    testing::FriendTitle phone;
    keys::Write(phone.stores(), keys::roomword, "old");
    phone.rt().LoadSceneNow(match::scene_names::kGameScene);
    phone.Advance(0.1f);
    auto& manager = phone.Component<GameTVManager>(GameTVManager::kObjectName);
    DeepLinksOf(phone.rt()).Deliver(c.link);
    EXPECT_EQ(manager.IsInvoking("PressRetry"), c.retry);
    EXPECT_EQ(keys::Read(phone.stores(), keys::roomword), c.roomword);
    const core::QZMrxConfig& config = core::QZMrxConfig::Instance(phone.rt());
    EXPECT_EQ(config.isGameTV, c.isGameTV);
    if (c.isGameTV) {
      EXPECT_EQ(config.match_id_tv, "M9");
      EXPECT_EQ(keys::Read(phone.stores(), keys::lastgamemode), "friend");
    }
  }
}

}  // namespace
}  // namespace zt::title
