// Delayed steps on a hand-run clock, for the stand-in matches of the part tests: After()
// queues a step, RunUntil() runs every step due by then in time order.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace zt::match::testing {

class ManualSteps {
 public:
  void Queue(float seconds, std::function<void()> step) { pending.push_back({now + seconds, std::move(step)}); }

  void RunUntil(double until) {
    for (;;) {
      auto next = std::min_element(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
      if (next == pending.end() || next->at > until + 1e-9) break;
      now = next->at;
      auto step = std::move(next->step);
      pending.erase(next);
      step();
    }
    now = until;
  }

  struct Pending {
    double at;
    std::function<void()> step;
  };
  double now = 0.0;
  std::vector<Pending> pending;
};

}  // namespace zt::match::testing
