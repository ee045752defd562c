// Mirrored-object updates from the opponent during a match: each frame of the input that
// reads as a create, move or destroy of a mirrored object is said by client A through the
// room service (which checks ownership as for any client) and B's mirrored objects apply
// it. B must survive any of them, and never hold more copies of A's objects than the
// server lets A have.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/match_pair.h"
#include "match/mirrored_objects.h"
#include "server/rooms/room_logic.h"
#include "wire/room_protocol.h"

namespace {

namespace wire = zt::wire;

bool IsMirrorMessage(const wire::Message& m) {
  return std::holds_alternative<wire::MirrorCreate>(m) || std::holds_alternative<wire::MirrorMove>(m) ||
         std::holds_alternative<wire::MirrorDestroy>(m);
}

}  // namespace

ZT_FUZZ_TARGET(mirrored_objects) {
  zt::fuzz::MatchPair& pair = zt::fuzz::PlayingPair();
  zt::fuzz::SayFramesFromA(pair, data, size, 32, 8, IsMirrorMessage);
  pair.Tick(10);
  if (zt::match::AnimalGenerator* b = pair.Generator(1))
    if (auto* mirrored = b->gameObject().GetComponent<zt::match::MirroredObjects>())
      ZT_FUZZ_CHECK(mirrored->remoteCount() <= zt::server::RoomLimits{}.maxObjectsPerPlayer);
}
