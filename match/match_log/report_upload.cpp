/*
 * Joins the report server's address and the path, sends the fields as one post and logs the
 * outcome from the completion callback. The return value only says that the request was handed to
 * the client; a failed transfer shows up in the log alone.
 */
#include "match/match_log/report_upload.h"

#include <string>

#include "core/config/build_settings.h"
#include "core/http_pump.h"
#include "engine/component.h"
#include "engine/runtime.h"

namespace zt::match {

bool PostReportForm(engine::Component& owner, std::string_view path, const platform::HttpFields& fields,
                    UploadKind kind) {
  engine::Runtime& rt = owner.runtime();
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) return false;
  const std::string url = core::BuildSettingsOf(rt).reportServerUrl + std::string(path);
  engine::Runtime* rtp = &rt;
  const engine::ObjectRef alive = owner.gameObject().weak();
  http->Send(platform::HttpRequest::PostForm(url, fields), [rtp, alive, kind](const platform::HttpResponse& r) {
    // This test has to come before rtp is used, because the callback can run long after the
    // function has returned.
    if (alive.expired()) return;
    engine::Log& log = rtp->log();
    const bool matchLog = kind == UploadKind::MatchLog;
    if (!r.ok() || r.status < 200 || r.status >= 300) {
      const std::string why = r.ok() ? "status " + std::to_string(r.status) : r.error;
      log.Warning(matchLog ? "www error " + why : why);
      return;
    }
    if (matchLog) log.Debug("www complete");
    log.Debug("Form upload complete!");
  });
  return true;
}

}  // namespace zt::match
