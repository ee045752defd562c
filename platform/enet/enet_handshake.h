// What the room server and its clients add to ENet's handshake. Before ENet keeps anything
// for a connect, the server answers it with a cookie (a keyed hash of the source's address,
// port and a coarse time) unless the connect's data already carries a valid one; the client
// connects again with it. A source that cannot receive at its address never gets one, so
// spoofed connects cost the server a hash and a short datagram, never a peer slot.
//
// The server's notices are datagrams ENet itself ignores (no peer, no valid command), read
// through ENet's intercept hook on both sides:
//   0x0F 0xFF 'Z' 'T' kind 0x00 connectId(u32) value(u32)      14 bytes
// `value` is big-endian; `connectId` is echoed in the byte order the connect carried it, as
// ENet writes it unconverted.
// kind 'C': `value` is the cookie for the connect with `connectId`. kind 'B': the server
// cannot take the connection now; `value` is how many milliseconds to wait at least.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace zt::platform::handshake {

// ENet's connect command, as read from the raw first datagram of a connection.
struct Connect {
  uint32_t connectId = 0;
  uint32_t data = 0;  // what the client passed to enet_host_connect: the cookie
};

// Whether a datagram is addressed to no peer, as only a connect (or our notices) are.
bool IsPeerless(std::span<const uint8_t> datagram);
// The connect command of a peerless datagram whose first command is a well-formed connect.
std::optional<Connect> ReadConnect(std::span<const uint8_t> datagram);

enum class NoticeKind : uint8_t { Cookie = 'C', Busy = 'B' };
struct Notice {
  NoticeKind kind = NoticeKind::Cookie;
  uint32_t connectId = 0;
  uint32_t value = 0;
};
inline constexpr size_t kNoticeBytes = 14;
std::array<uint8_t, kNoticeBytes> WriteNotice(const Notice& notice);
std::optional<Notice> ReadNotice(std::span<const uint8_t> datagram);

// The client's side, for an ENet host's outgoing connections: services the host like
// enet_host_service and answers the server's notices by connecting again, with the cookie at
// once or after a busy server's wait (spread so that a crowd does not come back together).
// A new attempt takes a new ENet peer, which keeps the old one's data and timeouts.
class Connector {
 public:
  Connector(_ENetHost* host, size_t channels);
  ~Connector();
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  // As enet_host_service; a connect answered by a notice is retried inside.
  int Service(_ENetEvent* event, uint32_t timeoutMs);
  // Told when a connection's attempt is replaced by the next one: the connection is known by
  // the data of its peer, which the new peer keeps (the old peer may be another's by then).
  std::function<void(void* data, _ENetPeer* now)> onReplaced;
  // Cookies echoed and attempts made after a busy notice, for tests and logs.
  int cookiesEchoed() const { return cookiesEchoed_; }
  int busyRetries() const { return busyRetries_; }
  // Attempts after busy notices, per connection, at most; past them ENet's own resends run
  // on to its timeout, which fails the connect.
  static constexpr int kMaxBusyRetries = 12;

 private:
  // A connection told to come again: what the next attempt needs of the last one.
  struct Again {
    _ENetPeer* peer = nullptr;
    uint32_t host = 0;
    uint16_t port = 0;
    uint32_t cookie = 0;
    uint32_t at = 0;  // ENet time of the next attempt; 0: at once
    int busy = 0;     // busy notices so far
    void* data = nullptr;
    uint32_t timeoutLimit = 0, timeoutMinimum = 0, timeoutMaximum = 0;
    bool waiting = false;  // the old attempt is reset and the next one not yet made
  };

  static int Intercept(_ENetHost* host, _ENetEvent* event);
  void Heard(_ENetPeer* peer, const Notice& notice);
  void Retry(Again& again);

  _ENetHost* host_;
  size_t channels_;
  std::vector<Again> again_;
  // What an attempt was made with, by its peer: the cookie and the busy notices before it.
  struct Made {
    uint32_t cookie = 0;
    int busy = 0;
  };
  std::map<_ENetPeer*, Made> made_;
  uint32_t seed_;
  int busyRetries_ = 0;
  int cookiesEchoed_ = 0;
};

}  // namespace zt::platform::handshake
