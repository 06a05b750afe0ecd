// SoakServer: the one pellora-server of a soak, as a child process on a loopback port with its own
// SQLite file. kill() is SIGKILL (no shutdown of any kind: what the store had not committed is
// gone), restart() brings the server back on the same port and database, as an operator's
// supervisor would after a crash.
#pragma once

#include <filesystem>
#include <string>

namespace pellora::soak {

class SoakServer {
public:
    SoakServer(std::string program, std::filesystem::path folder, std::string adminKey);
    ~SoakServer();
    SoakServer(const SoakServer&) = delete;
    SoakServer& operator=(const SoakServer&) = delete;

    // Starts on a free port; false (with the reason on standard error) when it does not come up.
    bool start();
    void kill();
    // Starts again on the same port, trying for a few seconds while the port is freed.
    bool restart();
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    bool spawn(int port);
    std::string program_;
    std::filesystem::path folder_;
    int pid_ = -1;
    int port_ = 0;
};

} // namespace pellora::soak
