/*
 * Runs pellora-server as a child process and sends it single HTTP requests. Both start() and
 * restart() go through spawn(), the first with port 0 and the second with the port kept in port_,
 * which spawn() learns from the child's first line of output. A positive pid_ means there is a
 * child to signal and reap; kill() sets it back to -1, and without a child kill(), pause() and
 * resume() do nothing.
 */
#include "support/ServerProcess.h"

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace pellora::test {

ServerProcess::ServerProcess(std::filesystem::path folder, const nlohmann::json& settings)
    : folder_(std::move(folder)) {
    // The folder has to exist, since the stream creates only the file. The temporary closes at the
    // end of the statement, so the settings are on disk before a spawn.
    std::ofstream(folder_ / "server.json") << settings.dump();
}

ServerProcess::~ServerProcess() {
    kill();
}

bool ServerProcess::spawn(int port) {
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {PELLORA_SERVER_BIN,
                                     "serve",
                                     "--host",
                                     "127.0.0.1",
                                     "--port",
                                     std::to_string(port),
                                     "--db",
                                     (folder_ / "server.db").string(),
                                     "--settings",
                                     (folder_ / "server.json").string()};
    // These pointers lead into the strings of args, which must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, PELLORA_SERVER_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line names the bound port: "pellora-server listening on 127.0.0.1:PORT (...)".
    int bound = 0;
    // The read waits for the first line, or for end of file if the child exits without one; that
    // end can come only because the parent's copy of the write end is closed above.
    if (FILE* f = ::fdopen(out[0], "r")) {
        char line[256] = {};
        // Takes the digits after the last colon, so ":40123 (...)" gives 40123; nothing later in
        // the line may contain a colon.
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
    // Set only on success, so a failed attempt in restart() leaves the port for the next one.
    port_ = bound;
    return true;
}

bool ServerProcess::start() {
    return spawn(0);
}

bool ServerProcess::restart() {
    kill();
    // The port was this server's a moment ago; give the system a few tries to free it.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (spawn(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void ServerProcess::kill() {
    // The guard matters: the system's kill with pid -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void ServerProcess::pause() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGSTOP);
    // The stop lands when the kernel next schedules the server, which may still answer a request
    // sent meanwhile: return only once it has stopped.
    int status = 0;
    while (::waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
}

void ServerProcess::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

Call request(const std::string& url, const std::string& method, const std::string& path,
             const std::string& body, const std::string& token, const std::string& adminKey) {
    httplib::Client client(url);
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!adminKey.empty()) headers.emplace("X-Admin-Key", adminKey);
    httplib::Result res = method == "GET"   ? client.Get(path, headers)
                          : method == "PUT" ? client.Put(path, headers, body, "application/json")
                                            : client.Post(path, headers, body, "application/json");
    Call c;
    if (!res) return c;
    c.status = res->status;
    // With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
    c.body = nlohmann::json::parse(res->body, nullptr, false);
    return c;
}

} // namespace pellora::test
