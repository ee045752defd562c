// The room server's connect cookies: 32 bits of a keyed hash (SipHash, libsodium's short
// hash) of the source's address and port and a coarse time. A cookie is good for the window
// it was made in and the next one, so one made just before a window ends still works for
// the connect it is echoed in. The key is random per process: restarting the server only
// costs a client one more round trip.
#pragma once

#include <array>
#include <cstdint>

namespace zt::server {

class ConnectCookies {
 public:
  static constexpr double kWindowSeconds = 8.0;

  ConnectCookies();
  uint32_t For(uint32_t host, uint16_t port, double now) const;
  bool Valid(uint32_t host, uint16_t port, uint32_t cookie, double now) const;

 private:
  uint32_t Hash(uint32_t host, uint16_t port, int64_t window) const;
  std::array<uint8_t, 16> key_{};
};

}  // namespace zt::server
