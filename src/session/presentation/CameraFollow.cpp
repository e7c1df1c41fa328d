/*
 * Moves and turns the camera in fixed steps. The position is eased first, so the look direction is
 * measured from where the camera now stands. GameManager clears LookAt when a run starts, which
 * hands the rotation over to the steady turn.
 */
#include "session/presentation/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Statics.h"
#include "platform/core/Time.h"

namespace vt {
namespace {

// Pitched 52° down, yawed 20° to the left.
const Quaternion kRunningAngle = math::Euler(52, -20, 0);
constexpr float kTurnRate = 30;  // degrees per second of game time

}  // namespace

void CameraFollow::Start() {
    Following = true;
    LookAt = true;
}

void CameraFollow::FixedUpdate() {
    float dt = Time::fixedDeltaTime;
    Transform& camera = transform();
    if (Following && Target) {
        Vector3 wanted = Target->transform().position() + offset;
        // The share of the way covered per step: with smoothSpeed 3 and a 0.02 s step, 6%. The
        // clamp prevents overshooting.
        camera.SetPosition(math::Slerp(camera.position(), wanted, math::Clamp01(smoothSpeed * dt)));
    }
    if (LookAt) {
        if (!Target) return;
        Quaternion look =
            math::LookRotation(Target->transform().position() - camera.position(), math::Up());
        camera.SetRotation(math::Slerp(camera.rotation(), look, math::Clamp01(dt)));
        return;
    }
    Quaternion current = camera.rotation();
    // A quaternion and its negative are the same rotation, hence abs; min keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::abs(math::Dot(current, kRunningAngle)), 1.0f);
    if (d > 0.999999f) {
        camera.SetRotation(kRunningAngle);
        return;
    }
    // The angle left turns the fixed rate into a fraction: at 60° and 0.02 s, 0.6 / 60 = 0.01.
    float angle = 2 * std::acos(d) * math::kRad2Deg;
    if (angle == 0)
        camera.SetRotation(kRunningAngle);
    else
        camera.SetRotation(
            math::SlerpUnclamped(current, kRunningAngle, std::min(1.0f, kTurnRate * dt / angle)));
}

}  // namespace vt
