/*
 * Works out whether an object is active and tells its components when that changes. SetActive and
 * a change of parent both lead to RefreshActiveState, which handles the object's own components
 * and then its children; Attach does the same for a single new component. Waking comes before
 * OnEnable, and Start is queued last.
 */
#include "engine/game_object.h"

#include <cassert>

#include "engine/runtime.h"

namespace zt::engine {

GameObject::GameObject(Runtime& runtime, Scene& scene, std::string name)
    : runtime_(runtime), scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  if (!activeSelf_) return false;
  const Transform* p = transform_.parent();
  return p == nullptr || p->gameObject().activeInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveState();
}

void GameObject::RefreshActiveState() {
  const bool live = activeInHierarchy() && !destroyed_;
  // Copy: handlers may add components.
  auto comps = components_;
  for (auto& c : comps) {
    if (live && !c->awakened_) runtime_.AwakeComponent(*c);
    const bool shouldBeEnabled = live && c->enabled_;
    if (shouldBeEnabled != c->enableNotified_ && c->awakened_) {
      // Set before the callback, so a handler that switches the object again compares against the
      // current state.
      c->enableNotified_ = shouldBeEnabled;
      if (shouldBeEnabled) {
        c->OnEnable();
        runtime_.QueueStart(*c);
      } else {
        c->OnDisable();
      }
    }
  }
  for (Transform* child : transform_.children()) child->gameObject().RefreshActiveState();
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  components_.push_back(c);
  if (activeInHierarchy() && !destroyed_) runtime_.AwakeComponent(*c);
  // Activity is asked again because Awake may have switched the object off.
  if (c->awakened_ && c->enabled_ && activeInHierarchy() && !c->enableNotified_) {
    c->enableNotified_ = true;
    c->OnEnable();
    runtime_.QueueStart(*c);
  }
}

void GameObject::OnParentChanged() {
  Transform* p = transform_.parent();
  // The move comes before the refresh so that components woken by it already find the parent's
  // scene.
  if (p && &p->gameObject().scene() != scene_) runtime_.MoveToScene(*this, p->gameObject().scene());
  RefreshActiveState();
}

}  // namespace zt::engine
