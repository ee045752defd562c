// A UDP proxy on 127.0.0.1 for end-to-end runs: every datagram is held `delay` in each
// direction, so the link has a real round trip; each client source gets a socket of its own
// towards the server, and Rebind() gives every client a new one mid-run, as a carrier NAT
// that rebinds or a phone that changes networks would.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace zt::e2e {

class UdpProxy {
 public:
  UdpProxy(uint16_t serverPort, std::chrono::milliseconds delay) : delay_(delay) {
    server_.sin_family = AF_INET;
    server_.sin_port = htons(serverPort);
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listen_ = Bound();
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (listen_ >= 0 && getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) == 0) port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~UdpProxy() {
    stop_ = true;
    thread_.join();
    for (auto& [key, fd] : upstream_) close(fd);
    for (int fd : retired_) close(fd);
    if (listen_ >= 0) close(listen_);
  }
  UdpProxy(const UdpProxy&) = delete;
  UdpProxy& operator=(const UdpProxy&) = delete;

  uint16_t port() const { return port_; }
  // From now on every client reaches the server from a new source port.
  void Rebind() { rebind_ = true; }
  uint64_t forwarded() const { return forwarded_; }

 private:
  struct Due {
    std::chrono::steady_clock::time_point at;
    int fd;
    sockaddr_in to;
    std::vector<uint8_t> bytes;
    bool operator>(const Due& o) const { return at > o.at; }
  };
  static uint64_t Key(const sockaddr_in& a) { return uint64_t{a.sin_addr.s_addr} << 16 | a.sin_port; }
  static int Bound() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      return -1;
    }
    int bytes = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return fd;
  }

  void Run() {
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    std::map<int, sockaddr_in> clientOf;  // upstream socket -> the client it serves
    uint8_t buffer[65536];
    while (!stop_) {
      if (rebind_.exchange(false)) {
        // Old sockets stay open (and unread) so their port is not handed out again at once.
        for (auto& [key, fd] : upstream_) {
          retired_.push_back(fd);
          const sockaddr_in client = clientOf[fd];
          clientOf.erase(fd);
          fd = Bound();
          clientOf[fd] = client;
        }
      }
      const auto now = std::chrono::steady_clock::now();
      while (!due.empty() && due.top().at <= now) {
        const Due& d = due.top();
        sendto(d.fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
        ++forwarded_;
        due.pop();
      }
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const auto& [fd, client] : clientOf) fds.push_back({fd, POLLIN, 0});
      int wait = 5;
      if (!due.empty())
        wait = static_cast<int>(std::clamp<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(due.top().at - now).count(), 0, 5));
      if (poll(fds.data(), fds.size(), wait) <= 0) continue;
      const auto at = std::chrono::steady_clock::now() + delay_;
      for (const pollfd& p : fds) {
        if (!(p.revents & POLLIN)) continue;
        for (;;) {
          sockaddr_in from{};
          socklen_t len = sizeof from;
          const ssize_t n = recvfrom(p.fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
          if (n < 0) break;
          if (p.fd == listen_) {
            int& up = upstream_[Key(from)];
            if (up == 0) {
              up = Bound();
              clientOf[up] = from;
            }
            due.push({at, up, server_, std::vector<uint8_t>(buffer, buffer + n)});
          } else {
            due.push({at, listen_, clientOf[p.fd], std::vector<uint8_t>(buffer, buffer + n)});
          }
        }
      }
    }
  }

  std::chrono::milliseconds delay_;
  sockaddr_in server_{};
  int listen_ = -1;
  uint16_t port_ = 0;
  std::map<uint64_t, int> upstream_;  // client source -> socket towards the server
  std::vector<int> retired_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> rebind_{false};
  std::atomic<uint64_t> forwarded_{0};
};

}  // namespace zt::e2e
