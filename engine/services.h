// A per-runtime registry of objects by type: platform adapters (stores, device, room
// service) and the single instances of managers. It is what replaces globals, so two
// runtimes in one process never share state.
#pragma once

#include <any>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace zt::engine {

class Services {
 public:
  // Takes ownership; replaces an earlier object of the same type.
  template <class T>
  T& Set(std::shared_ptr<T> object) {
    T& ref = *object;
    owned_[typeid(T)] = std::move(object);
    return ref;
  }
  template <class T>
  T* Get() const {
    auto it = owned_.find(typeid(T));
    return it == owned_.end() ? nullptr : std::any_cast<std::shared_ptr<T>>(it->second).get();
  }
  template <class T>
  T& Require() const {
    T* t = Get<T>();
    if (!t) {
      // Stops release builds too (and tells the compiler the reference is never null).
      assert(!"Services::Require: no object of this type was registered with the runtime");
      std::abort();
    }
    return *t;
  }
  template <class T>
  void Remove() { owned_.erase(typeid(T)); }

 private:
  std::unordered_map<std::type_index, std::any> owned_;
};

// Weak registrations of single-instance components, by their type.
class InstanceRegistry {
 public:
  template <class T>
  T* Get() const {
    auto it = instances_.find(typeid(T));
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  void Register(T* instance) { instances_[typeid(T)] = instance; }
  template <class T>
  void Unregister(T* instance) {
    auto it = instances_.find(typeid(T));
    if (it != instances_.end() && it->second == instance) instances_.erase(it);
  }

 private:
  std::unordered_map<std::type_index, void*> instances_;
};

}  // namespace zt::engine
