#pragma once
// Position, rotation and scale of a game object, local to its parent. World values are
// derived on demand; a parent's scale scales its children's offsets.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace vt {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) { Touch(); }
    Transform(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        Touch();
    }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(math::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 e) { SetRotation(math::Euler(e)); }
    Vector3 lossyScale() const;
    Vector3 forward() const { return rotation() * math::Forward(); }
    Vector3 right() const { return rotation() * math::Right(); }
    Vector3 up() const { return rotation() * math::Up(); }

    // Maps a point from this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose (position, rotation and scale) across the change.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform& other) const;

    // Greater than any value it had before whenever this transform, or one above it, has
    // changed (pose or parent): telling that nothing moved costs a walk up the parents.
    uint64_t ChangeStamp() const;

private:
    friend class World;
    void Touch() { stamp_ = ++clock_; }
    static inline uint64_t clock_ = 0;  // main thread only, like every transform change
    uint64_t stamp_ = 0;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace vt
