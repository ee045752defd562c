// The local door through which `ziptumble --open-url URL` hands a link to the game already
// running on the same profile: a unix stream socket "links.sock" in the profile directory,
// made 0600 and accepting only peers of this user. One line per connection (the link and a
// newline), answered "ok" or "refused". The game polls it on its main thread, never blocking.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zt::engine {
class Log;
}

namespace zt::platform {

inline constexpr std::string_view kLinkSocketName = "links.sock";
inline constexpr size_t kMaxLinkLineBytes = 4096;

std::filesystem::path LinkSocketPath(const std::filesystem::path& profileDir);

class LinkSocketServer {
 public:
  // nullptr with `error` set when another game listens there already, when something that
  // is not a socket sits at `path`, or when no socket can be made. A socket file left by a
  // game that died is replaced.
  static std::unique_ptr<LinkSocketServer> Listen(const std::filesystem::path& path, engine::Log& log,
                                                  std::string& error);
  ~LinkSocketServer();  // closes and removes the socket file
  LinkSocketServer(const LinkSocketServer&) = delete;
  LinkSocketServer& operator=(const LinkSocketServer&) = delete;

  // Accepts and reads what has arrived; the links completed since the last poll.
  std::vector<std::string> Poll();

 private:
  struct Peer {
    int fd;
    std::string line;
    std::chrono::steady_clock::time_point deadline;
  };
  LinkSocketServer(int fd, std::filesystem::path path, engine::Log& log);
  void Accept();
  // False when the peer is done (answered or dropped) and its socket closed.
  bool Read(Peer& peer, std::vector<std::string>& links);
  void Finish(Peer& peer, std::string_view answer);

  int fd_;
  std::filesystem::path path_;
  engine::Log& log_;
  std::vector<Peer> peers_;
};

enum class HandOff {
  Delivered,   // the running game took the link
  NoListener,  // no game runs on this profile: start one with the link
  Failed,      // a game listens but refused or did not answer (see `error`)
};

// Blocks up to `timeout` for the game's answer.
HandOff SendLinkToRunningGame(const std::filesystem::path& path, std::string_view link, std::string& error,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

}  // namespace zt::platform
