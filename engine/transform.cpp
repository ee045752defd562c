/*
 * Stores only values relative to the parent and derives world values by walking up the parents on
 * each read, so moving a parent needs no update of its children. World setters convert back
 * through the parent. SetParent keeps parent_ and the parent's children_ in step.
 */
#include "engine/transform.h"

#include <algorithm>

#include "engine/game_object.h"

namespace zt::engine {

Vec2 Transform::TransformPoint(Vec2 local) const {
  // Scale, then rotation, then offset; the inverse below must undo them in reverse order.
  Vec2 p = Vec2::Rotate(Vec2::Scale(local, localScale_), localRotation_) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
  const Vec2 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec2 unrotated = Vec2::Rotate(inParent - localPosition_, -localRotation_);
  // An axis with zero scale cannot be inverted and yields 0 instead of dividing by zero.
  return {localScale_.x != 0 ? unrotated.x / localScale_.x : 0.0f,
          localScale_.y != 0 ? unrotated.y / localScale_.y : 0.0f};
}

Vec2 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

float Transform::rotation() const { return (parent_ ? parent_->rotation() : 0.0f) + localRotation_; }

Vec2 Transform::lossyScale() const {
  // Multiplies per axis and ignores rotation, so it is approximate under a rotated parent with
  // uneven scale.
  return parent_ ? Vec2::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec2 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(float worldDegrees) {
  localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (const Transform* up = parent; up; up = up->parent_)
    if (up == this) return;  // under its own descendant the hierarchy would loop
  // World values must be read before parent_ changes, as they depend on it.
  const Vec2 worldPos = position();
  const float worldRot = rotation();
  const Vec2 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  owner_.OnParentChanged();
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1, 1};
    // World scale 2 under a parent of scale 4 becomes local scale 0.5.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f};
  }
}

void Transform::SetAsFirstSibling() {
  // Roots have no sibling list, so nothing happens for them.
  if (!parent_) return;
  std::vector<Transform*>& siblings = parent_->children_;
  std::erase(siblings, this);
  siblings.insert(siblings.begin(), this);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->owner_.name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // If the rest of the path fails here, the search goes on with the next child of the same name.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace zt::engine
