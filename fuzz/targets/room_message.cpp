// Room-service messages from both sides of the wire. Every input is first one message for
// the decoder the client and the server share: what it accepts must encode and decode back
// to the same bytes, as the server relays it. Then the input is read as frames sent by
// three sessions to the server's room logic: it must survive them, and everything it sends
// must decode again, since a client reads it with the same decoder.
#include <cstring>
#include <map>
#include <memory>

#include "engine/log.h"
#include "fuzz/support/frames.h"
#include "fuzz/support/fuzz_target.h"
#include "wire/room_protocol.h"
#include "server/rooms/room_logic.h"

namespace {

namespace wire = zt::wire;

void CheckRoundTrip(const uint8_t* data, size_t size) {
  wire::Message message;
  std::string error;
  if (!wire::Decode({data, size}, message, error)) return;
  const std::vector<uint8_t> encoded = wire::Encode(message);
  wire::Message again;
  ZT_FUZZ_CHECK(wire::Decode(encoded, again, error));
  ZT_FUZZ_CHECK(again.index() == message.index());
  ZT_FUZZ_CHECK(wire::Encode(again) == encoded);
}

// Decodes whatever the logic sends and keeps who was closed.
class CheckingTransport final : public zt::server::RoomTransport {
 public:
  void Send(zt::server::SessionId, std::span<const uint8_t> bytes) override {
    wire::Message m;
    std::string error;
    ZT_FUZZ_CHECK(wire::Decode(bytes, m, error));
  }
  void Close(zt::server::SessionId session) override { closed[session] = true; }
  std::map<zt::server::SessionId, bool> closed;
};

constexpr zt::server::SessionId kSessions = 3;

void FeedRoomLogic(const uint8_t* data, size_t size) {
  zt::engine::Log log("fuzz");
  log.SetSink({});
  CheckingTransport transport;
  double now = 0.0;
  zt::server::RoomLogic logic(transport, log, [&now] { return now; });
  for (zt::server::SessionId s = 1; s <= kSessions; ++s) logic.OpenSession(s);
  for (const zt::fuzz::Frame& f : zt::fuzz::SplitFrames(data, size)) {
    const zt::server::SessionId session = 1 + f.channel % kSessions;
    // A high channel bit lets time pass, so limits and deadlines come into play.
    if (f.channel & 0x80) now += 0.25;
    if (transport.closed[session]) continue;
    logic.Receive(session, f.bytes);
  }
  for (zt::server::SessionId s = 1; s <= kSessions; ++s)
    if (!transport.closed[s]) logic.CloseSession(s);
  ZT_FUZZ_CHECK(logic.roomCount() == 0);
}

}  // namespace

ZT_FUZZ_TARGET(room_message) {
  CheckRoundTrip(data, size);
  FeedRoomLogic(data, size);
}
