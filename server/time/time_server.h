// The local stand-in for the public time servers: answers SNTP client requests on UDP from
// the machine's clock plus an offset that tests set and move while it runs, so network time
// can pass 12 hours in a test without touching the machine's clock.
//
// The rate limit keeps no table of addresses: a spoofer can name any number of sources, and a
// table that fills (or is swept) hands the honest clients' places to them. Each address
// instead maps through a keyed hash (a random key a run, so senders cannot aim at another's
// buckets) to two of a fixed array of token buckets; a request is answered while either has a
// token. Memory is fixed whatever the flood, a spoofed source only drains the buckets it lands
// in, and an honest client is refused only when both of its buckets are shared with sources
// over the rate (with 4,200 such sources over 65,536 buckets: about 0.4% of clients).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  // The buckets addresses share: a power of two.
  size_t buckets = size_t{1} << 16;
  // The hash key; none: random. Tests fix it to make the buckets an address lands in known.
  std::optional<std::array<uint8_t, 16>> hashKey{};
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
  // The rate limit's memory, fixed at start whatever is sent.
  size_t limiterBytes() const { return buckets_.size() * sizeof(Bucket); }

  // Whether a request from `address` (its raw bytes) is answered at `nowSeconds`.
  bool Allow(const uint8_t* address, size_t length, double nowSeconds);

 private:
  struct Bucket {
    float tokens = 0;
    float updated = 0;  // seconds since the server started
  };
  void Serve();

  engine::Log& log_;
  TimeServerOptions options_;
  int fd_ = -1;
  uint16_t boundPort_ = 0;
  std::atomic<int64_t> offsetSeconds_;
  std::atomic<uint64_t> answered_{0};
  std::atomic<bool> stopping_{false};
  std::array<uint8_t, 16> hashKey_{};
  double started_ = 0;
  std::vector<Bucket> buckets_;  // the serving thread's alone
  std::thread thread_;
};

}  // namespace zt::server
