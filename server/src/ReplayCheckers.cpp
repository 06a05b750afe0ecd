// ReplayCheckers: starting, lending, replacing and stopping the checker processes (see
// ReplayCheckers.h).
#include "ReplayCheckers.h"

#include "ReplayFrames.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

extern char** environ;

namespace pellora::server {

namespace {

// Time a checker has to start and greet (a loaded machine, a sanitizer build).
constexpr std::chrono::seconds kStartLimit{30};

// Moves a new descriptor above the standard streams and descriptor 3, so that the spawn's dup2
// actions onto 0 and 3 never overwrite a pipe end still to be placed (a server started with its
// standard input closed gets 0 from pipe2).
int aboveStdio(int fd) {
    if (fd > 3) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 4);
    ::close(fd);
    return moved;
}

std::string describeEnd(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + ::strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

const char* describeFailure(frames::IoResult r) {
    switch (r) {
    case frames::IoResult::ok:
        return "answered what is not a verdict";
    case frames::IoResult::closed:
        return "closed its pipe";
    case frames::IoResult::timedOut:
        return "did not answer within the check's time limit";
    case frames::IoResult::tooLong:
        return "answered a frame over its bound";
    case frames::IoResult::failed:
        break;
    }
    return "failed on its pipe";
}

// While it lives, a write to a pipe whose checker has died fails with EPIPE instead of raising
// SIGPIPE in this thread: the server ignores SIGPIPE, but a process hosting the server in-process
// (the tests) need not. A SIGPIPE the write raised is taken back before the mask is restored.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeld() {
        if (!wasPending_) {
            const timespec zero{};
            while (sigtimedwait(&pipe_, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{}, old_{};
    bool wasPending_ = false;
};

ReplayVerdict failedCheck(std::chrono::steady_clock::time_point started) {
    ReplayVerdict v;
    v.code = "internal";
    v.status = 500;
    v.cpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return v;
}

} // namespace

std::string replayCheckerProgram(const std::string& configured) {
    if (!configured.empty()) return configured;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path("pellora-replay-checker")
               : self.parent_path() / "pellora-replay-checker")
        .string();
}

ReplayCheckers::ReplayCheckers(std::string program, int count, std::chrono::milliseconds limit)
    : program_(std::move(program)), limit_(limit), checkers_(static_cast<std::size_t>(std::max(1, count))) {
    for (Checker& c : checkers_) {
        std::string why;
        if (!start(c, why)) {
            for (Checker& other : checkers_)
                stop(other, "");
            throw std::runtime_error("cannot start the replay checker " + program_ + ": " + why);
        }
    }
}

ReplayCheckers::~ReplayCheckers() {
    // Closing a checker's input asks it to end; one that does not within a second is killed.
    for (Checker& c : checkers_) {
        if (c.input >= 0) ::close(c.input);
        c.input = -1;
    }
    for (Checker& c : checkers_) {
        if (c.pid <= 0) continue;
        pollfd p{c.output, POLLIN, 0};
        ::poll(&p, 1, 1000);
        stop(c, "");
    }
}

std::vector<pid_t> ReplayCheckers::pids() {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> out;
    for (const Checker& c : checkers_)
        if (c.pid > 0) out.push_back(c.pid);
    return out;
}

// ---- One check ----------------------------------------------------------------------------------

ReplayVerdict ReplayCheckers::check(std::string_view bytes, std::int64_t claimedScore) {
    Checker* c = nullptr;
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] {
            for (Checker& each : checkers_)
                if (!each.busy) {
                    c = &each;
                    return true;
                }
            return false;
        });
        c->busy = true;
    }
    const auto started = std::chrono::steady_clock::now();
    std::string why;
    std::optional<ReplayVerdict> verdict;
    ReplayVerdict failed;
    if (alive(*c) || start(*c, why)) {
        const auto deadline = started + limit_;
        frames::IoResult r;
        {
            SigpipeHeld held;
            r = frames::writeFrame(c->input, frames::encodeJob(claimedScore, bytes), deadline);
        }
        std::string answer;
        if (r == frames::IoResult::ok)
            r = frames::readFrame(c->output, answer, frames::kVerdictBytesMax, deadline);
        if (r == frames::IoResult::ok) verdict = frames::decodeVerdict(answer);
        if (!verdict) {
            failed = failedCheck(started); // the time the check held the checker, not its replacement's
            stop(*c, std::string(describeFailure(r)) + "; a new one takes its place");
            if (!start(*c, why)) spdlog::error("cannot start a replay checker again: {}", why);
        }
    } else {
        failed = failedCheck(started);
        spdlog::error("no replay checker to check a replay: {}", why);
    }
    {
        std::lock_guard lock(mutex_);
        c->busy = false;
    }
    freed_.notify_one();
    return verdict ? *verdict : failed;
}

// ---- The processes ------------------------------------------------------------------------------

bool ReplayCheckers::start(Checker& c, std::string& why) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    for (int* fd : {&in[0], &in[1], &out[0], &out[1]})
        *fd = aboveStdio(*fd);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    // The checker starts with no signal blocked (the server blocks its stop signals in every thread)
    // and the usual actions, and in a process group of its own, so a terminal's Ctrl-C reaches the
    // server, which then stops its checkers itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    // The checker's own timer outlasts the server's limit, so it only ever ends an orphan's check.
    const auto ownLimit = std::chrono::ceil<std::chrono::seconds>(limit_) + std::chrono::seconds(5);
    std::vector<std::string> args = {program_, "--parent", std::to_string(::getpid()), "--limit-sec",
                                     std::to_string(ownLimit.count())};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program_.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        why = std::strerror(spawned);
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    {
        std::lock_guard lock(mutex_);
        c.pid = pid;
    }
    c.input = in[1];
    c.output = out[0];

    // Its first frame is its build id: a checker of another build would refuse every replay.
    std::string hello;
    const auto r = frames::readFrame(c.output, hello, 256, std::chrono::steady_clock::now() + kStartLimit);
    if (r != frames::IoResult::ok || hello != replayBuild()) {
        why = r != frames::IoResult::ok ? describeFailure(r)
                                        : "it is of build \"" + hello + "\", not \"" + replayBuild() + "\"";
        stop(c, "did not start");
        return false;
    }
    return true;
}

void ReplayCheckers::stop(Checker& c, const std::string& why) {
    if (c.pid > 0) {
        int status = 0;
        pid_t ended = ::waitpid(c.pid, &status, WNOHANG);
        const bool killed = ended == 0;
        if (killed) {
            ::kill(c.pid, SIGKILL);
            while ((ended = ::waitpid(c.pid, &status, 0)) < 0 && errno == EINTR) {
            }
        }
        if (!why.empty())
            spdlog::warn("replay checker {} {} ({})", c.pid, why,
                         killed           ? std::string("killed")
                         : ended == c.pid ? describeEnd(status)
                                          : "ended");
        std::lock_guard lock(mutex_);
        c.pid = -1;
    }
    if (c.input >= 0) ::close(c.input);
    if (c.output >= 0) ::close(c.output);
    c.input = c.output = -1;
}

bool ReplayCheckers::alive(Checker& c) {
    if (c.pid <= 0) return false;
    // Looked at without collecting it, so that stop() can tell how it ended.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == 0)
        return true;
    stop(c, "ended between checks; a new one takes its place");
    return false;
}

} // namespace pellora::server
