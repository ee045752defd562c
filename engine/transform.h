// Position, z rotation (degrees) and scale of an object, local to its parent and in the
// world, with the parent/child links of the hierarchy.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math.h"

namespace zt::engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  Vec2 localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }
  Vec2 localScale() const { return localScale_; }
  void SetLocalPosition(Vec2 p) { localPosition_ = p; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  void SetLocalScale(Vec2 s) { localScale_ = s; }

  // World values, composed through the parents.
  Vec2 position() const;
  float rotation() const;
  Vec2 lossyScale() const;
  void SetPosition(Vec2 world);
  void SetRotation(float worldDegrees);
  void Translate(Vec2 delta) { SetPosition(position() + delta); }

  // Maps a point from this object's local space to the world and back.
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;

  Transform* parent() const { return parent_; }
  // Keeps the world position when `keepWorld` is true, as the engine's default does.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Moves this object to the front of its parent's children, so it is drawn behind its siblings.
  void SetAsFirstSibling();
  // Finds a descendant by name or by a "a/b/c" path of names.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Runtime;

  GameObject& owner_;
  Vec2 localPosition_{};
  float localRotation_ = 0.0f;
  Vec2 localScale_{1.0f, 1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace zt::engine
