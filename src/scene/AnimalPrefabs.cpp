#include "scene/AnimalPrefabs.h"

#include <string>

#include "actors/herd/AnimalController.h"
#include "actors/herd/BuffaloController.h"
#include "kinds/AnimalKind.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scene/Effects.h"
#include "scene/Riders.h"
#include "scene/art/AnimalArt.h"
#include "scene/art/AnimalLooks.h"
#include "scene/art/PropArt.h"

namespace vt::scene {
namespace {

art::AnimalSize SizeOfKind(std::string_view kind) {
    const art::AnimalLook* look = art::LookOf(kind);
    art::AnimalSize s = art::SizeOf(look ? look->family : art::Family::Cow);
    float k = look ? look->scale : 1;
    return {s.back * k, s.top * k, s.length * k, s.width * k};
}

template <class Controller>
Controller& AddController(GameObject& root, const art::AnimalSize& size) {
    auto& c = root.AddComponent<Controller>();
    c.ParticleRunDust =
        &AddEffect(&root, "RunDust", Effect::RunDust, {0, 0.1f, -size.length * 0.4f});
    c.ParticleRunDust->Play();
    c.ParticleCoin = &AddEffect(&root, "CoinBurst", Effect::CoinBurst, {0, size.top, 0});
    c.Alert = &art::BuildAlertSign(root, size.top + 1.2f);
    return c;
}

}  // namespace

GameObject& BuildAnimalRoot(std::string name, std::string_view kind) {
    GameObject& root = GameObject::Create(std::move(name));
    root.tag = "animal";
    art::BuildAnimalModel(root, kind);
    // The mount routine slides the rider at 0.5 of the mount point's units per second; at this
    // scale that is 20 world units a second, so a catch settles in well under a second.
    Transform& seat = *MountPointOf(root);
    Vector3 above = seat.parent()->lossyScale();
    seat.SetLocalScale(Vector3(kMountPointScale) / above);
    art::AnimalSize size = SizeOfKind(kind);
    auto& rb = root.AddComponent<Rigidbody>();
    rb.SetMass(2);
    // Animals stay upright under contacts; scripts and the agent turn them.
    rb.SetConstraints(kFreezeRotation);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.direction = 2;
    capsule.radius = std::max(0.45f, size.width * 0.5f);
    capsule.height = std::max(capsule.radius * 2 + 0.1f, size.length);
    capsule.center = {0, capsule.radius, 0};  // the model stands on its root, feet at y = 0
    auto& agent = root.AddComponent<NavMeshAgent>();
    agent.radius = capsule.radius;
    agent.height = size.top;
    agent.acceleration = 60;  // up to speed in a quarter of a second
    agent.angularSpeed = 240;
    return root;
}

Prefab AnimalPrefab(std::string_view kind) {
    std::string k(kind);
    return {k, [k]() -> GameObject& {
                GameObject& root = BuildAnimalRoot(k + " (herd)", k);
                AddController<AnimalController>(root, SizeOfKind(k));
                return root;
            }};
}

Prefab RivalMountPrefab(std::string_view kind, Vector3 shirt) {
    std::string k(kind);
    return {k + " rival mount", [k, shirt]() -> GameObject& {
                GameObject& root = BuildAnimalRoot(k + " (rival mount)", k);
                root.tag = "Untagged";  // taken: the player cannot catch it while a rival rides
                auto& c = AddController<AnimalController>(root, SizeOfKind(k));
                c.RivalRide = true;
                BuildRivalRider(*MountPointOf(root), shirt);
                return root;
            }};
}

GameObject& BuildTutorialBuffalo(Vector3 position) {
    GameObject& root = BuildAnimalRoot("TutorialBuffalo", "Buffalo");
    AddController<BuffaloController>(root, SizeOfKind("Buffalo"));
    root.transform().SetPosition(position);
    root.SetActive(false);
    return root;
}

}  // namespace vt::scene
