#pragma once
// The navigation system of a world (Recast/Detour): a tiled mesh over the active colliders
// tagged "ground", obstacles and walls cut out, built around a focus point (the player)
// with bounded work per frame, and a crowd that moves the agents.
#include <memory>

#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace vt {

class Transform;

class NavigationWorld : public Subsystem {
public:
    NavigationWorld();
    ~NavigationWorld() override;
    void FixedStep(float dt) override;  // counts the frame's steps
    void LateFrame(float dt) override;
    void OnComponentDestroyed(Component& c) override;

    // Tiles are kept built within this distance of the focus (the player's rider).
    void SetFocus(Transform* focus);
    // Builds every tile needed now, without the per-frame bound (tests).
    void BuildAllNow();
    // Builds the `count` tiles nearest the focus now (scene start: the ground under the herd).
    void BuildNearestNow(int count);
    // Ground blocks moved or switched: their tiles are rebuilt.
    void MarkDirty();

    static NavigationWorld* Current();
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
