/*
 * Makes and checks connect cookies without storing any: Valid recomputes the hash from the
 * address, the port and the window number, so it must divide time exactly as For does.
 */
#include "server/rooms/connect_cookie.h"

#include <sodium.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zt::server {

ConnectCookies::ConnectCookies() {
  static_assert(sizeof key_ == crypto_shorthash_KEYBYTES);
  if (sodium_init() < 0) std::abort();  // no random key, no cookies: nothing can be served safely
  randombytes_buf(key_.data(), key_.size());
}

uint32_t ConnectCookies::Hash(uint32_t host, uint16_t port, int64_t window) const {
  uint8_t in[14];
  std::memcpy(in, &host, 4);
  std::memcpy(in + 4, &port, 2);
  std::memcpy(in + 6, &window, 8);
  uint8_t out[crypto_shorthash_BYTES];
  crypto_shorthash(out, in, sizeof in, key_.data());
  uint32_t cookie = 0;
  std::memcpy(&cookie, out, sizeof cookie);
  return cookie;
}

uint32_t ConnectCookies::For(uint32_t host, uint16_t port, double now) const {
  return Hash(host, port, static_cast<int64_t>(std::floor(now / kWindowSeconds)));
}

bool ConnectCookies::Valid(uint32_t host, uint16_t port, uint32_t cookie, double now) const {
  const auto window = static_cast<int64_t>(std::floor(now / kWindowSeconds));
  // With 8-second windows, a cookie made at 15 s (window 1) passes until just before 24 s, when
  // window 3 begins and only 3 and 2 are tried.
  return cookie == Hash(host, port, window) || cookie == Hash(host, port, window - 1);
}

}  // namespace zt::server
