/*
 * Carries links from the profile's socket to the runtime's deep-link plugin. StartLinkSocket hands
 * the listening server to the pump, and the pump's Update delivers whatever Poll returns.
 */
#include "title/links/link_inbox.h"

#include "engine/runtime.h"

namespace zt::title {

platform::DeepLinks& DeepLinksOf(engine::Runtime& runtime) {
  if (auto* links = runtime.services().Get<platform::DeepLinks>()) return *links;
  return runtime.services().Set(std::make_shared<platform::DeepLinks>());
}

void LinkSocketPump::Update() {
  if (!server) return;
  for (std::string& link : server->Poll()) DeepLinksOf(runtime()).Deliver(std::move(link));
}

bool StartLinkSocket(engine::Runtime& runtime, const std::filesystem::path& profileDir, std::string& error) {
  auto server = platform::LinkSocketServer::Listen(platform::LinkSocketPath(profileDir), runtime.log(), error);
  if (!server) return false;
  // Reached only after a successful Listen, so a failed attempt leaves the pump's server as it
  // was.
  LinkSocketPump::Instance(runtime).server = std::move(server);
  return true;
}

}  // namespace zt::title
