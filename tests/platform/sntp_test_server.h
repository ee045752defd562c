// Loopback UDP for the time tests: a socket on a port the kernel picks, a port nobody
// listens on, and a fake time server that answers each request with what a script makes of it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sntp_packet.h"

namespace zt::test {

struct Datagram {
  std::vector<uint8_t> bytes;
  uint16_t fromPort = 0;
};

class UdpTestSocket {
 public:
  // On 127.0.0.1, or another loopback address such as 0x7f000002 (127.0.0.2).
  explicit UdpTestSocket(uint32_t hostOrderAddress = INADDR_LOOPBACK) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(0);
    a.sin_addr.s_addr = htonl(hostOrderAddress);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~UdpTestSocket() { close(fd_); }
  UdpTestSocket(const UdpTestSocket&) = delete;
  UdpTestSocket& operator=(const UdpTestSocket&) = delete;

  uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
    const sockaddr_in a = Loopback(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }
  // The next datagram within `timeoutMs`, else nothing.
  std::optional<Datagram> Receive(int timeoutMs) const {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    Datagram d;
    d.bytes.resize(2048);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    d.bytes.resize(static_cast<size_t>(n));
    d.fromPort = ntohs(from.sin_port);
    return d;
  }

  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A loopback port that was free a moment ago: a datagram to it is refused.
inline std::string ClosedUdpAddress() {
  const UdpTestSocket s;
  return s.address();
}

inline std::vector<uint8_t> Bytes(const platform::SntpPacket& p) { return {p.begin(), p.end()}; }

// A server reply to `request` carrying `millisecondsSince1900` as its time.
inline platform::SntpPacket ReplyAt(const std::vector<uint8_t>& request, int64_t millisecondsSince1900) {
  const platform::NtpTimestamp t = platform::NtpTimestampFromMilliseconds(millisecondsSince1900);
  return platform::MakeSntpReply(request.data(), t, t);
}

class ScriptedTimeServer {
 public:
  struct Reply {
    std::vector<uint8_t> bytes;
    bool fromOtherPort = false;  // sent from a second socket, as a stranger would
    int delayMs = 0;             // waited before this reply
  };
  using Script = std::function<std::vector<Reply>(const std::vector<uint8_t>& request)>;

  explicit ScriptedTimeServer(Script script) : script_(std::move(script)), thread_([this] { Serve(); }) {}
  ~ScriptedTimeServer() {
    stopping_ = true;
    thread_.join();
  }
  std::string address() const { return socket_.address(); }
  int requests() const { return requests_; }

 private:
  void Serve() {
    while (!stopping_) {
      const std::optional<Datagram> request = socket_.Receive(20);
      if (!request) continue;
      ++requests_;
      for (const Reply& r : script_(request->bytes)) {
        if (r.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        (r.fromOtherPort ? stranger_ : socket_).SendTo(request->fromPort, r.bytes);
      }
    }
  }
  UdpTestSocket socket_;
  UdpTestSocket stranger_;
  Script script_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace zt::test
