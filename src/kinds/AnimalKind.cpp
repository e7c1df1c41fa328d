/*
 * Both lookups climb to the root first, so any object inside an animal's hierarchy gives the same
 * answer; a missing child ends them with an empty result.
 */
#include "kinds/AnimalKind.h"

#include "platform/core/GameObject.h"

namespace vt {

std::optional<AnimalKind> KindOfRoot(GameObject& animalOrRider) {
    Transform& root = animalOrRider.transform().root();
    if (root.childCount() == 0) return std::nullopt;
    return KindFromName(root.GetChild(0).gameObject().name);
}

Transform* MountPointOf(GameObject& animal) {
    Transform* t = &animal.transform().root();
    for (int depth = 0; depth < 5; ++depth) {
        if (t->childCount() == 0) return nullptr;
        t = &t->GetChild(0);
    }
    return t;
}

}  // namespace vt
