#pragma once
// Keeps the track endless with four ground blocks, two switched on at a time: the rider's
// markers "p1" to "p8" switch the block ahead on and the one behind off, and each lap moves the
// blocks one lap (4863 units) further on.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace vt {

class BaseController : public Behaviour {
public:
    static constexpr int32_t kLapLength = 4863;

    Ref<GameObject> B1, B2, B3, B4;  // in track order
    int32_t i = 0;                   // world z of the current lap's origin

    void Start() override;
    void P1();
    void P2();
    void P3();
    void P4();
    void P5();
    void P6();
    void P7();
    void P8();
};

}  // namespace vt
