#include "actors/riders/RiderMaterials.h"

#include "kinds/AnimalKind.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vt {

MeshRenderer* RiderMaterials::BodyRenderer(GameObject& animal) {
    Transform& t = animal.transform();
    if (t.childCount() == 0) return nullptr;
    Transform& model = t.GetChild(0);
    if (model.childCount() < 2) return nullptr;
    return model.GetChild(1).gameObject().GetComponent<MeshRenderer>();
}

Material** RiderMaterials::BodyMaterialSlot(std::string_view modelName) {
    if (modelName == "Zebra") return &ZebraMaterial;
    if (modelName == "Gratiszeb") return &GratiszebMaterial;
    if (modelName == "Zinata") return &ZinataMaterial;
    if (modelName == "Zepouli") return &ZepouliMaterial;
    if (modelName == "Zepriscus") return &ZepriscusMaterial;
    if (modelName == "Giraffe") return &GiraffeMaterial;
    if (modelName == "Ganasraffe") return &GanasraffeMaterial;
    if (modelName == "Gipuffy") return &GipuffyMaterial;
    if (modelName == "Gipouli") return &GipouliMaterial;
    if (modelName == "Gispiculus") return &GispiculusMaterial;
    if (KindFromName(modelName)) return &GlobalMaterial;  // cow and elephant families
    return nullptr;
}

void RiderMaterials::RestoreBodyMaterial(GameObject& animal) {
    if (animal.transform().childCount() == 0) return;
    Material** slot = BodyMaterialSlot(animal.transform().GetChild(0).gameObject().name);
    if (!slot) return;
    if (MeshRenderer* renderer = BodyRenderer(animal)) renderer->material = *slot;
}

}  // namespace vt
