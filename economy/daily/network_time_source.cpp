/*
 * Keeps one network time source in the runtime's services, creating the SNTP one on first request
 * unless another is already registered. A pump component polls that client each frame to bring its
 * answers in.
 */
#include "economy/daily/network_time_source.h"

#include <utility>

#include "core/config/build_settings.h"
#include "engine/runtime.h"
#include "engine/singleton.h"
#include "platform/network_time.h"

namespace zt::economy {

namespace {

class SntpNetworkTime final : public NetworkTimeSource {
 public:
  SntpNetworkTime(const core::BuildSettings& settings, engine::Log& log)
      : client_(platform::NetworkTimeOptions{.servers = settings.timeServers}, &log) {}
  void GetCurrentTime(Callback done) override { client_.GetCurrentTime(std::move(done)); }
  void Poll() { client_.Poll(); }

 private:
  platform::NetworkTimeClient client_;
};

// Delivers the SNTP answers once a frame.
class NetworkTimePump final : public engine::SingletonComponent<NetworkTimePump> {
 public:
  static constexpr std::string_view kInstanceObjectName = "NetworkTimePump";
  void Update() override {
    // The source is looked up again each frame, so a replaced one is noticed; one of another type,
    // or none, casts to null and is skipped.
    if (auto* sntp = dynamic_cast<SntpNetworkTime*>(runtime().services().Get<NetworkTimeSource>())) sntp->Poll();
  }
};

}  // namespace

NetworkTimeSource& NetworkTimeOf(engine::Runtime& runtime) {
  if (auto* source = runtime.services().Get<NetworkTimeSource>()) return *source;
  auto sntp = std::make_shared<SntpNetworkTime>(core::BuildSettingsOf(runtime), runtime.log());
  // The pump starts only on this path, because a source set from outside is not one it would poll.
  NetworkTimePump::Instance(runtime);
  return runtime.services().Set<NetworkTimeSource>(std::move(sntp));
}

void SetNetworkTimeSource(engine::Runtime& runtime, std::shared_ptr<NetworkTimeSource> source) {
  runtime.services().Set<NetworkTimeSource>(std::move(source));
}

}  // namespace zt::economy
