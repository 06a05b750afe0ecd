// pellora-replay-checker: one checker of the server's pool (ReplayCheckers.h). It reads jobs from
// its standard input, plays each replay with the game's run code (verifyReplay) and writes the
// verdict to descriptor 3, one job at a time, until its input closes. It is started by the server
// only: `pellora-replay-checker --parent PID --limit-sec N`.
//
// It must not outlive the server: it asks the kernel to kill it when the thread that started it
// ends (and ends at once if that already happened), ends when its input closes, and arms a timer of
// N seconds on each check, so even a check that never ends cannot leave it running for long.
#include "ReplayFrames.h"
#include "ReplayVerifier.h"
#include "platform/Log.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

using namespace pellora::server;

int main(int argc, char** argv) {
    pid_t parent = -1;
    unsigned limitSec = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--parent") parent = static_cast<pid_t>(std::atol(argv[i + 1]));
        if (flag == "--limit-sec") limitSec = static_cast<unsigned>(std::atol(argv[i + 1]));
    }
    if (parent <= 0 || limitSec == 0) return 2;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) return 0;
    // A write to a server that went away fails (and the checker ends), it does not kill the checker
    // with a signal the server would log as a crash.
    std::signal(SIGPIPE, SIG_IGN);
    // The run code logs as it plays; only its warnings and errors reach the server's output.
    pellora::Log::setConsoleLevel(pellora::LogLevel::warn);

    constexpr int in = 0, out = 3;
    if (frames::writeFrame(out, replayBuild(), frames::kNoDeadline) != frames::IoResult::ok) return 0;
    std::string job;
    while (frames::readFrame(in, job, frames::kJobBytesMax, frames::kNoDeadline) == frames::IoResult::ok) {
        std::int64_t claimedScore = 0;
        std::string_view replay;
        if (!frames::decodeJob(job, claimedScore, replay)) return 2;
        ::alarm(limitSec);
        const ReplayVerdict verdict = verifyReplay(replay, claimedScore);
        ::alarm(0);
        if (frames::writeFrame(out, frames::encodeVerdict(verdict), frames::kNoDeadline) !=
            frames::IoResult::ok)
            return 0;
    }
    return 0;
}
