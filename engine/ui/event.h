// The listener list of an interface element (a click, a changed value). Listeners may add or
// remove listeners while the event runs: a listener removed meanwhile is not called, one
// added meanwhile waits for the next Invoke. A listener given an owner component is skipped
// once that component is gone, so a panel's button never calls into a destroyed controller.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace zt::engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) { return Push(std::move(listener), {}, false); }
  ListenerId AddListener(Component& owner, Listener listener) {
    return Push(std::move(listener), owner.weak_from_this(), true);
  }
  // False when no listener has that id.
  bool RemoveListener(ListenerId id) {
    return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    const auto snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (!Contains(e.id)) continue;
      if (e.owned && !OwnerAlive(e.owner)) continue;
      (*e.fn)(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> fn;
    std::weak_ptr<Component> owner;
    bool owned;
  };
  static bool OwnerAlive(const std::weak_ptr<Component>& owner) {
    auto c = owner.lock();
    return c && !c->gameObject().destroyed();
  }
  ListenerId Push(Listener listener, std::weak_ptr<Component> owner, bool owned) {
    const ListenerId id = nextId_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener)), std::move(owner), owned});
    return id;
  }
  bool Contains(ListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
  }

  std::vector<Entry> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace zt::engine
