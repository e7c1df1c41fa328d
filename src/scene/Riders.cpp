#include "scene/Riders.h"

#include "actors/riders/PlayerController.h"
#include "actors/riders/RivalController.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "scene/Effects.h"
#include "scene/art/Materials.h"
#include "scene/art/PropArt.h"
#include "scene/art/RiderArt.h"

namespace vt::scene {
namespace {

template <class Rider>
void FillMaterials(Rider& r) {
    r.GlobalMaterial = art::GetMaterial("GlobalMaterial");
#define VT_FILL_SLOT(Name) r.Name##Material = art::GetMaterial(#Name "Material");
    VANTOOLA_OWN_MATERIAL_KINDS(VT_FILL_SLOT)
#undef VT_FILL_SLOT
}

// Body, collider (a trigger while seated), obstacle, catch zone, seated on the mount point.
GameObject& BuildRiderBody(const char* name, Transform& mountPoint, Vector3 shirt,
                           float catchRadius, Vector3 catchCentre) {
    GameObject& rider = GameObject::Create(name);
    art::BuildRider(rider, shirt);
    auto& rb = rider.AddComponent<Rigidbody>();
    rb.SetMass(1);
    rb.SetConstraints(kFreezeRotation);  // scripts set the rider's heading
    rb.friction = 2;  // a fallen rider skids to a stop instead of sliding down the track
    rb.SetKinematic(true);
    auto& box = rider.AddComponent<BoxCollider>();
    // The rider's origin is its seat: the body reaches down to where the feet stand, so that a
    // rider on the ground lies on it rather than in it.
    box.size = {0.7f, 1.6f, 0.7f};
    box.center = {0, -0.1f, 0};
    box.isTrigger = true;
    auto& obstacle = rider.AddComponent<NavMeshObstacle>();
    obstacle.size = {1.2f, 2, 1.2f};
    obstacle.enabled = false;
    GameObject& zone = GameObject::Create("CatchZonePos");
    zone.transform().SetParent(&rider.transform(), false);
    zone.transform().SetLocalPosition(catchCentre);
    auto& capsule = zone.AddComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = catchRadius;
    capsule.height = 10;
    rider.transform().SetParent(&mountPoint);  // keeps its own size on the scaled seat
    rider.transform().SetLocalPosition({0, 0, 0});
    rider.transform().SetLocalRotation(math::Identity());
    return rider;
}

}  // namespace

PlayerController& BuildPlayerRider(Transform& mountPoint) {
    GameObject& rider = BuildRiderBody("Player", mountPoint, {0.9f, 0.25f, 0.2f}, 4, {0, -2, 4});
    rider.tag = "Player";
    auto& p = rider.AddComponent<PlayerController>();
    for (Transform* c : rider.transform().children())
        if (c->gameObject().name == "CatchZonePos") p.CatchZonePos = &c->gameObject();
    p.Rope = &art::BuildRope(rider);
    FillMaterials(p);
    p.Golden = art::GetMaterial("Golden");
    // The marker on the ground lives in the world, not under the rider.
    GameObject& marker =
        art::AddProp(World::Current(), nullptr, "catchZone", "ImageCatchZone", {0, 0.1f, 0});
    marker.SetActive(false);
    p.ImageCatchZone = &marker.AddComponent<Image>();
    p.ImageCatchZone->raycastTarget = false;
    p.ParticleCatch = &AddEffect(nullptr, "ParticleCatch", Effect::CatchBurst);
    p.CollisionDust = &AddEffect(nullptr, "CollisionDust", Effect::CollisionDust);
    p.CollisionWater = &AddEffect(nullptr, "CollisionWater", Effect::Splash);
    return p;
}

RivalController& BuildRivalRider(Transform& mountPoint, Vector3 shirt) {
    GameObject& rider = BuildRiderBody("Rival", mountPoint, shirt, 2.5f, {0, -1.5f, 3});
    rider.tag = "Rival";
    auto& r = rider.AddComponent<RivalController>();
    for (Transform* c : rider.transform().children())
        if (c->gameObject().name == "CatchZonePos") r.CatchZonePos = &c->gameObject();
    FillMaterials(r);
    // Effects ride along with the rival, so they go when its mount is removed.
    r.ParticleCatch = &AddEffect(&rider, "ParticleCatch", Effect::CatchBurst);
    r.CollisionDust = &AddEffect(&rider, "CollisionDust", Effect::CollisionDust);
    r.CollisionWater = &AddEffect(&rider, "CollisionWater", Effect::Splash);
    return r;
}

}  // namespace vt::scene
