/*
 * Turns the state of the finished match into one post to the report server. Awake runs first and
 * keeps a weak link to the match controller's object and a copy of the server switch. Send then
 * checks the switch, has Gather read the controller's current values and posts the form built from
 * them.
 */
#include "match/match_log/game_info_sender.h"

#include "core/config/qz_common_action.h"
#include "core/config/qz_mrx_config.h"
#include "core/keys/key_index.h"
#include "core/services.h"
#include "engine/runtime.h"
#include "match/animal_generator.h"
#include "match/game_scene_names.h"
#include "match/match_log/report_upload.h"

namespace zt::match {

GameInfoSender* GameInfoSender::Find(engine::Runtime& runtime) {
  engine::GameObject* go = runtime.FindIncludingInactive(kObjectName);
  return go ? go->GetComponent<GameInfoSender>() : nullptr;
}

void GameInfoSender::Awake() {
  engine::Runtime& rt = runtime();
  if (engine::GameObject* go = rt.FindIncludingInactive(scene_names::kAnimalGenerator)) generator = go->weak();
  // Read once: a title-data reload during the match counts from the next scene.
  sendGameInfo = core::keys::Read(core::StoresOf(rt), core::keys::SendGameInfo);
}

AnimalGenerator* GameInfoSender::Generator() const {
  // The link is weak, so an object destroyed since Awake gives nullptr here, as does one that was
  // not found.
  auto go = generator.lock();
  return go ? go->GetComponent<AnimalGenerator>() : nullptr;
}

std::optional<MatchLogInput> GameInfoSender::Gather() const {
  const AnimalGenerator* g = Generator();
  if (!g) return std::nullopt;
  engine::Runtime& rt = runtime();
  MatchLogInput in;
  in.sender = g->profile().playerMe;
  in.opponent = g->profile().playerOpponent;
  in.score = g->score;
  in.gameplayid = g->gameplayid;
  in.ownFirstTurn = g->isSente;
  in.win = g->gameWin;
  in.animalVersion = g->animalPublishVersionOpponent;
  in.animalNums = g->gameInfoAnimalNum;
  in.animalPos = g->gameInfoAnimalPos;
  in.animalRotation = g->gameInfoAnimalRotation;
  // successend and the mode come from shared configuration, not from the controller, so they hold
  // what is set there when the log is sent.
  in.successend = core::QZCommonAction::Instance(rt).successend;
  in.mode = core::QZMrxConfig::Instance(rt).gameMode;
  return in;
}

bool GameInfoSender::Send() {
  // Checked before gathering, so a switched-off sender logs no warning when the controller is
  // missing.
  if (!sendGameInfo) return false;
  const std::optional<MatchLogInput> in = Gather();
  if (!in) {
    runtime().log().Warning("GameInfoSender: no match controller to log");
    return false;
  }
  return PostReportForm(*this, kMatchLogPath, MatchLogForm(*in), UploadKind::MatchLog);
}

}  // namespace zt::match
