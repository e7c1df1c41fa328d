#pragma once
// Where the world is heard from: the scene puts one on the main camera. An AudioLowPassFilter
// on the same object muffles everything heard.
#include "platform/core/Component.h"

namespace vt {

class World;

class AudioListener : public Component {
public:
    // The first active, enabled listener of the world, or null.
    static AudioListener* Find(World& world);

protected:
    void OnAttached() override;
    void OnDetached() override;
};

}  // namespace vt
