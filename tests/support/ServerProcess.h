// ServerProcess: pellora-server as a child process on a free loopback port, with its SQLite file
// and settings in a folder of the caller's, for the tests and the tools that need a real server.
// The first start takes any free port (the server's first line names it); restart() comes back on
// the same port and database, as a server brought back after a crash. The process is killed and
// reaped with the object.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace pellora::test {

class ServerProcess {
public:
    // `settings` becomes the server's settings file in `folder`, beside its database.
    ServerProcess(std::filesystem::path folder, const nlohmann::json& settings);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool start();
    void kill();    // SIGKILL, and reaped
    void pause();   // SIGSTOP: connections are accepted, nothing is answered
    void resume();  // SIGCONT
    bool restart(); // start again on the same port
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    bool spawn(int port);
    std::filesystem::path folder_;
    int pid_ = -1;
    int port_ = 0;
};

struct Call {
    int status = -1; // -1: no answer
    nlohmann::json body;
};

// One request to a server, from the test's side.
Call request(const std::string& url, const std::string& method, const std::string& path,
             const std::string& body = "", const std::string& token = "", const std::string& adminKey = "");

} // namespace pellora::test
