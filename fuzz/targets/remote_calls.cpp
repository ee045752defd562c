// Remote calls from the opponent during a match: each frame of the input that reads as a
// remote call is said by client A through the room service and reaches B's match
// controller through the game's own dispatch, argument checks included; the argument
// decoders also see every call's arguments directly. B must survive any of them.
#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/match_pair.h"
#include "match/remote_calls.h"
#include "wire/room_protocol.h"

namespace {

namespace wire = zt::wire;

void DecodeDirectly(const zt::platform::RpcArgs& args) {
  zt::engine::Log log("fuzz");
  log.SetSink({});
  if (auto drop = zt::match::DecodeCreateAnimal2(args, log)) {
    const float z = zt::match::ZFromQuaternion(drop->floorAnimalRotation);
    ZT_FUZZ_CHECK(z >= 0.0f && z < 360.0f);
  }
  if (auto snapshot = zt::match::DecodeMotionSnapshot(args, log))
    ZT_FUZZ_CHECK(snapshot->velocity.size() == snapshot->posX.size());
  if (auto fix = zt::match::DecodeFix(args, log)) ZT_FUZZ_CHECK(fix->posY.size() == fix->posX.size());
}

}  // namespace

ZT_FUZZ_TARGET(remote_calls) {
  zt::fuzz::MatchPair& pair = zt::fuzz::PlayingPair();
  zt::fuzz::SayFramesFromA(pair, data, size, 16, 32, [](const wire::Message& m) {
    if (!std::holds_alternative<wire::Rpc>(m)) return false;
    DecodeDirectly(std::get<wire::Rpc>(m).args);
    return true;
  });
  pair.Tick(30);
}
