/*
 * Derives world values by walking the parent chain on demand; no world pose is cached, so a change
 * to a parent shows in its children at once. World setters convert their value into the parent's
 * space and go through the local setters, which stamp the change and note whether it blends. The
 * drawn variants walk the same chain with blended positions and rotations.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace vt {

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies per axis and ignores the rotations in between, so a rotated child under an
    // unevenly scaled parent gets an approximation.
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    // Scale, rotate, then offset at each level: x = 1 under scale 2, no rotation and position x =
    // 5 becomes 7.
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Recursing first undoes the outermost ancestor first, the reverse of TransformPoint.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 d = glm::inverse(localRotation_) * (local - localPosition_);
    auto safe = [](float s) { return s == 0 ? 1.0f : s; };
    return {d.x / safe(localScale_.x), d.y / safe(localScale_.y), d.z / safe(localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // The old local pose meant something else under the old parent: nothing to blend from.
    ResetDrawnPose();
    // Read before parent_ changes, since all three are derived through it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    Touch();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // The whole world pose stays, size included (exact for parents without skew).
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1);
        auto safe = [](float v) { return v == 0 ? 1.0f : v; };
        localScale_ =
            worldScale / Vector3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z));
        // ResetDrawnPose has marked the current step as already handled, so these setters start no
        // blend even inside a fixed step.
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    owner_.RefreshActive(parent_ ? parent_->owner_.activeInHierarchy() : true);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

uint64_t Transform::ChangeStamp() const {
    uint64_t s = stamp_;
    // clock_ is shared by all transforms, so the stamp SetParent takes exceeds those of the old
    // and the new ancestors alike.
    for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
}

Vector3 Transform::drawnLocalPosition(const DrawBlend& b) const {
    if (!position_.blends || position_.step != b.step) return localPosition_;
    // From 2 to 6 with alpha 0.25 this draws 3.
    return position_.previous + (localPosition_ - position_.previous) * b.alpha;
}

Quaternion Transform::drawnLocalRotation(const DrawBlend& b) const {
    if (!rotation_.blends || rotation_.step != b.step) return localRotation_;
    return math::Slerp(rotation_.previous, localRotation_, b.alpha);
}

Vector3 Transform::DrawnPosition(const DrawBlend& b) const {
    Vector3 p = drawnLocalPosition(b);
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->drawnLocalPosition(b) + t->drawnLocalRotation(b) * (t->localScale_ * p);
    return p;
}

Quaternion Transform::DrawnRotation(const DrawBlend& b) const {
    Quaternion q = drawnLocalRotation(b);
    for (const Transform* t = parent_; t; t = t->parent_) q = t->drawnLocalRotation(b) * q;
    return q;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace vt
