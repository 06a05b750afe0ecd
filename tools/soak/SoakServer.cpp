// SoakServer: spawning, killing and restarting the server process.
#include "SoakServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellora::soak {

SoakServer::SoakServer(std::string program, std::filesystem::path folder, std::string adminKey)
    : program_(std::move(program)), folder_(std::move(folder)) {
    // Production settings but two: a cheap secret hash (the soak signs 200 devices in at once and
    // measures writes, not sign-ins), and a sign-in rate per address that lets 200 devices sign in
    // from the one loopback address their players share here.
    std::ofstream(folder_ / "server.json") << nlohmann::json{
        {"kdf_iterations", 1000},
        {"admin_key", adminKey},
        {"signin_per_sec", 1000},
        {"signin_burst", 1000}}.dump();
}

SoakServer::~SoakServer() {
    kill();
}

bool SoakServer::spawn(int port) {
    int out[2];
    if (::pipe(out) != 0) return false;
    std::vector<std::string> args = {program_,     "serve",
                                     "--host",     "127.0.0.1",
                                     "--port",     std::to_string(port),
                                     "--db",       (folder_ / "soak.db").string(),
                                     "--settings", (folder_ / "server.json").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server dies with the soak, however the soak ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(program_.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the bound port: "pellora-server listening on 127.0.0.1:PORT (...)".
    int bound = 0;
    if (FILE* f = ::fdopen(out[0], "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, f))
            if (const char* colon = std::strrchr(line, ':')) bound = std::atoi(colon + 1);
        std::fclose(f);
    } else {
        ::close(out[0]);
    }
    if (bound <= 0) {
        kill();
        return false;
    }
    port_ = bound;
    return true;
}

bool SoakServer::start() {
    if (spawn(0)) return true;
    std::fprintf(stderr, "pellora-soak: %s did not come up\n", program_.c_str());
    return false;
}

void SoakServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool SoakServer::restart() {
    kill();
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (spawn(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "pellora-soak: the server did not come back on port %d\n", port_);
    return false;
}

} // namespace pellora::soak
