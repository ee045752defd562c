// Where the economy reads network time: by default the platform's SNTP client over the
// build's time servers, polled each frame so answers arrive on the main thread. Tests and
// tools put another source in the runtime with SetNetworkTimeSource.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zt::engine {
class Runtime;
}

namespace zt::economy {

class NetworkTimeSource {
 public:
  // Seconds since 1900-01-01 00:00 UTC, or 0 when no server answered.
  using Callback = std::function<void(int64_t secondsSince1900)>;
  virtual ~NetworkTimeSource() = default;
  // `done` runs once, on the main thread, possibly before this returns.
  virtual void GetCurrentTime(Callback done) = 0;
};

// The runtime's source; the SNTP one over BuildSettings::timeServers is made on first use.
NetworkTimeSource& NetworkTimeOf(engine::Runtime& runtime);
void SetNetworkTimeSource(engine::Runtime& runtime, std::shared_ptr<NetworkTimeSource> source);

// A source that answers at once with a time a test sets (0 for a failed query).
class FixedNetworkTime final : public NetworkTimeSource {
 public:
  explicit FixedNetworkTime(int64_t secondsSince1900 = 0) : now_(secondsSince1900) {}
  void GetCurrentTime(Callback done) override {
    ++queries_;
    done(now_);
  }
  void Set(int64_t secondsSince1900) { now_ = secondsSince1900; }
  void Advance(int64_t seconds) { now_ += seconds; }
  int64_t now() const { return now_; }
  int queries() const { return queries_; }

 private:
  int64_t now_;
  int queries_ = 0;
};

}  // namespace zt::economy
