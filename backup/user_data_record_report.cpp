/*
 * Turns a backup payload and the current identity, version, OS and player name into one form post.
 * Record gathers the values when called, and PostDataRecord sends them through the runtime's HTTP
 * client. The response goes no further than the log, so a caller learns nothing of a failed post.
 */
#include "backup/user_data_record_report.h"

#include "backend/playfab_manager.h"
#include "backup/mrx_game_data.h"
#include "core/config/build_settings.h"
#include "core/config/qz_common_action.h"
#include "core/http_pump.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/http.h"

namespace zt::backup {

namespace keys = core::keys;

UserDataRecordTmp UserDataRecordReport::Record(std::string_view contenttext) {
  engine::Runtime& rt = runtime();
  UserDataRecordTmp record;
  std::string why;
  // The raw text is never copied into the record: only parsed data, passed through WithoutLoginId,
  // gets in. When parsing fails, datacontent stays empty and the other fields are still filled.
  if (const auto data = ReadGameData(contenttext, why)) record.datacontent = WithoutLoginId(*data);
  else rt.log().Warning("backup: the data-record report holds no payload: " + why);
  record.mrxid = core::GameId::Instance(rt).GetAndGenerateUserId();
  record.playfabid = backend::PlayfabManager::Instance(rt).myplayfabid;
  record.appversion = core::DeviceOf(rt).appVersion;
  record.os = core::QZCommonAction::Instance(rt).GetOSString();
  record.username = keys::Read(core::StoresOf(rt), keys::PlayerName);
  return record;
}

void UserDataRecordReport::PostDataRecord(std::string_view contenttext) {
  engine::Runtime& rt = runtime();
  const UserDataRecordTmp r = Record(contenttext);
  platform::HttpClient* http = core::HttpOf(rt);
  if (!http) return;
  const platform::HttpFields fields = {{"datacontent", r.datacontent}, {"mrxid", r.mrxid},
                                       {"playfabid", r.playfabid},     {"appversion", r.appversion},
                                       {"os", r.os},                   {"username", r.username},
                                       {"completed", r.completed}};
  const std::string url = core::BuildSettingsOf(rt).reportServerUrl + std::string(kPath);
  // The callback holds only this pointer, by value, so it needs none of this function's locals if
  // it runs after the return. The runtime itself must outlive the request.
  engine::Runtime* rtp = &rt;
  http->Send(platform::HttpRequest::PostForm(url, fields), [rtp](const platform::HttpResponse& response) {
    // Any 2xx counts as success, so 204 does and 404 is logged as "HTTP 404". Without a response
    // there is no status to show, and the client's error text is logged instead.
    if (response.ok() && response.status >= 200 && response.status < 300) rtp->log().Info("Form upload complete!");
    else rtp->log().Warning("backup: data-record report failed: " + (response.ok() ? "HTTP " + std::to_string(response.status) : response.error));
  });
}

}  // namespace zt::backup
