/*
 * Finds the renderer of an animal's body and gives it back its regular material, with the name of
 * the animal's first child deciding which slot supplies it.
 */
#include "actors/riders/RiderMaterials.h"

#include "kinds/AnimalKind.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vt {

MeshRenderer* RiderMaterials::BodyRenderer(GameObject& animal) {
    Transform& t = animal.transform();
    if (t.childCount() == 0) return nullptr;
    Transform& model = t.GetChild(0);
    // Too few children means there is no body to show.
    if (model.childCount() < 2) return nullptr;
    return model.GetChild(1).gameObject().GetComponent<MeshRenderer>();
}

Material** RiderMaterials::BodyMaterialSlot(std::string_view modelName) {
    const std::optional<AnimalKind> kind = KindFromName(modelName);
    if (!kind) return nullptr;
    switch (*kind) {
// Expands to one case per listed kind, so Zebra returns &ZebraMaterial; kinds off the list reach
// default and share one slot.
#define VT_OWN_SLOT(Name)  \
    case AnimalKind::Name: \
        return &Name##Material;
        VANTOOLA_OWN_MATERIAL_KINDS(VT_OWN_SLOT)
#undef VT_OWN_SLOT
        default:
            break;
    }
    return &GlobalMaterial;  // the kinds without their own material
}

void RiderMaterials::RestoreBodyMaterial(GameObject& animal) {
    if (animal.transform().childCount() == 0) return;
    Material** slot = BodyMaterialSlot(animal.transform().GetChild(0).gameObject().name);
    if (!slot) return;
    if (MeshRenderer* renderer = BodyRenderer(animal)) renderer->material = *slot;
}

}  // namespace vt
