/*
 * Looks up the current world's main camera by tag, taking the first enabled one in the world's
 * object order.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vt {

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    for (GameObject* go : World::Current().Objects()) {
        if (!go->CompareTag("MainCamera") || !go->activeInHierarchy() || go->destroyed()) continue;
        // A tagged object without an enabled camera does not end the search.
        for (Camera* cam : go->GetComponents<Camera>())
            if (cam->enabled) return cam;
    }
    return nullptr;
}

}  // namespace vt
