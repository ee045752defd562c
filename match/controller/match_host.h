// What every part of the match may ask of the controller around it: whether the match has
// ended, and a delayed step that dies with the controller. Each part's own Host adds the few
// things only it needs.
#pragma once

#include <functional>

namespace zt::match {

class MatchHost {
 public:
  virtual ~MatchHost() = default;
  virtual bool MatchEnded() const = 0;
  // Runs `step` `seconds` from now, unless the match controller is gone by then.
  virtual void After(float seconds, std::function<void()> step) = 0;
};

}  // namespace zt::match
