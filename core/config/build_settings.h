// The settings of a build: every address the game opens or talks to, the partner token and
// the three lists of user identifiers. One record with defaults that a build, a command line
// or a test overrides per runtime, instead of constants scattered through the game.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zt::engine {
class Runtime;
}

namespace zt::core {

struct BuildSettings {
  // Pages opened in the system browser or the store app.
  std::string vexcuplink50 = "https://ziptumble.example/news/vexcup50";  // tournament announcement
  std::string privacyPolicyUrl = "https://ziptumble.example/privacy";
  std::string appStoreUrl = "https://apps.example/ios/ziptumble";
  std::string appStoreReviewUrl = "https://apps.example/ios/ziptumble?action=write-review";
  std::string playStoreUrl = "https://apps.example/android/ziptumble";
  std::string socialPageUrl = "https://social.example/ziptumble";
  // The maker's other game, announced in the news panel.
  std::string otherGameAppStoreUrl = "https://apps.example/ios/wobblerock";
  std::string otherGamePlayStoreUrl = "https://apps.example/android/wobblerock";

  // Services; the defaults are the local stand-ins on their default ports.
  std::string roomServiceAddress = "127.0.0.1:5055";
  std::string backendUrl = "http://127.0.0.1:8080";
  std::string reportServerUrl = "http://127.0.0.1:8081";
  std::string configFileServerUrl = "http://127.0.0.1:8082";        // the first file server
  std::string configFileServerSecondUrl = "http://127.0.0.1:8082";  // selected by "aws"
  // Links: room links are gameLinkAddress + "/room/" + keyword (or appLinkScheme + "://room/"
  // + keyword); a link whose host holds partnerLinkMarker is a partner-tournament link.
  std::string gameLinkAddress = "https://ziptumble.example";
  std::string appLinkScheme = "ziptumble";
  std::string partnerLinkMarker = "gtv.partner.example";
  // The partner service that a tournament's winner reports to ("http[s]://host[:port]"; empty:
  // no report), and the token it issued to the game: 32 lowercase hex characters, never logged.
  std::string partnerServiceUrl;
  std::string partnerToken;
  // Development builds only: a pretend rewarded video instead of none on the desktop.
  bool rewardedVideoStandIn = false;
  // The two hosted web forms (on the local stack the report server stands in for both) and
  // the identifiers of their fields, in the order the forms take them.
  std::string reportFormUrl = "http://127.0.0.1:8081/forms/opponent-report";
  std::vector<std::string> reportFormFields = {"entry.comment", "entry.sender", "entry.opponent", "entry.match",
                                               "entry.reason"};
  std::string requestFormUrl = "http://127.0.0.1:8081/forms/request";
  std::vector<std::string> requestFormFields = {"entry.text",    "entry.sender", "entry.name",  "entry.os",
                                                "entry.version", "entry.device", "entry.player"};
  // Time servers (HOST[:PORT]) asked in this order until one answers; a release names three
  // public ones, the local stack runs one that may be asked again.
  std::vector<std::string> timeServers = {"127.0.0.1:1123", "127.0.0.1:1123", "127.0.0.1:1123"};

  // A posted season-7 streak of at least this many wins that exceeds the season's win count
  // cannot be honest: the record is reset and the player banned instead.
  int consistencyStreakThreshold = 50;

  // User identifiers exempt from the ban checks, whose name is reset once, and blocked.
  std::vector<std::string> exemptUserIds;
  std::vector<std::string> nameResetUserIds;
  std::vector<std::string> blockUserIds;

  static bool Lists(const std::vector<std::string>& ids, std::string_view id) {
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

// The runtime's settings; the defaults above are registered on first use.
const BuildSettings& BuildSettingsOf(engine::Runtime& runtime);
// Replaces the runtime's settings (before the scenes that read them start); references
// taken from BuildSettingsOf before the call no longer hold.
void SetBuildSettings(engine::Runtime& runtime, BuildSettings settings);

}  // namespace zt::core
