/*
 * Passes emotes both ways, this player's through the host and the other's to the emote menu, and
 * returns false when the switch or a missing receiver on either side stops one.
 */
#include "match/controller/emote_relay.h"

#include "emotes/opponent_emote_receiver.h"

namespace zt::match {

bool EmoteRelay::CallEmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
  if (EmotesBlocked() || !host_.OpponentPresent()) return false;
  host_.SendEmote(emoteNumber, emoteAnimalNumber, special);
  // Set only after a send, so a refused emote does not count as used.
  useEmote = true;
  return true;
}

bool EmoteRelay::EmoteSendButtonAction(int32_t emoteNumber, int32_t emoteAnimalNumber, int32_t special) {
  if (EmotesBlocked()) return false;
  emotes::OpponentEmoteReceiver* receiver = host_.EmoteMenu();
  if (!receiver) return false;
  receiver->EmoteOpponentReceived(emoteNumber, emoteAnimalNumber, special);
  return true;
}

}  // namespace zt::match
