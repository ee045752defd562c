// The game's helper for deferred work: wait the given seconds, then run an action once.
// Owned by the component: nothing runs if its object is destroyed first.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/runtime.h"

namespace zt::engine::ComponentExtension {

inline void DelayMethod(Component& component, float seconds, std::function<void()> action) {
  component.runtime().scheduler().After(component, seconds, std::move(action));
}

template <class Arg>
void DelayMethod(Component& component, float seconds, std::function<void(Arg)> action, Arg argument) {
  component.runtime().scheduler().After(component, seconds,
                                        [action = std::move(action), argument] { action(argument); });
}

}  // namespace zt::engine::ComponentExtension
