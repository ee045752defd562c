/*
 * Posts a diagnostic text with the sender's identifiers to the report server as a form.
 * PostSimpleReport builds the address from the build settings, lets ReportFields collect the
 * sender's data at that moment, and leaves the answer to a callback that only logs.
 */
#include "backend/simple_report_manager.h"

#include "backend/playfab_manager.h"
#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/http_pump.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"

namespace zt::backend {

namespace keys = core::keys;

platform::HttpFields SimpleReportManager::ReportFields(const std::string& contenttext) {
  engine::Runtime& rt = runtime();
  // Without a client there is no player identifier yet, and the field goes out empty instead of
  // being dropped.
  const PlayfabManager* playfab = PlayfabManager::Existing(rt);
  return {
      {"content", contenttext},
      {"sendermrxid", core::GameId::Instance(rt).GetAndGenerateUserId()},
      {"senderplayfabid", playfab ? playfab->myplayfabid : std::string()},
      {"version", core::DeviceOf(rt).appVersion},
      {"os", core::QZCommonAction::Instance(rt).GetOSString()},
      {"sendername", std::string(keys::Read(core::StoresOf(rt), keys::PlayerName))},
      {"title", ""},
  };
}

void SimpleReportManager::PostSimpleReport(const std::string& contenttext) {
  engine::Runtime& rt = runtime();
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) return;
  const std::string url = core::BuildSettingsOf(rt).reportServerUrl + std::string(kSimpleReportPath);
  // The callback holds the runtime and not this component, so it does not depend on the component
  // still existing when the answer arrives.
  engine::Runtime* rtp = &rt;
  http->Send(platform::HttpRequest::PostForm(url, ReportFields(contenttext)), [rtp](const platform::HttpResponse& answer) {
    if (answer.ok() && answer.status >= 200 && answer.status < 300) {
      rtp->log().Debug("simple report sent");
      return;
    }
    rtp->log().Warning("simple report failed: " + (answer.ok() ? "HTTP " + std::to_string(answer.status) : answer.error));
  });
}

}  // namespace zt::backend
