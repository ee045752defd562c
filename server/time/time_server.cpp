/*
 * Answers SNTP requests over UDP from one serving thread, using the system clock plus an
 * adjustable offset. Start binds the socket and launches Serve, which waits for a datagram, stamps
 * its arrival, checks that it is a client request, asks Allow whether the sender may have an
 * answer, and only then sends the reply. The offset, answer count and stop flag are atomics
 * because other threads may touch them meanwhile; the buckets have no lock, so Allow must not be
 * called from elsewhere during serving.
 */
#include "server/time/time_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <sodium.h>

#include "engine/log.h"
#include "platform/sntp_packet.h"

namespace zt::server {
namespace {

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string AddressText(const sockaddr_storage& from) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (from.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text);
  else if (from.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, text, sizeof text);
  return text;
}

// The raw address bytes of a sender: what its buckets are chosen by.
size_t AddressBytes(const sockaddr_storage& from, const uint8_t*& bytes) {
  // The pointer handed back reaches into `from`, so it is good only while that storage lives. A
  // family other than IPv6 is read as IPv4.
  if (from.ss_family == AF_INET6) {
    bytes = reinterpret_cast<const sockaddr_in6&>(from).sin6_addr.s6_addr;
    return 16;
  }
  bytes = reinterpret_cast<const uint8_t*>(&reinterpret_cast<const sockaddr_in&>(from).sin_addr.s_addr);
  return 4;
}

// Rounds up to a power of two so that Allow can use size minus one as a bit mask: 1,000 gives
// 1,024, and 65,536 stays. The smallest result is 2, enough for two different buckets, and growth
// stops at 2^24.
size_t PowerOfTwoAtLeast(size_t n) {
  size_t p = 2;
  while (p < n && p < (size_t{1} << 24)) p <<= 1;
  return p;
}

}  // namespace

TimeServer::TimeServer(engine::Log& log, TimeServerOptions options)
    : log_(log), options_(std::move(options)), offsetSeconds_(options_.offsetSeconds) {
  if (options_.hashKey) {
    hashKey_ = *options_.hashKey;
  } else {
    // randombytes_buf starts libsodium by itself when needed.
    randombytes_buf(hashKey_.data(), hashKey_.size());
  }
  started_ = MonotonicSeconds();
  buckets_.assign(PowerOfTwoAtLeast(options_.buckets), Bucket{static_cast<float>(options_.burst), 0});
}

TimeServer::~TimeServer() { Stop(); }

bool TimeServer::Start() {
  const std::string where = options_.host + ":" + std::to_string(options_.port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(options_.host.c_str(), std::to_string(options_.port).c_str(), &hints, &found) != 0 || !found) {
    log_.Error("time: cannot resolve " + where);
    return false;
  }
  fd_ = socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const bool bound = fd_ >= 0 && bind(fd_, found->ai_addr, found->ai_addrlen) == 0;
  freeaddrinfo(found);
  if (!bound) {
    log_.Error("time: cannot bind " + where + ": " + std::strerror(errno));
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return false;
  }
  // Room for a burst of a flood, so honest requests are not lost before they are read.
  const int buffer = 1 << 20;
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  // With port 0 the system picks the port, so the real one is read back here.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
  boundPort_ = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                                 : reinterpret_cast<sockaddr_in&>(local).sin_port);
  log_.Info("time: SNTP with offset " + std::to_string(offsetSeconds_.load()) + " s, listening on " +
            options_.host + ":" + std::to_string(boundPort_));
  stopping_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void TimeServer::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  // Serve uses fd_ until it returns, so the join must come before the close.
  thread_.join();
  close(fd_);
  fd_ = -1;
}

bool TimeServer::Allow(const uint8_t* address, size_t length, double nowSeconds) {
  static_assert(crypto_shorthash_KEYBYTES == 16 && crypto_shorthash_BYTES == 8);
  uint8_t digest[crypto_shorthash_BYTES];
  crypto_shorthash(digest, address, length, hashKey_.data());
  uint64_t h = 0;
  for (uint8_t b : digest) h = (h << 8) | b;
  const size_t mask = buckets_.size() - 1;
  Bucket* mine[2] = {&buckets_[h & mask], &buckets_[(h >> 32) & mask]};
  // When both halves of the hash pick one bucket, its neighbour serves as the second, wrapping
  // from the last to 0.
  if (mine[0] == mine[1]) mine[1] = &buckets_[((h >> 32) + 1) & mask];
  const float now = static_cast<float>(nowSeconds - started_);
  bool allowed = false;
  for (Bucket* b : mine) {
    // Refill is worked out on demand from the time since the last visit. With the defaults, half a
    // second earns 4 tokens, up to 16 held; a lone source sending 17 requests at one instant has
    // the last refused.
    const float refill = std::max(0.0f, now - b->updated) * static_cast<float>(options_.perSecond);
    b->tokens = std::min(static_cast<float>(options_.burst), b->tokens + refill);
    b->updated = now;
    allowed = allowed || b->tokens >= 1;
  }
  if (!allowed) return false;
  // Each bucket that can pay does: a source's own rate drains both of its buckets.
  for (Bucket* b : mine)
    if (b->tokens >= 1) b->tokens -= 1;
  return true;
}

void TimeServer::Serve() {
  using namespace std::chrono;
  const auto networkNow = [this] {
    const int64_t unixMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return platform::NtpTimestampFromMilliseconds(unixMs + (platform::kNtpToUnixSeconds + offsetSeconds_) * 1000);
  };
  while (!stopping_) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms limit makes an idle thread look at stopping_ again; a failed poll takes the same
    // way round.
    if (poll(&p, 1, 50) <= 0) continue;
    uint8_t buffer[platform::kSntpPacketSize + 16];
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC makes n the datagram's full length even when it is longer than the buffer, so the
    // parser and the log get the size that was sent.
    const ssize_t n =
        recvfrom(fd_, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) continue;
    // Taken before parsing and limiting, so that their time is not hidden from the client; the
    // reply's second stamp is read when it is built.
    const platform::NtpTimestamp received = networkNow();
    const std::string address = AddressText(from);
    if (!platform::ParseSntpRequest(buffer, static_cast<size_t>(n))) {
      log_.Debug("time: ignored " + std::to_string(n) + " bytes from " + address + ": not an SNTP client request");
      continue;
    }
    const uint8_t* raw = nullptr;
    const size_t rawLength = AddressBytes(from, raw);
    if (!Allow(raw, rawLength, MonotonicSeconds())) {
      log_.Debug("time: " + address + " asks too often, not answered");
      continue;
    }
    const platform::SntpPacket reply = platform::MakeSntpReply(buffer, received, networkNow());
    if (sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength) ==
        static_cast<ssize_t>(reply.size()))
      ++answered_;
  }
}

}  // namespace zt::server
