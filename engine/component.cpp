/*
 * Handles a component's enabled flag, its table of named operations and its timed calls, which go
 * to the runtime's scheduler under the operation's name. An operation has to be registered under
 * that same name for CallOperation to find it.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::engine {

Transform& Component::transform() const { return owner_->transform(); }
Runtime& Component::runtime() const { return owner_->runtime(); }

bool Component::isActiveAndEnabled() const {
  // owner_ is null until GameObject::Attach sets it, so it is tested before it is used.
  return enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyed();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before waking, only the flag is stored; Attach and RefreshActiveState read it later and send
  // OnEnable if it is still on.
  if (!awakened_) return;
  const bool live = on && owner_->activeInHierarchy() && !owner_->destroyed();
  // enableNotified_ holds the state last reported. Switching a component off on an inactive object
  // finds it already false, so no second OnDisable is sent.
  if (live == enableNotified_) return;
  enableNotified_ = live;
  if (live) {
    OnEnable();
    runtime().QueueStart(*this);
  } else {
    OnDisable();
  }
}

void Component::RegisterOperation(std::string name, std::function<void()> fn) { operations_[std::move(name)] = std::move(fn); }

bool Component::CallOperation(std::string_view operation) {
  auto it = operations_.find(operation);
  if (it == operations_.end()) {
    runtime().log().Error("no operation named \"" + std::string(operation) + "\" on " + owner_->name());
    return false;
  }
  auto fn = it->second;  // the operation may re-register itself
  fn();
  return true;
}

void Component::Invoke(std::string_view operation, float seconds) {
  runtime().scheduler().InvokeNamed(*this, std::string(operation), seconds, 0.0f);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float rate) {
  runtime().scheduler().InvokeNamed(*this, std::string(operation), delay, rate);
}

void Component::CancelInvoke() { runtime().scheduler().CancelNamed(*this, nullptr); }

void Component::CancelInvoke(std::string_view operation) {
  const std::string name(operation);
  runtime().scheduler().CancelNamed(*this, &name);
}

bool Component::IsInvoking(std::string_view operation) const {
  return owner_->runtime().scheduler().IsInvoking(*this, std::string(operation));
}

}  // namespace zt::engine
