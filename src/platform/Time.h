// Time: the engine's clocks, advanced once per frame by the engine.
//
// `deltaTime` is the scaled frame time (0 while the time scale is 0), `unscaledDeltaTime` the real
// one. In fixed-step mode every frame lasts exactly the fixed step, real time included, so a run
// is a pure function of its inputs. Read from the main loop only.
#pragma once

#include <cstdint>

namespace pellora {

class Time {
public:
    static float deltaTime() { return static_cast<float>(delta_); }
    // The scaled frame time at full precision, for clocks that add up many frames.
    static double deltaTimeAsDouble() { return delta_; }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    static float timeScale() { return static_cast<float>(scale_); }
    static void setTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
    static std::uint64_t frameCount() { return frame_; }
    // Scaled seconds since start.
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    // Real seconds since start (fixed-step frames in fixed-step mode).
    static double realtimeSinceStartup() { return realtime_; }
    static bool fixedStep() { return fixedStep_ > 0; }
    static float fixedStepSeconds() { return static_cast<float>(fixedStep_); }
    static double fixedStepAsDouble() { return fixedStep_; }

    // Engine side.
    static void reset(double fixedStepSeconds);
    // Starts a new frame that lasted `realSeconds` (ignored in fixed-step mode).
    static void advance(double realSeconds);
    // Sets both clocks and the frame count back to 0 and the time scale to 1, keeping this frame's
    // deltas and the step: a run starts its clocks from 0 wherever the program's clocks stand
    // (Engine::restartClock also moves the waits of the routines already waiting).
    static void restart();

private:
    static inline double delta_ = 0, unscaledDelta_ = 0, scale_ = 1, time_ = 0, realtime_ = 0;
    static inline double fixedStep_ = 0;
    static inline std::uint64_t frame_ = 0;
};

} // namespace pellora
