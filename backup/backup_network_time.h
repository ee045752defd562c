// The network time the backup waits for: the runtime's network-time client (made from the
// build's time servers on first use and polled once a frame), so an answer reaches the
// caller on the main thread. 0 stands for "no server answered".
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/singleton.h"

namespace zt::backup {

class NetworkTimePump final : public engine::SingletonComponent<NetworkTimePump> {
 public:
  static constexpr std::string_view kInstanceObjectName = "NetworkTimePump";
  void Update() override;
};

// Asks for the time; `done` runs in a later frame with seconds since 1900, or 0. It does not
// run when `owner` is gone by then.
void AskNetworkTime(engine::Component& owner, std::function<void(int64_t secondsSince1900)> done);

}  // namespace zt::backup
