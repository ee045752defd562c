// Where opened links enter a runtime: its deep-link plugin (made on first use), and the
// persistent pump that reads the profile's link socket each frame and hands what arrived
// to the plugin, so every link is handled on the main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/singleton.h"
#include "platform/deep_links.h"
#include "platform/link_socket.h"

namespace zt::title {

platform::DeepLinks& DeepLinksOf(engine::Runtime& runtime);

class LinkSocketPump final : public engine::SingletonComponent<LinkSocketPump> {
 public:
  static constexpr std::string_view kInstanceObjectName = "LinkSocketPump";
  void Update() override;
  std::unique_ptr<platform::LinkSocketServer> server;
};

// Listens on the profile's link socket; false (with `error`) when another game listens
// there already or no socket could be made: the game then runs without it.
bool StartLinkSocket(engine::Runtime& runtime, const std::filesystem::path& profileDir, std::string& error);

}  // namespace zt::title
