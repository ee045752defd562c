// The match log of the game scene: at the end of every match that is not a friend-room
// match, both players' records, the drops in order and how the match ended go to the report
// server, when the server switch "SendGameInfo" was on as the scene loaded. The records are
// the match controller's own, read when the log is sent, so what the start filled in is there.
#pragma once

#include <optional>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "match/match_log/report_forms.h"

namespace zt::match {

class AnimalGenerator;

class GameInfoSender final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GameInfoSender";

  engine::ObjectRef generator;  // "AnimalGenerator"
  bool sendGameInfo = false;

  void Awake() override;
  // Starts the upload when the switch is on; true when a post went out.
  bool Send();
  // What Send() would post now, from the match controller; nothing without one.
  std::optional<MatchLogInput> Gather() const;

  // The scene's sender, or nullptr.
  static GameInfoSender* Find(engine::Runtime& runtime);

 private:
  AnimalGenerator* Generator() const;
};

}  // namespace zt::match
