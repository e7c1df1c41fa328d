/*
 * Implements the rotation and easing helpers on top of glm, taking and returning degrees and
 * converting to radians only around the trigonometric calls. Euler is built from AngleAxis, and
 * EulerAngles undoes it through the rotation matrix. RotateTowards measures the gap with Angle and
 * hands a fraction of it to SlerpUnclamped, which also does the work of the clamped Slerp. The
 * functions hold no state; SmoothDamp's velocity lives with the caller.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::math {

// The axis may have any length except zero, because it is normalised here.
Quaternion AngleAxis(float degrees, Vector3 axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

float Repeat360(float degrees) {
    // fmod keeps the sign of its input: -370 gives -10, and the added turn makes that 350.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
    return r;
}

Vector3 EulerAngles(Quaternion q) {
    // R = Ry * Rx * Rz; element names are row-column of the rotation matrix.
    q = glm::normalize(q);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    float r12 = m[2][1];              // row 1, col 2
    // This element is -sin(x). Rounding can push it just past 1, where asin would return NaN,
    // hence the clamp.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Past this bound x is within about 0.8 degrees of straight up or down. cos(x), a factor of
    // all four elements read below, is then too small for a reliable atan2.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
        z = 0;
    }
    return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vector3 f = glm::normalize(forward);
    // up x forward gives right in this frame: (0,1,0) x (0,0,1) = (1,0,0).
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: any right vector will do.
        r = glm::cross(std::abs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

float Dot(Quaternion a, Quaternion b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot is dropped. The dot is the cosine of
    // half the angle, hence the factor 2 below; gaps under about 0.16 degrees come out as exactly
    // 0.
    float d = std::min(std::abs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // Negating b keeps the rotation but takes the shorter way round.
    if (d < 0) {
        b = -b;
        d = -d;
    }
    // Nearly equal rotations have sin(theta) close to 0, so a normalised linear blend replaces the
    // division below.
    if (d > 0.9995f) return glm::normalize(a + t * (b - a));
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return glm::normalize(Quaternion(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y,
                                     wa * a.z + wb * b.z));
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero. Otherwise a 90 degree gap with maxDegrees 30 gives t = 1/3, and the
    // min stops the turn at the target.
    if (angle == 0) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the blend is linear.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    Vector3 na = a / la, nb = b / lb;
    float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d);
    float len = la + (lb - la) * t;
    if (theta < 1e-5f) return glm::normalize(na + (nb - na) * t) * len;
    Vector3 dir;
    if (theta > kPi - 1e-4f) {
        // Opposite directions: turn about any perpendicular axis.
        Vector3 axis = glm::cross(na, std::abs(na.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        dir = glm::angleAxis(theta * t, glm::normalize(axis)) * na;
    } else {
        float s = std::sin(theta);
        dir = (std::sin((1 - t) * theta) / s) * na + (std::sin(t * theta) / s) * nb;
    }
    return dir * len;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself makes the arrival exact, so callers can compare for equality.
    if (len <= maxDistanceDelta || len == 0) return target;
    return current + d / len * maxDistanceDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) and stays stable for long frames. From 0 towards 10 at rest, with
    // smoothTime 1 and deltaTime 0.5: x = 1, decay = 0.368, output = 2.63 and velocity = 7.37.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the spring then aims at a nearer, temporary target.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // No overshoot past the original target.
    if ((originalTarget - current > 0) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0;
    }
    return output;
}

}  // namespace vt::math
