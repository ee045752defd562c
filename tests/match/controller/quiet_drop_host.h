// Drop control's side of a stand-in match, for part tests that need drop control only as a
// companion: every drop condition holds, the drag reaches 1 either way, nothing is sent.
#pragma once

#include <string>

#include "match/controller/drop_control.h"

namespace zt::match::testing {

class QuietDropHost : public DropControl::Host {
 public:
  bool isAnimalIsStopped() const override { return true; }
  bool FixApplied() const override { return true; }
  bool ChangeRunning() const override { return false; }
  float DragMinX() const override { return -1.0f; }
  float DragMaxX() const override { return 1.0f; }
  float publishPositionyUsingRay() override { return 1.0f; }
  void AnimalHung(const std::string&) override {}
  void SendDrop(float, float, float) override {}
  void CheckCamera() override {}
};

}  // namespace zt::match::testing
