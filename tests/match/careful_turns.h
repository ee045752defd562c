// Turns played with care in the two-client tests: the clients take turns from the master,
// each dropping where its planner finds the pile stands, until both have the last fix.
#pragma once

#include <gtest/gtest.h>

#include "tests/match/drop_planner.h"
#include "tests/match/two_client_harness.h"

namespace zt::match::testing {

inline void PlayTurns(TwoClientHarness& h, int turns) {
  DropPlanner planners[2] = {DropPlanner(h.rt(0)), DropPlanner(h.rt(1))};
  for (int turn = 0; turn < turns; ++turn) {
    const int who = turn % 2;
    ASSERT_TRUE(h.RunUntil([&] { return h.ReadyToDrop(who); }, 30.0)) << "turn " << turn + 1;
    const DropChoice c = planners[who].Plan(h.gen(who));
    h.RotateTaps(who, c.taps);
    ASSERT_TRUE(h.gen(who).DropTopAnimalTouch(c.x));
  }
  ASSERT_TRUE(h.WaitForFix(turns, 30.0));
}

}  // namespace zt::match::testing
