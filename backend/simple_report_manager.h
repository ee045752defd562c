// The diagnostic report: one line of text that the game sends to its own report server
// without the player's involvement (the account checks at login), with who sent it. Success
// and failure are only logged; a failed report is lost.
#pragma once

#include <string>
#include <string_view>

#include "engine/singleton.h"
#include "platform/http.h"

namespace zt::backend {

inline constexpr std::string_view kSimpleReportPath = "/top/simplereport_register";

class SimpleReportManager final : public engine::SingletonComponent<SimpleReportManager> {
 public:
  static constexpr std::string_view kInstanceObjectName = "SimpleReportManager";

  // Posts "content", "sendermrxid", "senderplayfabid", "version", "os", "sendername" and
  // "title", in this order.
  void PostSimpleReport(const std::string& contenttext);

  // The form fields of a report of `contenttext` from this device. "title" stays empty: it
  // would carry the backend login identifier, which is a secret.
  platform::HttpFields ReportFields(const std::string& contenttext);
};

}  // namespace zt::backend
