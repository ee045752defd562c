// One chick of the waiting mini-game (tag "Hiyoko"): once it has fallen below y = -10 it
// removes itself and takes its point back from the match stage's chick score.
#pragma once

#include "engine/component.h"

namespace zt::match {

class HiyokoController final : public engine::Component {
 public:
  static constexpr float kLostBelowY = -10.0f;

  void Update() override;

 private:
  bool lost_ = false;
};

}  // namespace zt::match
