#pragma once
// The body material an animal gets back after the catch highlight, from the eleven slots every
// rider carries: zebra- and giraffe-family kinds have their own, the others share
// GlobalMaterial. Null for a name that is no kind: nothing changes then.
#include <string_view>

#include "herd/AnimalKind.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vt {

template <class Rider>
Material** BodyMaterialSlot(Rider& rider, std::string_view modelName) {
    if (modelName == "Zebra") return &rider.ZebraMaterial;
    if (modelName == "Gratiszeb") return &rider.GratiszebMaterial;
    if (modelName == "Zinata") return &rider.ZinataMaterial;
    if (modelName == "Zepouli") return &rider.ZepouliMaterial;
    if (modelName == "Zepriscus") return &rider.ZepriscusMaterial;
    if (modelName == "Giraffe") return &rider.GiraffeMaterial;
    if (modelName == "Ganasraffe") return &rider.GanasraffeMaterial;
    if (modelName == "Gipuffy") return &rider.GipuffyMaterial;
    if (modelName == "Gipouli") return &rider.GipouliMaterial;
    if (modelName == "Gispiculus") return &rider.GispiculusMaterial;
    if (KindFromName(modelName)) return &rider.GlobalMaterial;  // cow and elephant families
    return nullptr;
}

// The renderer that shows an animal's body: on the model's second child.
inline MeshRenderer* BodyRenderer(GameObject& animal) {
    Transform& t = animal.transform();
    if (t.childCount() == 0) return nullptr;
    Transform& model = t.GetChild(0);
    if (model.childCount() < 2) return nullptr;
    return model.GetChild(1).gameObject().GetComponent<MeshRenderer>();
}

// matSets: give `animal` its own body material back.
template <class Rider>
void RestoreBodyMaterial(Rider& rider, GameObject& animal) {
    if (animal.transform().childCount() == 0) return;
    Material** slot = BodyMaterialSlot(rider, animal.transform().GetChild(0).gameObject().name);
    if (!slot) return;
    if (MeshRenderer* renderer = BodyRenderer(animal)) renderer->material = *slot;
}

}  // namespace vt
