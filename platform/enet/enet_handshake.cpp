#include "platform/enet/enet_handshake.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>

namespace zt::platform::handshake {

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

constexpr uint16_t kPeerIdMask =
    static_cast<uint16_t>(0xFFFF & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));

// The bytes before the first command: the peer id, and the sent time when flagged (the room
// hosts use no checksum).
size_t HeaderBytes(uint16_t peerField) {
  return (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
}

// Carries the connector through ENet's service to its intercept hook, which ENet hands the
// event pointer it was given.
struct ServiceContext {
  ENetEvent event{};
  Connector* self = nullptr;
};

}  // namespace

bool IsPeerless(std::span<const uint8_t> d) {
  return d.size() >= sizeof(enet_uint16) && (Get16(d.data()) & kPeerIdMask) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

std::optional<Connect> ReadConnect(std::span<const uint8_t> d) {
  if (!IsPeerless(d)) return std::nullopt;
  const uint16_t peerField = Get16(d.data());
  // A compressed connect is none the room hosts could read.
  if (peerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return std::nullopt;
  const size_t at = HeaderBytes(peerField);
  if (d.size() < at + sizeof(ENetProtocolConnect)) return std::nullopt;
  const uint8_t* c = d.data() + at;
  if ((c[offsetof(ENetProtocolCommandHeader, command)] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
    return std::nullopt;
  // ENet writes the connect id as it keeps it, unconverted; the data in network order.
  Connect out;
  std::memcpy(&out.connectId, c + offsetof(ENetProtocolConnect, connectID), sizeof out.connectId);
  out.data = Get32(c + offsetof(ENetProtocolConnect, data));
  return out;
}

std::array<uint8_t, kNoticeBytes> WriteNotice(const Notice& n) {
  std::array<uint8_t, kNoticeBytes> out{0x0F, 0xFF, 'Z', 'T', static_cast<uint8_t>(n.kind), 0};
  std::memcpy(out.data() + 6, &n.connectId, sizeof n.connectId);  // echoed as it came
  Put32(out.data() + 10, n.value);
  return out;
}

std::optional<Notice> ReadNotice(std::span<const uint8_t> d) {
  if (d.size() != kNoticeBytes || d[0] != 0x0F || d[1] != 0xFF || d[2] != 'Z' || d[3] != 'T' || d[5] != 0)
    return std::nullopt;
  const auto kind = static_cast<NoticeKind>(d[4]);
  if (kind != NoticeKind::Cookie && kind != NoticeKind::Busy) return std::nullopt;
  Notice out{kind, 0, Get32(d.data() + 10)};
  std::memcpy(&out.connectId, d.data() + 6, sizeof out.connectId);
  return out;
}

// --- the client's side ------------------------------------------------------------------------

Connector::Connector(ENetHost* host, size_t channels)
    : host_(host), channels_(channels), seed_(std::random_device{}() | 1u) {}

Connector::~Connector() {
  if (host_) host_->intercept = nullptr;
}

int Connector::Intercept(ENetHost* host, ENetEvent* event) {
  const std::optional<Notice> notice = ReadNotice({host->receivedData, host->receivedDataLength});
  if (!notice || !event) return 0;  // ENet's own, or ENet ignores it anyway
  Connector& self = *reinterpret_cast<ServiceContext*>(event)->self;
  // Only from the server a connection goes to, about the attempt under way: a notice from
  // anyone else, or for an older attempt, is dropped.
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer& p = host->peers[i];
    if (p.state == ENET_PEER_STATE_CONNECTING && p.connectID == notice->connectId &&
        host->receivedAddress.host == p.address.host && host->receivedAddress.port == p.address.port) {
      self.Heard(&p, *notice);
      break;
    }
  }
  return 1;
}

void Connector::Heard(ENetPeer* peer, const Notice& notice) {
  for (const Again& a : again_)
    if (a.peer == peer && !a.waiting) return;  // answered already in this service
  Again a;
  a.peer = peer;
  a.host = peer->address.host;
  a.port = peer->address.port;
  a.data = peer->data;
  a.timeoutLimit = peer->timeoutLimit;
  a.timeoutMinimum = peer->timeoutMinimum;
  a.timeoutMaximum = peer->timeoutMaximum;
  if (auto it = made_.find(peer); it != made_.end()) {
    a.cookie = it->second.cookie;
    a.busy = it->second.busy;
    made_.erase(it);
  }
  if (notice.kind == NoticeKind::Cookie) {
    a.cookie = notice.value;
    ++cookiesEchoed_;
  } else {
    if (a.busy >= kMaxBusyRetries) return;
    // Wait at least what the server asks, and a random part of a span that doubles with each
    // retry, so that clients told together come back apart.
    const uint32_t least = std::clamp<uint32_t>(notice.value, 50, 5000);
    const uint32_t span = std::min<uint32_t>(least << std::min(a.busy, 4), 15000);
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    a.at = std::max<uint32_t>(1, enet_time_get() + least + seed_ % (span + 1));
    ++a.busy;
    ++busyRetries_;
  }
  again_.push_back(a);
}

void Connector::Retry(Again& a) {
  if (!a.waiting && a.peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(a.peer);
  ENetAddress address{};
  address.host = a.host;
  address.port = a.port;
  ENetPeer* now = enet_host_connect(host_, &address, channels_, a.cookie);
  if (now) {
    now->data = a.data;
    enet_peer_timeout(now, a.timeoutLimit, a.timeoutMinimum, a.timeoutMaximum);
    made_[now] = {a.cookie, a.busy};
  }
  if (onReplaced) onReplaced(a.data, now);
}

int Connector::Service(ENetEvent* event, uint32_t timeoutMs) {
  const uint32_t time = enet_time_get();
  for (size_t i = 0; i < again_.size();) {
    if (static_cast<int32_t>(time - again_[i].at) >= 0) {
      Again a = again_[i];
      again_.erase(again_.begin() + static_cast<std::ptrdiff_t>(i));
      Retry(a);
    } else {
      ++i;
    }
  }
  ServiceContext context;
  context.self = this;
  host_->intercept = &Intercept;
  const int r = enet_host_service(host_, &context.event, timeoutMs);
  host_->intercept = nullptr;
  *event = context.event;
  // A connection made or ended needs nothing more of its attempts.
  if (r > 0 && (event->type == ENET_EVENT_TYPE_CONNECT || event->type == ENET_EVENT_TYPE_DISCONNECT))
    made_.erase(event->peer);
  for (size_t i = 0; i < again_.size();) {
    Again& a = again_[i];
    if (a.waiting) {
      ++i;
    } else if (a.at == 0) {
      Again now = a;
      again_.erase(again_.begin() + static_cast<std::ptrdiff_t>(i));
      Retry(now);
    } else {
      // A busy server's answer: ENet's resends of this attempt would only be refused again.
      enet_peer_reset(a.peer);
      a.waiting = true;
      ++i;
    }
  }
  return r;
}

}  // namespace zt::platform::handshake
