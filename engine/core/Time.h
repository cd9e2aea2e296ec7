#pragma once
// Frame time. `time` is the scaled game time at the start of the current frame, `deltaTime`
// the scaled length of this frame; the unscaled values ignore `timeScale`.
namespace engine {

struct Time {
    static inline float time = 0.0f;
    static inline float deltaTime = 0.0f;
    static inline float unscaledTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float timeScale = 1.0f;
    // Seconds of real time since start-up (headless runs: the sum of the fixed steps).
    static inline double realtimeSinceStartup = 0.0;
    static inline long long frameCount = 0;

    static void Reset()
    {
        time = deltaTime = unscaledTime = unscaledDeltaTime = 0.0f;
        timeScale = 1.0f;
        realtimeSinceStartup = 0.0;
        frameCount = 0;
    }
};

}  // namespace engine
