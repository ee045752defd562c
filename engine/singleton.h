// Single instances of a runtime. `Instance(rt)` returns the registered component or, when
// none exists, creates a persistent object with it. A copy placed in a scene registers
// itself when it is the first and destroys itself otherwise. The persistent object is named
// `T::kInstanceObjectName` when the type gives one, else the type's name + " (singleton)".
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace zt::engine {

template <class T>
class SingletonComponent : public Component {
 public:
  static T& Instance(Runtime& rt) {
    if (T* existing = rt.instances().Get<T>()) return *existing;
    GameObject& go = rt.CreateObject(InstanceObjectName());
    rt.DontDestroyOnLoad(go);
    return *go.AddComponent<T>();
  }
  static T* Existing(Runtime& rt) { return rt.instances().Get<T>(); }

  static std::string InstanceObjectName() {
    if constexpr (requires { T::kInstanceObjectName; }) {
      return std::string(T::kInstanceObjectName);
    } else {
      return std::string(T::kTypeName) + " (singleton)";
    }
  }

  // True for a copy that found another instance and is destroying itself.
  bool isDuplicate() const { return duplicate_; }

  void Awake() final {
    Runtime& rt = runtime();
    if (T* existing = rt.instances().Get<T>(); existing && existing != this) {
      duplicate_ = true;
      rt.Destroy(gameObject());
      return;
    }
    rt.instances().Register<T>(static_cast<T*>(this));
    rt.DontDestroyOnLoad(gameObject());
    OnInstanceAwake();
  }
  void OnDestroy() final {
    if (duplicate_) return;
    OnInstanceDestroy();
    runtime().instances().template Unregister<T>(static_cast<T*>(this));
  }

 protected:
  // The single instance's own awake and destroy; a duplicate runs neither.
  virtual void OnInstanceAwake() {}
  virtual void OnInstanceDestroy() {}

 private:
  bool duplicate_ = false;
};

}  // namespace zt::engine
