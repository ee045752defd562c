// A loaded scene: the objects it owns, in creation order. The runtime keeps the current
// scene plus one persistent scene for the objects kept across scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zt::engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

 private:
  friend class Runtime;
  friend class GameObject;

  std::string name_;
  std::vector<std::shared_ptr<GameObject>> objects_;
};

}  // namespace zt::engine
