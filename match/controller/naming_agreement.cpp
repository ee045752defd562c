/*
 * Settles the animal version an opponent is taken to use by reading player properties in three
 * passes of rising authority: the master's value as a starting point, then each non-local player's
 * own value, then a reset to 0 if legacy naming came up.
 */
#include "match/controller/naming_agreement.h"

#include "match/animals/animal_draw.h"

namespace zt::match {

NamingAgreement AgreeOnNaming(const std::vector<platform::RemotePlayer>& players, int32_t localActor,
                              int32_t masterActor) {
  NamingAgreement out;
  for (const platform::RemotePlayer& p : players)
    if (p.actorNumber == masterActor)
      out.animalPublishVersionOpponent = platform::GetProperty<int32_t>(p.properties, kAnimalPublishVersionKey, 0);
  for (const platform::RemotePlayer& p : players) {
    if (p.actorNumber == localActor) continue;
    const auto& props = p.properties;
    if (props.contains(kAnimalPublishVersionKey)) {
      out.animalPublishVersionOpponent = platform::GetProperty<int32_t>(props, kAnimalPublishVersionKey, 0);
    } else {
      out.aitePreviousAnimalVersion = true;
      out.animalPublishVersionOpponent = 0;
    }
    // An opponent with no animal box number: the master's own version stands, anyone else's
    // beyond 2 counts as 1.
    if (!props.contains(kAnimalBoxNumberKey)) {
      // A published 3 without a box number becomes 1 for a player who is not the master; a 2 stays
      // 2, and the master's 3 stays 3.
      if (p.actorNumber == masterActor)
        out.animalPublishVersionOpponent = platform::GetProperty<int32_t>(props, kAnimalPublishVersionKey, 0);
      else if (out.animalPublishVersionOpponent > 2)
        out.animalPublishVersionOpponent = 1;
    }
  }
  // The flag is not cleared once set, so one opponent without a version forces 0 even if a later
  // player in the list wrote another number.
  if (out.aitePreviousAnimalVersion) out.animalPublishVersionOpponent = 0;
  return out;
}

}  // namespace zt::match
