// What the match controller calls on the emote menu (the object "EmoteMenuObjects") when the
// other player sends an emote. The emote menu's director implements it.
#pragma once

namespace zt::match {

class OpponentEmoteReceiver {
 public:
  virtual ~OpponentEmoteReceiver() = default;
  virtual void EmoteOpponentReceived(int emoteNumber, int emoteAnimalNumber, int special) = 0;
};

}  // namespace zt::match
