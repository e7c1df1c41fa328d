#pragma once
// Game time, as the scripts read it. The world's frame loop writes these.

namespace vt {

struct Time {
    // Game time since the process started: scaled, never reset by scene loads.
    static inline float time = 0;
    // min(real frame time, 1/3 s) x timeScale; fixedDeltaTime inside fixed steps.
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;
    // Game seconds per physics step; may change at any moment (0.02 <-> 0.005).
    static inline float fixedDeltaTime = 0.02f;
    static inline int frameCount = 0;
    static inline bool inFixedStep = false;

    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
    static void Reset();
};

}  // namespace vt
