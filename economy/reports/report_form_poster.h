// The economy's reports to the game's report server: who sent them (the fields both the
// gacha and the trade report end with) and the form post itself, a second after the event,
// logged and never retried.
#pragma once

#include <string>
#include <string_view>

#include "platform/http.h"

namespace zt::engine {
class Component;
class Runtime;
}  // namespace zt::engine

namespace zt::economy {

inline constexpr float kReportDelaySeconds = 1.0f;

struct ReportSender {
  std::string sendermrxid;      // the user identifier
  std::string senderplayfabid;  // the backend's own player identifier
  std::string version;          // the app version
  std::string os;               // "iOS", "Android" or "other"
  std::string sendername;       // "PlayerName"
  // Sent empty: it once carried "mrxplayfabid2", the login identifier, and that alone logs in
  // to the account; the report server needs no secret to tell who sent a report.
  std::string title;
};

ReportSender CurrentSender(engine::Runtime& runtime);
// Appends the sender's six fields in their report order.
void AppendSender(platform::HttpFields& fields, const ReportSender& sender);

// Posts `fields` as a form to the report server's `path` after kReportDelaySeconds, owned
// by `owner` (nothing is sent when it is gone by then). Logs "Form upload complete!" or why not.
void PostReportForm(engine::Component& owner, std::string path, platform::HttpFields fields);

}  // namespace zt::economy
