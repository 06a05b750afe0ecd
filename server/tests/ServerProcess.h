// ServerProcess: the pellora-server binary run as a child process on a free loopback port, for
// the tests that must see the real process: killed and restarted, measured for memory, or run
// twice against one database. Also raw-socket helpers for requests no HTTP client would send, and
// what /proc tells of other processes (the server's replay checkers).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pellora::server::test {

class ServerProcess {
public:
    // Starts `pellora-server serve --host 127.0.0.1 --port 0 --db DB` plus `extraArgs`.
    explicit ServerProcess(const std::string& db, const std::vector<std::string>& extraArgs = {});
    ~ServerProcess() { kill(9); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Sends `sig` and waits for the process to end.
    void kill(int sig);
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    bool running() const;
    // Peak resident memory of the process so far (VmHWM), in KiB; -1 when it cannot be read.
    long peakRssKib() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The running processes that `parent` started from the program named `programName` (the file name
// of their executable).
std::vector<pid_t> childrenRunning(pid_t parent, const std::string& programName);
// True once `pid` has ended: there is no such process, or only its exit status is left.
bool processEnded(pid_t pid);
// Bytes written to `pid`'s standard input pipe and not yet read by it; -1 when that is not a pipe.
long pendingInput(pid_t pid);

// Raises this process's open-file limit to at least `files` (up to the hard limit); returns the
// limit in force afterwards.
long raiseFileLimit(long files);

// A blocking loopback TCP connection; -1 when it could not connect.
int connectLoopback(int port);
// Sends all of `bytes`; false when the peer closed or reset the connection.
bool sendAll(int fd, const std::string& bytes);
// Reads until the peer closes or `timeoutMs` pass; returns what arrived.
std::string readAll(int fd, int timeoutMs);
// The status code of an HTTP response's first line (0 when there is none).
int statusOf(const std::string& response);

} // namespace pellora::server::test
