/*
 * Passes a link from a newly started process to the game already running, over a Unix stream
 * socket. Listen claims the path, clearing a stale socket file but yielding to a live listener.
 * Poll then accepts waiting connections and reads them without blocking, collecting whole lines
 * and answering ok or refused. SendLinkToRunningGame is the other end: it sends one line and waits
 * for that answer until its timeout. A connection carries at most one link and is closed once
 * answered.
 */
#include "platform/link_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "engine/log.h"

namespace zt::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A peer has this long to send its line; a stalled one cannot hold a slot for ever.
constexpr auto kPeerTime = std::chrono::seconds(2);
// Limits the connections being read and also serves as the listen backlog.
constexpr size_t kMaxPeers = 8;
constexpr std::string_view kOk = "ok\n";
constexpr std::string_view kRefused = "refused\n";

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool Address(const std::filesystem::path& path, sockaddr_un& addr, std::string& error) {
  const std::string text = path.string();
  addr = {};
  addr.sun_family = AF_UNIX;
  // The path needs room for its terminating zero, so a length equal to the array is already too
  // long; the copy below includes that zero.
  if (text.size() >= sizeof addr.sun_path) {
    error = "the socket path " + text + " is longer than " + std::to_string(sizeof addr.sun_path - 1) + " bytes";
    return false;
  }
  std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
  return true;
}

int Socket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// 0 when connected, else the errno of the attempt.
int ConnectTo(int fd, const sockaddr_un& addr) {
  // errno is returned at once because the callers close the descriptor before they look at the
  // result.
  return connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
}

// Asks the kernel who is at the other end, so the answer does not depend on anything the peer
// sends.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
    // game. MSG_DONTWAIT keeps a peer that does not read from stalling the frame; what does not
    // fit is dropped.
    const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::filesystem::path LinkSocketPath(const std::filesystem::path& profileDir) { return profileDir / kLinkSocketName; }

std::unique_ptr<LinkSocketServer> LinkSocketServer::Listen(const std::filesystem::path& path, engine::Log& log,
                                                           std::string& error) {
  sockaddr_un addr;
  if (!Address(path, addr, error)) return nullptr;
  struct stat st{};
  // lstat looks at the entry itself, so a symbolic link fails the socket test below instead of
  // being followed.
  if (lstat(addr.sun_path, &st) == 0) {
    // Only a socket of this user is ours to replace; anything else stays untouched.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
      error = path.string() + " exists and is not this user's link socket";
      return nullptr;
    }
    const int probe = Socket();
    // Connecting tells a live listener from a leftover file: success means another game owns the
    // path, and ECONNREFUSED means nobody listens and the file can go. Other results leave it in
    // place.
    const int result = probe < 0 ? errno : ConnectTo(probe, addr);
    if (probe >= 0) close(probe);
    if (result == 0) {
      error = "another game listens on " + path.string();
      return nullptr;
    }
    if (result != ECONNREFUSED) {
      error = "cannot probe " + path.string() + ": " + std::strerror(result);
      return nullptr;
    }
    // bind fails on an existing path, so the leftover must be removed first.
    unlink(addr.sun_path);
  }
  const int fd = Socket();
  if (fd < 0) {
    error = Errno("socket");
    return nullptr;
  }
  // The socket file takes its mode from the umask at bind: no moment in which others may connect.
  const mode_t old = umask(0177);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  // The umask belongs to the whole process, so it is put back straight after bind. Masking 0777
  // with 0177 leaves 0600.
  umask(old);
  if (bound != 0 || chmod(addr.sun_path, 0600) != 0 || listen(fd, static_cast<int>(kMaxPeers)) != 0 ||
      fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
    // The message is built before unlink and close, which could overwrite errno. The file is
    // removed only if this call's bind made it.
    error = Errno("link socket");
    if (bound == 0) unlink(addr.sun_path);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<LinkSocketServer>(new LinkSocketServer(fd, path, log));
}

LinkSocketServer::LinkSocketServer(int fd, std::filesystem::path path, engine::Log& log)
    : fd_(fd), path_(std::move(path)), log_(log) {
  log_.Info("links: listening on " + path_.string());
}

LinkSocketServer::~LinkSocketServer() {
  for (Peer& p : peers_) close(p.fd);
  close(fd_);
  unlink(path_.c_str());
}

void LinkSocketServer::Accept() {
  for (;;) {
    const int peer = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // The listening socket is non-blocking, so an empty backlog ends the loop here, as does any
    // other accept error.
    if (peer < 0) return;
    if (!SameUser(peer)) {
      log_.Warning("links: a connection from another user was refused");
      close(peer);
      continue;
    }
    if (peers_.size() >= kMaxPeers) {
      log_.Warning("links: too many connections at once; one was refused");
      WriteAll(peer, kRefused);
      close(peer);
      continue;
    }
    // The deadline is fixed at acceptance; bytes that trickle in do not extend it.
    peers_.push_back({peer, {}, Clock::now() + kPeerTime});
  }
}

void LinkSocketServer::Finish(Peer& peer, std::string_view answer) {
  WriteAll(peer.fd, answer);
  close(peer.fd);
  // Marks the descriptor as closed; Poll drops the entry as soon as Read returns false.
  peer.fd = -1;
}

// Returns true while the peer should be kept for a later Poll, and false once it has been answered
// and closed. A partial line waits in peer.line between calls. The two breaks lead to the refusal
// for length at the end.
bool LinkSocketServer::Read(Peer& peer, std::vector<std::string>& links) {
  char buffer[1024];
  for (;;) {
    const ssize_t n = recv(peer.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      peer.line.append(buffer, static_cast<size_t>(n));
      const size_t newline = peer.line.find('\n');
      if (newline != std::string::npos) {
        // The newline itself is not counted, so a link of exactly kMaxLinkLineBytes passes. Bytes
        // after the newline are discarded.
        if (newline > kMaxLinkLineBytes) break;
        links.push_back(peer.line.substr(0, newline));
        Finish(peer, kOk);
        return false;
      }
      // Bounds the memory of a line that never ends: at most one buffer beyond the limit is held.
      if (peer.line.size() > kMaxLinkLineBytes) break;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Clock::now() < peer.deadline) return true;
      log_.Warning("links: a connection sent no link in time");
      Finish(peer, kRefused);
      return false;
    }
    // Closed (or failed) before a whole line: nothing to hand on.
    log_.Warning("links: a connection closed before sending a whole link");
    Finish(peer, kRefused);
    return false;
  }
  log_.Warning("links: a link longer than " + std::to_string(kMaxLinkLineBytes) + " bytes was refused");
  Finish(peer, kRefused);
  return false;
}

std::vector<std::string> LinkSocketServer::Poll() {
  std::vector<std::string> links;
  // Accepting first lets a link that was sent along with its connection be returned by this same
  // call.
  Accept();
  std::erase_if(peers_, [&](Peer& p) { return !Read(p, links); });
  return links;
}

HandOff SendLinkToRunningGame(const std::filesystem::path& path, std::string_view link, std::string& error,
                              std::chrono::milliseconds timeout) {
  sockaddr_un addr;
  if (!Address(path, addr, error)) return HandOff::Failed;
  const int fd = Socket();
  if (fd < 0) {
    error = Errno("socket");
    return HandOff::Failed;
  }
  const int result = ConnectTo(fd, addr);
  // No socket file, or one nobody listens on, means no game is running. That is a separate result,
  // and error stays unset.
  if (result == ENOENT || result == ECONNREFUSED) {
    close(fd);
    return HandOff::NoListener;
  }
  if (result != 0) {
    error = "cannot reach the game: " + std::string(std::strerror(result));
    close(fd);
    return HandOff::Failed;
  }
  std::string line(link);
  // The newline marks the end for the server, so the link must not contain one itself.
  line += '\n';
  const auto give_up = Clock::now() + timeout;
  std::string_view rest = line;
  std::string answer;
  while (answer.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
    if (left <= 0) break;
    // POLLOUT is asked for only while bytes remain; an idle socket is nearly always writable, and
    // the wait for the answer would become a busy loop.
    pollfd p{fd, static_cast<short>(POLLIN | (rest.empty() ? 0 : POLLOUT)), 0};
    // A timeout or an interrupted wait goes back to the deadline check, which decides whether to
    // stop.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    if (!rest.empty() && (p.revents & POLLOUT)) {
      const ssize_t n = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n > 0) rest.remove_prefix(static_cast<size_t>(n));
    }
    // Read even while sending, since the server may refuse an overlong line before all of it has
    // gone out.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[64];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  if (answer == kOk) return HandOff::Delivered;
  error = answer.empty() ? "the game did not answer" : "the game refused the link";
  return HandOff::Failed;
}

}  // namespace zt::platform
