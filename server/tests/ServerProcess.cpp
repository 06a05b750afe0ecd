// ServerProcess: a child pellora-server and raw sockets (see ServerProcess.h).
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

// Starts the server binary with its standard output on a pipe, learns the bound port from the
// first line printed there, and keeps the child's pid until it has been killed and reaped. The
// process queries read Linux's /proc, so they also work on processes this one did not start. The
// socket helpers are used in sequence: connect, send raw bytes, read until a close or a deadline,
// then take the status out of the text. Failures show in return values such as -1, 0 or false.
extern char** environ;

namespace pellora::server::test {

ServerProcess::ServerProcess(const std::string& db, const std::vector<std::string>& extraArgs) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {PELLORA_SERVER_BIN, "serve", "--host", "127.0.0.1",
                                     "--port",           "0",     "--db",   db};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // posix_spawn wants mutable pointers ended by a null one. They point into args, which must
    // stay unchanged until the call is made.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number; resetting pid_ to -1 then makes kill and running do
    // nothing.
    if (posix_spawn(&pid_, PELLORA_SERVER_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // The parent's write end has to be closed before the read below: otherwise a child that dies
    // without printing would give no end of file, and fgets would block.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line names the bound port: "pellora-server listening on 127.0.0.1:PORT (...)".
    FILE* f = ::fdopen(out[0], "r");
    char line[256] = {};
    if (f && std::fgets(line, sizeof line, f)) {
        // atoi stops at the first non-digit, so ":40123 (" gives 40123. With no line or no colon
        // port_ stays 0, which tells the caller that the start failed.
        if (const char* colon = std::strrchr(line, ':')) port_ = std::atoi(colon + 1);
    }
    if (f) std::fclose(f);
}

// Returns only once the child is reaped, so a new server can be started on the same database
// straight away. `sig` must be one that ends the child, or waitpid keeps waiting. Setting pid_ to
// -1 turns a later call, such as the destructor's, into a no-op.
void ServerProcess::kill(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool ServerProcess::running() const {
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means the child has not ended. An ended child yields its pid once and -1
    // after that, and both read as not running.
    return ::waitpid(pid_, &status, WNOHANG) == 0;
}

long ServerProcess::peakRssKib() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            long kib = -1;
            in >> kib;
            return kib;
        }
        // Skips the rest of a line whose label did not match, so the next word read is a label
        // again.
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

namespace {

// The state letter and parent of a process from /proc/PID/stat; state 0 when there is none.
struct ProcStat {
    char state = 0;
    pid_t parent = -1;
};

ProcStat procStat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return {};
    // The command name is in parentheses and may hold spaces: the fields follow its last ")".
    const std::size_t close = line.rfind(')');
    // In "42 (a b) S 7" the last ")" is at index 7, the state at 9 and the parent at 11, hence the
    // offsets 2 and 4.
    if (close == std::string::npos || close + 4 > line.size()) return {};
    ProcStat st;
    st.state = line[close + 2];
    st.parent = static_cast<pid_t>(std::atol(line.c_str() + close + 4));
    return st;
}

} // namespace

std::vector<pid_t> childrenRunning(pid_t parent, const std::string& programName) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str()));
        const ProcStat st = procStat(pid);
        if (st.parent != parent || st.state == 0 || st.state == 'Z' || st.state == 'X') continue;
        std::error_code linkEc;
        // The link cannot be read if the process has just ended or belongs to another user; the
        // error code lets the scan pass over it instead of throwing.
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkEc);
        if (!linkEc && exe.filename() == programName) out.push_back(pid);
    }
    return out;
}

// Unlike running, this reaps nothing, so it also suits processes that are not children of this
// one.
bool processEnded(pid_t pid) {
    const char state = procStat(pid).state;
    return state == 0 || state == 'Z' || state == 'X';
}

long pendingInput(pid_t pid) {
    // Opening /proc/PID/fd/0 of a pipe opens that same pipe; FIONREAD counts its unread bytes.
    const int fd =
        ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int bytes = -1;
    if (::ioctl(fd, FIONREAD, &bytes) != 0) bytes = -1;
    ::close(fd);
    return bytes;
}

long raiseFileLimit(long files) {
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    if (static_cast<long>(lim.rlim_cur) < files) {
        // An unprivileged process can raise its soft limit only up to the hard one. The limit is
        // read again afterwards, so a refused change shows in the result.
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, static_cast<rlim_t>(files));
        ::setrlimit(RLIMIT_NOFILE, &lim);
        ::getrlimit(RLIMIT_NOFILE, &lim);
    }
    return static_cast<long>(lim.rlim_cur);
}

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // Turns off Nagle's algorithm, so small pieces of a request are not held back while earlier
    // ones await acknowledgement.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL a closed peer
        // would raise SIGPIPE and end the test process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string readAll(int fd, int timeoutMs) {
    std::string out;
    // One deadline covers the whole read: with 2000 ms, data arriving at 1500 leaves 500 for the
    // rest, so a slow trickle cannot extend it.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // 0 is an orderly close and a negative value an error; what arrived before either is still
        // returned.
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

int statusOf(const std::string& response) {
    // "HTTP/1.1 " takes 9 characters and the code 3 more, so a shorter text holds no full status.
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

} // namespace pellora::server::test
