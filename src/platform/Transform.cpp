/*
 * Works out world placement by walking up the parent chain, and edits that chain. World values are
 * not cached, so moving a parent shows in its descendants at the next read. Each link is held
 * twice, as parent_ and as an entry in the parent's children_, so attaching and detaching must
 * change both sides.
 */
#include "Transform.h"

#include "GameObject.h"
#include "SceneChanges.h"

#include <algorithm>

namespace pellora {

// The order is scale, rotate, move, then the parent's turn: (1, 0) at scale 2, rotation 180 and
// position (5, 0) goes to (2, 0), (-2, 0) and (3, 0). Rotation leaves z alone.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = Vector3::scale(local, localScale_);
    Vector2 r = Vector2::rotate(p.xy(), localRotation_);
    Vector3 inParent{r.x + localPosition_.x, r.y + localPosition_.y, p.z + localPosition_.z};
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order, outermost ancestor first. An axis scaled to 0 cannot be
// undone and answers 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 d = inParent - localPosition_;
    Vector2 r = Vector2::rotate(d.xy(), -localRotation_);
    auto safeDiv = [](float v, float s) { return s != 0 ? v / s : 0.f; };
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

// Angles are summed without wrapping, so 270 under 180 reads 450.
float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float degrees) {
    localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
}

// Multiplies axis by axis and ignores rotation: (3, 3) under (2, 1) gives (6, 3) at any angle.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return; // would make a cycle
    // These must be read before detaching, because they depend on the old parent.
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = gameObject_->activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The new parent is already linked, so the setters convert against it. A world scale of 6
    // under a parent scale of 2 is stored as 3; where the parent's scale is 0, the world value is
    // stored as it is.
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    SceneChanges::note();
    gameObject_->onParentChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
    SceneChanges::note();
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_->children_.insert(parent_->children_.begin(), this);
    SceneChanges::note();
}

// Each name is matched against direct children only. When two children share a name, a failed
// search below the first goes on to the second.
Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

} // namespace pellora
