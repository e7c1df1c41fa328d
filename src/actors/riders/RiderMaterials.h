#pragma once
// The eleven body-material slots every rider carries, and matSets' work on them: an animal gets
// its own body material back after the catch highlight. Zebra- and giraffe-family kinds have
// their own slot; the others share GlobalMaterial.
#include <string_view>

#include "kinds/AnimalKind.h"

namespace vt {

class GameObject;
class MeshRenderer;
struct Material;

struct RiderMaterials {
    Material* GlobalMaterial = nullptr;
#define VT_OWN_SLOT_MEMBER(Name) Material* Name##Material = nullptr;
    VANTOOLA_OWN_MATERIAL_KINDS(VT_OWN_SLOT_MEMBER)
#undef VT_OWN_SLOT_MEMBER

    // The slot for a model named `modelName`; null for a name that is no kind.
    Material** BodyMaterialSlot(std::string_view modelName);
    // The renderer that shows an animal's body: on the model's second child.
    static MeshRenderer* BodyRenderer(GameObject& animal);
    // Puts `animal`'s own material back on its body renderer (the model's second child);
    // nothing changes for an animal whose model is no kind or that has no such renderer.
    void RestoreBodyMaterial(GameObject& animal);
};

}  // namespace vt
