/*
 * Collects the sender's details and posts report forms to the report server. A caller builds its
 * own fields, appends the sender and hands both to PostReportForm, which waits, sends once and
 * logs the outcome.
 */
#include "economy/reports/report_form_poster.h"

#include <utility>

#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/http_pump.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/component_extension.h"
#include "engine/runtime.h"

namespace zt::economy {

namespace keys = core::keys;

ReportSender CurrentSender(engine::Runtime& runtime) {
  platform::Stores& stores = core::StoresOf(runtime);
  return {
      .sendermrxid = core::GameId::Instance(runtime).GetAndGenerateUserId(),
      .senderplayfabid = keys::Read(stores, keys::myplayfabid_s),
      .version = core::DeviceOf(runtime).appVersion,
      .os = core::QZCommonAction::Instance(runtime).GetOSString(),
      .sendername = keys::Read(stores, keys::PlayerName),
      .title = {},
  };
}

// Adds to the end, so the caller's own fields must already be in the list to come first.
void AppendSender(platform::HttpFields& fields, const ReportSender& sender) {
  fields.emplace_back("sendermrxid", sender.sendermrxid);
  fields.emplace_back("senderplayfabid", sender.senderplayfabid);
  fields.emplace_back("version", sender.version);
  fields.emplace_back("os", sender.os);
  fields.emplace_back("sendername", sender.sendername);
  fields.emplace_back("title", sender.title);
}

// Path and fields move into the callback, so the report carries the values of the event even if
// they change during the delay. Without an HTTP client the report is dropped silently.
void PostReportForm(engine::Component& owner, std::string path, platform::HttpFields fields) {
  engine::ComponentExtension::DelayMethod(owner, kReportDelaySeconds, [&owner, path = std::move(path),
                                                                        fields = std::move(fields)] {
    engine::Runtime& rt = owner.runtime();
    platform::HttpClient* http = core::HttpOf(rt);
    if (!http) return;
    const std::string url = core::BuildSettingsOf(rt).reportServerUrl + path;
    engine::Log* log = &rt.log();
    // The reply may arrive after the owner is gone, so this callback captures the log and the
    // path, not the owner.
    http->Send(platform::HttpRequest::PostForm(url, fields), [log, path](const platform::HttpResponse& res) {
      // A completed request can still carry a refusal: a 404 is logged as the path and "status
      // 404", a failed transfer with its error text.
      if (res.ok() && res.status >= 200 && res.status < 300) log->Info("Form upload complete!");
      else log->Debug(path + ": " + (res.ok() ? "status " + std::to_string(res.status) : res.error));
    });
  });
}

}  // namespace zt::economy
