// Which animal numbering the two clients agree on at the start: the opponent's published
// version from its player properties, or legacy naming for an opponent that publishes none
// (then each client shows only its own animal's name).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/room_service.h"

namespace zt::match {

struct NamingAgreement {
  int32_t animalPublishVersionOpponent = 0;
  bool aitePreviousAnimalVersion = false;  // legacy naming
};

NamingAgreement AgreeOnNaming(const std::vector<platform::RemotePlayer>& players, int32_t localActor,
                              int32_t masterActor);

}  // namespace zt::match
