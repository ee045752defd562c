/*
 * Carries the --open-url link either to another process through the profile's link socket or to
 * this process's own title. The first function turns the outcome of the sending into an exit code,
 * or into nothing when the caller should go on as the game; the second prepares that game to
 * receive links.
 */
#include "app/desktop_links.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/sdl_clipboard.h"
#include "platform/link_socket.h"
#include "title/links/link_inbox.h"

namespace zt::app {

std::optional<int> HandLinkToRunningGame(const GameOptions& options) {
  if (options.openUrl.empty()) return std::nullopt;
  std::string error;
  switch (platform::SendLinkToRunningGame(platform::LinkSocketPath(options.profileDir), options.openUrl, error)) {
    case platform::HandOff::Delivered:
      std::fprintf(stderr, "ziptumble: the game running on %s took the link\n", options.profileDir.c_str());
      return 0;
    case platform::HandOff::Failed:
      std::fprintf(stderr, "ziptumble: the link was not handed over: %s\n", error.c_str());
      return 1;
    // The link stays in the options, where SetUpDesktopLinks picks it up.
    case platform::HandOff::NoListener: break;
  }
  return std::nullopt;
}

void SetUpDesktopLinks(engine::Runtime& runtime, const GameOptions& options) {
  runtime.services().Set<platform::Clipboard>(std::make_shared<SdlClipboard>());
  std::string error;
  // Without the socket the game still runs; links from outside just cannot reach it.
  if (!title::StartLinkSocket(runtime, options.profileDir, error)) runtime.log().Warning("links: " + error);
  if (!options.openUrl.empty()) title::DeepLinksOf(runtime).Deliver(options.openUrl);
}

}  // namespace zt::app
