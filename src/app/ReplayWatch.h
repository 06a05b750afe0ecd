// ReplayWatch: `pellora --replay FILE`, a replay shown as it plays.
//
// The replay is played by the simulator's composition of a run (the one the simulator and the
// server replay with), on the window's backend instead of the headless one, paced at `speed` times
// 60 steps a second (a headless backend is not paced). What is shown is therefore exactly what a
// check of the replay computes. The run plays without sound: the sound service belongs to the
// base scene, which a replayed run does not load.
#pragma once

#include <memory>
#include <string>

namespace pellora {

class Backend;

// Plays `file` on `backend`, prints its summary and answers the exit status: 0 when the replay
// ends as it claims, 1 when the run could not start, 3 when it was refused (its code in `message`).
int watchReplay(const std::string& file, int speed, std::unique_ptr<Backend> backend, std::string& message);

} // namespace pellora
