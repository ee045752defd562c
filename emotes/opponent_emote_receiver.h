// What the match controller calls on the emote menu (the object "EmoteMenuObjects") when the
// other player sends an emote. The emote director implements it; tests put their own in.
#pragma once

namespace zt::emotes {

class OpponentEmoteReceiver {
 public:
  virtual ~OpponentEmoteReceiver() = default;
  virtual void EmoteOpponentReceived(int emoteNumber, int emoteAnimalNumber, int special) = 0;
};

}  // namespace zt::emotes
