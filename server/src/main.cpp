// pellora-server: `serve` (the default) runs the API; `admin ...` sends one operator command to a
// running server. SIGINT and SIGTERM stop the server after the requests in flight; every
// acknowledged write is already committed, so a harder stop loses nothing either.
#include "AdminClient.h"
#include "ApiServer.h"
#include "Settings.h"
#include "SqlConnection.h"
#include "StoreFactory.h"

#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

using namespace pellora::server;

namespace {

const char* kHelp = R"(usage:
  pellora-server [serve] [--host ADDR] [--port N] [--db FILE|postgresql://URL] [--settings FILE]
                 [--threads N] [--pool N]
  pellora-server admin [--server URL] [--settings FILE] COMMAND ...   (see `pellora-server admin`)
The database defaults to the SQLite file pellora-server.db in the working directory. Settings may
also come from PELLORA_SETTINGS, PELLORA_DB and PELLORA_ADMIN_KEY.
)";

// Each open connection is a file descriptor: let the process have as many as it is allowed.
void raiseFileLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= lim.rlim_max) return;
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
}

int serve(const Settings& settings) {
    // A peer that went away must fail a write, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    raiseFileLimit();
    // Block the stop signals in every thread; one thread waits for them and stops the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<Store> store;
    try {
        store = openStore(settings);
    } catch (const SqlError& e) {
        spdlog::critical("cannot open the database: {}", e.what());
        return 1;
    }
    std::unique_ptr<ApiServer> api;
    try {
        api = std::make_unique<ApiServer>(*store, settings);
    } catch (const std::runtime_error& e) {
        spdlog::critical("{}", e.what());
        return 1;
    }
    ApiServer& server = *api;
    int port = server.bind(settings.host, settings.port);
    if (port < 0) {
        spdlog::critical("cannot listen on {}:{}", settings.host, settings.port);
        return 1;
    }
    std::printf("pellora-server listening on %s:%d (%s)\n", settings.host.c_str(), port,
                isPostgresUrl(settings.db) ? "postgresql" : "sqlite");
    std::fflush(stdout);
    if (settings.adminKey.empty()) spdlog::warn("no admin key configured: the admin API is off");

    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        spdlog::info("stopping on signal {}", sig);
        server.stop();
    });
    bool ok = server.serve();
    if (stopper.joinable()) {
        // serve() also returns on a socket failure; wake the waiting thread so it can end.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = "serve";
    if (!args.empty() && (args[0] == "serve" || args[0] == "admin")) {
        command = args[0];
        args.erase(args.begin());
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kHelp;
        return 0;
    }
    Settings settings;
    std::vector<std::string> rest;
    if (auto err = loadSettings(args, settings, rest)) {
        std::cerr << "pellora-server: " << *err << "\n";
        return 2;
    }
    if (command == "admin") return runAdmin(settings, rest);
    if (!rest.empty()) {
        std::cerr << "pellora-server: unknown argument " << rest[0] << "\n" << kHelp;
        return 2;
    }
    return serve(settings);
}
