#pragma once
// Vectors and rotations in the game's frame: x right, y up, +z forward. Angles at this API are
// degrees. Euler angles (x, y, z) rotate about z, then x, then y (world axes): q = qy * qx * qz.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vt {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Right() { return {1, 0, 0}; }
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
// Each angle in [0, 360).
Vector3 EulerAngles(Quaternion q);
// An angle brought into [0, 360).
float Repeat360(float degrees);

Quaternion AngleAxis(float degrees, Vector3 axis);
inline Vector3 Rotate(Quaternion q, Vector3 v) { return q * v; }
inline Vector3 ForwardOf(Quaternion q) { return q * Forward(); }
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be; identity
// for a zero direction.
Quaternion LookRotation(Vector3 forward, Vector3 up = Up());

float Dot(Quaternion a, Quaternion b);
// Angle between two rotations, degrees.
float Angle(Quaternion a, Quaternion b);
Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped to [0, 1]
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

// Direction turns by t of the angle between a and b; the length moves linearly. t clamped.
Vector3 Slerp(Vector3 a, Vector3 b, float t);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);

// Critically damped spring towards target; `velocity` is carried between calls. Never
// overshoots the target. maxSpeed may be infinity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace math
}  // namespace vt
