// The change action: twice a match at most the active player swaps the hanging animal for a
// new draw that never repeats it; the countdown and input wait 1.2 s meanwhile, the old
// animal shrinks away where it hung, and the other client shows a notice.
#pragma once

#include <cstdint>
#include <functional>

#include "match/controller/match_host.h"

namespace zt::engine {
class Runtime;
}

namespace zt::match {

class DropControl;
class MatchDisplay;
class MirroredObjects;

class ChangeAction {
 public:
  class Host : public MatchHost {
   public:
    virtual bool myTurn() const = 0;
    virtual bool DropInProgress() const = 0;
    virtual MirroredObjects* Mirror() const = 0;
    // Draws and hangs the next animal.
    virtual void Rehang() = 0;
    virtual void SendChangeNotice(int32_t replacedAnimal, float posY) = 0;
  };

  ChangeAction(Host& host, DropControl& drop, MatchDisplay& display) : host_(host), drop_(drop), display_(display) {}
  void Attach(engine::Runtime& rt) { rt_ = &rt; }

  bool changeButtonPressedActionNow = false;
  int32_t animalChangeCount = 2;  // changes left in this match
  int32_t previousAnimalNum = 0;  // the animal the last change replaced
  bool isAnimalChangingTurn = false;

  static constexpr float kActionSeconds = 1.2f;

  // The change button, with `animalNum` hanging; does nothing when a change is not allowed.
  void ChangeButtonPressed(int32_t animalNum);
  // The other player changed its animal; its hanging y is `posY`.
  void ShowOpponentAnimalChangeNotice(float posY);

 private:
  Host& host_;
  DropControl& drop_;
  MatchDisplay& display_;
  engine::Runtime* rt_ = nullptr;
};

}  // namespace zt::match
