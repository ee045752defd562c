// Emotes between the two players: this player's emote goes to the other client unless
// emotes are switched off (always, or outside friend matches) or nobody is there to see it;
// the other player's emote reaches the emote menu under the same switch.
#pragma once

#include <cstdint>

namespace zt::emotes {
class OpponentEmoteReceiver;
}

namespace zt::match {

class EmoteRelay {
 public:
  class Host {
   public:
    virtual ~Host() = default;
    // In a room with the other player in it.
    virtual bool OpponentPresent() const = 0;
    virtual void SendEmote(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) = 0;
    // The emote menu's receiver; null when the scene has none.
    virtual emotes::OpponentEmoteReceiver* EmoteMenu() const = 0;
  };

  explicit EmoteRelay(Host& host) : host_(host) {}

  int32_t emoteMode = 0;  // "EmoteMode": 0 on, 1 only in friend matches, 2 off
  bool isFriendMatch = false;
  bool useEmote = false;  // this player sent an emote in this match

  bool EmotesBlocked() const { return emoteMode == 2 || (emoteMode == 1 && !isFriendMatch); }
  // This player's emote; false when nothing was sent.
  bool CallEmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special);
  // The other player's emote; false when it is not shown.
  bool EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special);

 private:
  Host& host_;
};

}  // namespace zt::match
