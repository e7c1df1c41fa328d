#pragma once
// Position, rotation and scale of a game object, local to its parent. World values are
// derived on demand; a parent's scale scales its children's offsets.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace vt {

class GameObject;

// Which fixed step the picture is drawn after, and how far the clock has run into the next
// one (0..1). World::drawBlend() gives the current frame's.
struct DrawBlend {
    uint64_t step = 0;
    float alpha = 1;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {
        Touch();
        ResetDrawnPose();
    }
    Transform(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        BeforeChange(position_, localPosition_);
        localPosition_ = p;
        Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        BeforeChange(rotation_, localRotation_);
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

    // The drawn picture. A change made by a FixedUpdate or by the physics solver blends, in
    // the picture, from the pose the step began with to the pose it ended with; any other
    // change (Update, routines, contact callbacks, creation, reparenting, ResetDrawnPose)
    // shows at once, so a jump never smears. Position and rotation are tracked apart: an
    // animal moved by physics may be turned in Update. Scale is never blended.
    Vector3 drawnLocalPosition(const DrawBlend& b) const;
    Quaternion drawnLocalRotation(const DrawBlend& b) const;
    // World pose of the picture: drawn local poses composed up the parents.
    Vector3 DrawnPosition(const DrawBlend& b) const;
    Quaternion DrawnRotation(const DrawBlend& b) const;
    // The current pose is the drawn one until the next fixed step moves it (a teleport).
    void ResetDrawnPose() {
        position_ = {stepClock_, false, position_.previous};
        rotation_ = {stepClock_, false, rotation_.previous};
    }

    // The world's fixed steps: Begin returns the new step's number. Changes in between blend.
    static uint64_t BeginFixedStep() {
        inFixedMotion_ = true;
        return ++stepClock_;
    }
    static void EndFixedStep() { inFixedMotion_ = false; }
    // Inside a fixed step, changes made while one of these lives are jumps (contact callbacks).
    class Jumps {
    public:
        Jumps() : saved_(inFixedMotion_) { inFixedMotion_ = false; }
        ~Jumps() { inFixedMotion_ = saved_; }
        Jumps(const Jumps&) = delete;

    private:
        bool saved_;
    };

private:
    friend class World;
    void Touch() { stamp_ = ++clock_; }
    template <class T>
    struct Motion {
        uint64_t step;  // the fixed step of the last change (the last one begun, outside steps)
        bool blends;    // changed in that step's fixed motion, from `previous`
        T previous;
    };
    template <class T>
    static void BeforeChange(Motion<T>& m, const T& current) {
        if (!inFixedMotion_) {
            m.step = stepClock_;
            m.blends = false;
        } else if (m.step != stepClock_) {
            m = {stepClock_, true, current};
        }
    }
    static inline uint64_t stepClock_ = 0;  // main thread only, like clock_
    static inline bool inFixedMotion_ = false;
    Motion<Vector3> position_{0, false, {0, 0, 0}};
    Motion<Quaternion> rotation_{0, false, {1, 0, 0, 0}};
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
