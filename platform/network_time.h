// Network time for the game's rewards and backups: SNTP queries to the build's time servers,
// one after another, on a worker thread. Answers wait in a queue until the main thread's
// Poll() delivers them, so the game's one thread never waits on the network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sntp_packet.h"

namespace zt::engine {
class Log;
}

namespace zt::platform {

// The local stand-in's port, taken when an address names none.
inline constexpr uint16_t kDefaultTimePort = 1123;

struct TimeServerAddress {
  std::string host;
  uint16_t port = kDefaultTimePort;
};

// "HOST" or "HOST:PORT" (port 1 to 65535); "[V6ADDRESS]:PORT" for an IPv6 literal.
std::optional<TimeServerAddress> ParseTimeServer(std::string_view text);

struct TimeQueryResult {
  int64_t milliseconds = -1;  // since 1900-01-01 00:00 UTC; -1 when the server gave no time
  std::vector<std::string> notes;  // why not, and each reply that was ignored
};

// One SNTP exchange with `server`, on the calling thread, for at most `timeoutSeconds`.
// Replies that are malformed, late, from another address or port, or not answering our
// request are ignored; the first good one counts. `cancel` set ends the wait early.
TimeQueryResult QueryTimeServer(const std::string& server, double timeoutSeconds,
                                const std::atomic<bool>* cancel = nullptr);

struct NetworkTimeResult {
  int64_t secondsSince1900 = 0;  // from the first server that answered; 0 when none did
  std::vector<std::string> notes;
};

// The servers in order until one answers.
NetworkTimeResult QueryNetworkTime(const std::vector<std::string>& servers, double timeoutSeconds,
                                   const std::atomic<bool>* cancel = nullptr);

// The seconds since 1900 as Unix seconds, and back.
constexpr int64_t UnixSecondsFromNtp(int64_t secondsSince1900) { return secondsSince1900 - kNtpToUnixSeconds; }
constexpr int64_t NtpSecondsFromUnix(int64_t unixSeconds) { return unixSeconds + kNtpToUnixSeconds; }

struct NetworkTimeOptions {
  std::vector<std::string> servers;  // tried in this order
  double timeoutSeconds = 2.0;       // for each server
};

class NetworkTimeClient {
 public:
  // Seconds since 1900-01-01 00:00 UTC, or 0 when no server answered.
  using Callback = std::function<void(int64_t secondsSince1900)>;

  // `log` (optional) receives a debug line for each failure, on the polling thread.
  explicit NetworkTimeClient(NetworkTimeOptions options, engine::Log* log = nullptr);
  // Ends a query on the wire at once; callbacks not yet delivered never run.
  ~NetworkTimeClient();
  NetworkTimeClient(const NetworkTimeClient&) = delete;
  NetworkTimeClient& operator=(const NetworkTimeClient&) = delete;

  // Queues a query of the servers; `done` runs in a later Poll().
  void GetCurrentTime(Callback done);
  // Runs the callbacks of finished queries in the order asked; returns how many ran.
  size_t Poll();
  // Queries asked whose callbacks have not run yet.
  size_t pending() const;

 private:
  struct Finished {
    NetworkTimeResult result;
    Callback done;
  };
  void Work();

  NetworkTimeOptions options_;
  engine::Log* log_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Callback> queue_;
  std::deque<Finished> finished_;
  size_t inFlight_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace zt::platform
