// Emotes both ways under the player's switch, with a stand-in room and emote menu.
#include <gtest/gtest.h>

#include <vector>

#include "match/controller/emote_relay.h"
#include "emotes/opponent_emote_receiver.h"

namespace zt::match {
namespace {

class FakeRoom final : public EmoteRelay::Host, public emotes::OpponentEmoteReceiver {
 public:
  bool OpponentPresent() const override { return present; }
  void SendEmote(int32_t emote, int32_t, int32_t) override { sent.push_back(emote); }
  // The method is const but the receiver it hands out is not, hence the cast. With menu false the
  // relay gets null.
  emotes::OpponentEmoteReceiver* EmoteMenu() const override { return menu ? const_cast<FakeRoom*>(this) : nullptr; }
  void EmoteOpponentReceived(int emote, int, int) override { shown.push_back(emote); }
  bool present = true, menu = true;
  std::vector<int32_t> sent, shown;
};

TEST(EmoteRelay, TheSwitchBlocksBothWays) {
  struct Case {
    int32_t mode;
    bool friendMatch;
    bool passes;
  };
  // Mode 0 passes in both kinds of match, mode 1 in friend matches alone, mode 2 in neither.
  const Case cases[] = {
      {0, false, true}, {0, true, true}, {1, true, true}, {1, false, false}, {2, true, false}, {2, false, false},
  };
  for (const Case& c : cases) {
    FakeRoom room;
    EmoteRelay relay{room};
    relay.emoteMode = c.mode;
    relay.isFriendMatch = c.friendMatch;
    EXPECT_EQ(relay.CallEmoteSendButtonAction(3, 7, 0), c.passes) << c.mode << c.friendMatch;
    EXPECT_EQ(room.sent.size(), c.passes ? 1u : 0u);
    EXPECT_EQ(relay.useEmote, c.passes) << "only a sent emote counts as used";
    EXPECT_EQ(relay.EmoteSendButtonAction(2, 5, 0), c.passes) << c.mode << c.friendMatch;
    EXPECT_EQ(room.shown.size(), c.passes ? 1u : 0u);
  }
}

TEST(EmoteRelay, NothingGoesToAnEmptyRoomAndNothingShowsWithoutAMenu) {
  FakeRoom room;
  EmoteRelay relay{room};
  room.present = false;
  EXPECT_FALSE(relay.CallEmoteSendButtonAction(1, 1, 0));
  EXPECT_FALSE(relay.useEmote);
  room.menu = false;
  EXPECT_FALSE(relay.EmoteSendButtonAction(1, 1, 0));
  EXPECT_TRUE(room.shown.empty());
}

}  // namespace
}  // namespace zt::match
