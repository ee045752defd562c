/*
 * Turns a report or a request into the identifier and value pairs that a hosted form is posted
 * with. Identifiers from the build settings are matched to values by position alone, so the order
 * of each value list must agree with the order in the settings. For a request, RequestOf first
 * gathers the values from the device, the stores and the services, and RequestFields then names
 * them.
 */
#include "forms/form_submissions.h"

#include "backend/playfab_manager.h"
#include "core/config/qz_common_action.h"
#include "core/identity/game_id.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"

namespace zt::forms {

namespace {

platform::HttpFields Named(const std::vector<std::string>& ids, std::vector<std::string> values) {
  // Five values with four identifiers give an empty list, which kit::PostForm counts as a failure,
  // so no form goes out with an answer missing. Surplus identifiers are ignored.
  if (ids.size() < values.size()) return {};
  platform::HttpFields fields;
  for (size_t i = 0; i < values.size(); ++i) fields.emplace_back(ids[i], std::move(values[i]));
  return fields;
}

std::string PlatformName(platform::PlatformKind kind) {
  switch (kind) {
    case platform::PlatformKind::IPhone: return "iPhone";
    case platform::PlatformKind::Android: return "Android";
    case platform::PlatformKind::Other: break;
  }
  return "Desktop";
}

}  // namespace

platform::HttpFields OpponentReportFields(const core::BuildSettings& settings, const OpponentReport& r) {
  // With no reason chosen, the last value goes out as "-1".
  return Named(settings.reportFormFields,
               {r.comment, r.senderUserId, r.opponentUserId, r.gameplayid, std::to_string(r.reason)});
}

platform::HttpFields RequestFields(const core::BuildSettings& settings, const RequestSubmission& r) {
  return Named(settings.requestFormFields, {r.text, r.senderUserId, r.playerName, r.os, r.appVersion, r.device, r.playfabId});
}

RequestSubmission RequestOf(engine::Runtime& rt, std::string text) {
  const platform::DeviceInfo& device = core::DeviceOf(rt);
  // Existing can give null; the request then carries an empty playfabId.
  const backend::PlayfabManager* playfab = backend::PlayfabManager::Existing(rt);
  return {std::move(text),
          core::GameId::Instance(rt).GetAndGenerateUserId(),
          std::string(core::keys::Read(core::StoresOf(rt), core::keys::PlayerName)),
          core::QZCommonAction::Instance(rt).GetOSString(),
          device.appVersion,
          PlatformName(device.platform) + " : " + device.model,
          playfab ? playfab->myplayfabid : std::string()};
}

}  // namespace zt::forms
