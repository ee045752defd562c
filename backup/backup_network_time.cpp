/*
 * Requests the time through one shared client kept in the runtime's services, while a per-frame
 * component polls that client so that the callbacks can arrive.
 */
#include "backup/backup_network_time.h"

#include <memory>

#include "core/config/build_settings.h"
#include "engine/runtime.h"
#include "platform/network_time.h"

namespace zt::backup {

namespace {

platform::NetworkTimeClient& ClientOf(engine::Runtime& rt) {
  if (auto* client = rt.services().Get<platform::NetworkTimeClient>()) return *client;
  platform::NetworkTimeOptions options;
  options.servers = core::BuildSettingsOf(rt).timeServers;
  return rt.services().Set(std::make_shared<platform::NetworkTimeClient>(options, &rt.log()));
}

}  // namespace

void NetworkTimePump::Update() {
  if (auto* client = runtime().services().Get<platform::NetworkTimeClient>()) client->Poll();
}

void AskNetworkTime(engine::Component& owner, std::function<void(int64_t)> done) {
  engine::Runtime& rt = owner.runtime();
  // Called for its effect alone: without the pump nothing here polls the client, and the answer
  // would not arrive.
  NetworkTimePump::Instance(rt);
  // The answer comes frames later: it is only delivered while the asking object lives.
  std::weak_ptr<engine::GameObject> alive = owner.gameObject().shared_from_this();
  ClientOf(rt).GetCurrentTime([alive, done = std::move(done)](int64_t seconds) {
    // An object can be marked destroyed while something still holds it, so both checks are needed.
    if (auto go = alive.lock(); go && !go->destroyed()) done(seconds);
  });
}

}  // namespace zt::backup
