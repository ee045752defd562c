// The start of a match on each client: the start message (who moves first, the room
// creator's timings, the one-kind draw, "PlayingNow2"), the numbering agreement, the
// opening with its rule labels, the master's ground decision, and the first turn once both
// clients have finished their openings.
#pragma once

#include <cstdint>

#include "match/controller/match_host.h"
#include "match/controller/naming_agreement.h"
#include "match/stage/ground_decision.h"
#include "platform/room_service.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

class MatchDisplay;
class MatchStage;
class StrictSync;

class MatchStart {
 public:
  class Host : public MatchHost {
   public:
    virtual bool IsMasterClient() const = 0;
    // The room's custom properties; null when not in a room.
    virtual const platform::Properties* StartRoomProperties() const = 0;
    virtual NamingAgreement ReadNaming() const = 0;
    virtual MatchStage* Stage() const = 0;
    virtual void SetMyTurn(bool on) = 0;
    virtual void SetRoomClosed() = 0;
    virtual void OneKindAnimalChosen(int32_t animalNum) = 0;
    // The opening is over: the search is no longer being re-checked.
    virtual void OpeningDone() = 0;
    virtual void SendOpeningDone() = 0;
    virtual void SendGround(const GroundChoice& choice) = 0;
    virtual void BeginFirstTurn() = 0;
    // Both players' profiles and their banners, before the numbering agreement is read.
    virtual void ShowProfiles() {}
  };

  MatchStart(Host& host, MatchDisplay& display, StrictSync& sync) : host_(host), display_(display), sync_(sync) {}
  void Attach(engine::Runtime& rt) { rt_ = &rt; }

  bool calledStartGameAction = false;
  bool isGameStarted = false;  // the opening is done; play and the in-match watchdogs run
  bool isSente = false;
  bool preparedGameStartMe = false;
  bool preparedGameStartOpponent = false;
  bool isGameStartComplete = false;
  int32_t oneKindEventAnimalNumber = -1;
  NamingAgreement naming;

  // The start message; a repeated one changes nothing.
  void StartGameAction();
  void ReceiveOpponentGameStartPrepare() { preparedGameStartOpponent = true; }
  // Each frame: once both openings are done, the first turn begins.
  void StartCompletionStep();

 private:
  void ProfileStep();
  void StartOpening();
  void GroundDecisionOnMaster();

  Host& host_;
  MatchDisplay& display_;
  StrictSync& sync_;
  engine::Runtime* rt_ = nullptr;
};

}  // namespace zt::match
