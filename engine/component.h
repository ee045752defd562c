// Base of every behaviour attached to a GameObject: the life cycle the engine drives
// (awake, enable, start, per-frame update, destroy), an enabled flag, physics and app
// callbacks, and timed calls of named operations.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zt::engine {

class GameObject;
class Runtime;
class Transform;
struct Collision2D;
class Collider2D;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Runtime& runtime() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy: the state in which it updates.
  bool isActiveAndEnabled() const;
  bool awakened() const { return awakened_; }

  // Life cycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks, called after each fixed step for bodies on this object.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool) {}

  // Timed calls of named operations; dropped when this component's object is destroyed.
  void Invoke(std::string_view operation, float seconds);
  void InvokeRepeating(std::string_view operation, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;
  // Runs a registered operation now; false (with a log line) when the name is unknown.
  bool CallOperation(std::string_view operation);

 protected:
  // Names an operation so that timed calls can reach it.
  void RegisterOperation(std::string name, std::function<void()> fn);

 private:
  friend class GameObject;
  friend class Runtime;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enableNotified_ = false;
  std::map<std::string, std::function<void()>, std::less<>> operations_;
};

}  // namespace zt::engine
