// A client that writes exactly the bytes a test gives it, the way a hostile or broken peer
// would: partial heads, trickled bodies, pipelined requests, framing no library would send.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zt::test {

class RawConnection {
 public:
  explicit RawConnection(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }

  bool connected() const { return fd_ >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
      const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
  }
  // What arrives until the server closes, `max` bytes, or `seconds` pass.
  std::string Receive(double seconds, size_t max = 1 << 20) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (fd_ >= 0 && out.size() < max) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char chunk[8192];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) {
        closedByPeer_ = true;
        break;
      }
      out.append(chunk, static_cast<size_t>(n));
    }
    return out;
  }
  // Waits up to `seconds` for the server to close; true when it did.
  bool ClosedWithin(double seconds) {
    Receive(seconds);
    return closedByPeer_;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool closedByPeer_ = false;
};

// The status code of each "HTTP/1.x NNN" line in `text`, in order (100 Continue included).
inline std::vector<int> Statuses(std::string_view text) {
  std::vector<int> out;
  for (size_t at = text.find("HTTP/1."); at != std::string_view::npos; at = text.find("HTTP/1.", at + 1)) {
    if (at + 12 > text.size() || text[at + 8] != ' ') continue;
    out.push_back(std::stoi(std::string(text.substr(at + 9, 3))));
  }
  return out;
}

inline int FirstStatus(std::string_view text) {
  const std::vector<int> all = Statuses(text);
  return all.empty() ? 0 : all.front();
}

}  // namespace zt::test
