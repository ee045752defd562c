/*
 * Collects the report from the scene and the device's stores when it is asked for, and keeps no
 * copy between calls. Gather() takes the records and score from the match controller, the
 * friend-room values from the stores, the partner values from their configuration and the reason
 * from the form. ReportViolatorNoAlert() turns that into form fields and hands them to the shared
 * post, whose result it returns.
 */
#include "match/match_log/report_manager.h"

#include "core/config/mspo_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/match_log/report_upload.h"

namespace zt::match {

ReportManager* ReportManager::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<ReportManager>() : nullptr;
}

ViolatorReportInput ReportManager::Gather() const {
  engine::Runtime& rt = runtime();
  const platform::Stores& s = core::StoresOf(rt);
  ViolatorReportInput in;
  // Without a controller both records and the score of 0 keep their defaults, and gathering goes
  // on.
  if (engine::GameObject* go = rt.FindIncludingInactive(scene_names::kAnimalGenerator))
    if (const auto* g = go->GetComponent<AnimalGenerator>()) {
      in.sender = g->profile().playerMe;
      in.violator = g->profile().playerOpponent;
      in.score = g->score;
    }
  in.friendMode = core::keys::Read(s, core::keys::isFriendMatch);
  in.friendRoomKey = std::string(core::keys::Read(s, core::keys::roomname));
  const core::MspoConfig& partner = core::MspoConfig::Of(rt);
  in.partnerMatch = partner.isUsingMspoMode;
  in.partnerMatchId = partner.mspoConfigMatchId;
  if (auto go = reasonText.lock()) {
    if (const auto* field = go->GetComponent<engine::InputField>()) in.reason = field->text();
    else if (const auto* label = go->GetComponent<engine::Label>()) in.reason = label->text;
  }
  // Calling an unset std::function throws, so a missing form has to be caught here.
  in.reasonNum = selectedReportNum ? selectedReportNum() : -1;
  return in;
}

bool ReportManager::ReportViolatorNoAlert() {
  return PostReportForm(*this, kViolatorReportPath, ViolatorReportForm(Gather()), UploadKind::ViolatorReport);
}

}  // namespace zt::match
