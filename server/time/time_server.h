// The local stand-in for the public time servers: answers SNTP client requests on UDP from
// the machine's clock plus an offset that tests set and move while it runs, so network time
// can pass 12 hours in a test without touching the machine's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>

namespace zt::engine {
class Log;
}

namespace zt::server {

inline constexpr uint16_t kDefaultTimePort = 1123;

struct TimeServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = kDefaultTimePort;  // 0: a free port, see TimeServer::port()
  int64_t offsetSeconds = 0;         // added to the machine's clock
  // Answers per address: a burst, refilled at a steady rate; more are dropped unanswered.
  double burst = 16;
  double perSecond = 8;
};

class TimeServer {
 public:
  TimeServer(engine::Log& log, TimeServerOptions options);
  ~TimeServer();
  TimeServer(const TimeServer&) = delete;
  TimeServer& operator=(const TimeServer&) = delete;

  // Binds and starts answering on a thread; false (after a log line) when it cannot bind.
  bool Start();
  void Stop();
  uint16_t port() const { return boundPort_; }

  // Takes effect from the next request.
  void SetOffsetSeconds(int64_t seconds) { offsetSeconds_ = seconds; }
  int64_t offsetSeconds() const { return offsetSeconds_; }
  uint64_t answered() const { return answered_; }

 private:
  struct Bucket {
    double tokens = 0;
    double updated = 0;
  };
  void Serve();
  bool Allow(const std::string& address, double nowSeconds);

  engine::Log& log_;
  TimeServerOptions options_;
  int fd_ = -1;
  uint16_t boundPort_ = 0;
  std::atomic<int64_t> offsetSeconds_;
  std::atomic<uint64_t> answered_{0};
  std::atomic<bool> stopping_{false};
  std::unordered_map<std::string, Bucket> buckets_;  // the serving thread's alone
  std::thread thread_;
};

}  // namespace zt::server
