/*
 * Keeps scaled and real time in statics shared by the whole program; reset chooses the step mode,
 * then each advance moves both clocks by one frame.
 */
#include "Time.h"

namespace pellora {

void Time::reset(double fixedStepSeconds) {
    delta_ = unscaledDelta_ = time_ = realtime_ = 0;
    scale_ = 1;
    frame_ = 0;
    fixedStep_ = fixedStepSeconds > 0 ? fixedStepSeconds : 0;
}

void Time::restart() {
    time_ = realtime_ = 0;
    scale_ = 1;
    frame_ = 0;
}

void Time::advance(double realSeconds) {
    double step = fixedStep_ > 0 ? fixedStep_ : realSeconds;
    if (step < 0) step = 0;
    if (fixedStep_ <= 0 && step > 0.1) step = 0.1; // a stall (debugger, window drag) is not a leap
    // Without a fixed step, a 0.3 s stall at scale 0.5 adds 0.1 real and 0.05 scaled seconds.
    unscaledDelta_ = step;
    delta_ = step * scale_;
    time_ += delta_;
    realtime_ += step;
    ++frame_;
}

} // namespace pellora
