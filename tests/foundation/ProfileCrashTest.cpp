// Killing the game at any moment of a profile save never leaves a store that cannot give back the last
// confirmed profile or the one being written. A helper process saves over and over; this test kills
// it with SIGKILL at random moments and reads the store each time.
#include "TableFixture.h"

#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellora {
namespace {

namespace fs = std::filesystem;

struct Writer {
    pid_t pid = -1;
    int out = -1;
};

Writer startWriter(const std::string& program, const std::string& store) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(program.c_str(), program.c_str(), store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The highest "saved i" line read completely from the writer's output.
int lastConfirmed(int fd) {
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        all.append(buf, static_cast<std::size_t>(n));
    int last = 0;
    std::size_t pos = 0;
    for (std::size_t nl; (nl = all.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        const std::string line = all.substr(pos, nl - pos);
        if (line.rfind("saved ", 0) == 0) last = std::stoi(line.substr(6));
    }
    return last;
}

using ProfileCrash = ShippedTables;

TEST_F(ProfileCrash, KilledWhileSavingTheStoreAlwaysLoadsTheLastOrTheNextProfile) {
    const std::string program = std::string(PELLORA_BUILD_DIR) + "/tools/pellora_profile_writer";
    ASSERT_TRUE(fs::exists(program)) << program;
    const fs::path dir = fs::temp_directory_path() / ("pellora_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "device.db").string();

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> waitMs(30, 160);
    int kills = 0;
    int previous = 0;
    // The suite kills for four seconds; PELLORA_CRASH_KILLS=N kills exactly N times instead (the
    // figure of docs/reliability.md is 1000).
    const char* asked = std::getenv("PELLORA_CRASH_KILLS");
    const int wanted = asked ? std::max(1, std::atoi(asked)) : 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    const auto more = [&] {
        return wanted ? kills < wanted : (std::chrono::steady_clock::now() < until || kills < 5);
    };
    while (more()) {
        Writer w = startWriter(program, store);
        ASSERT_GT(w.pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(random)));
        kill(w.pid, SIGKILL);
        int status = 0;
        waitpid(w.pid, &status, 0);
        const int confirmed = lastConfirmed(w.out);
        close(w.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        ++kills;

        auto opened = KeyValueStore::open(store);
        ASSERT_TRUE(opened) << "kill " << kills;
        UserGameData loaded;
        if (confirmed == 0 && !opened->hasKey(std::string(gameValues::offlineKey)))
            continue; // killed before any save
        ASSERT_TRUE(loaded.loadOffLineData(*opened)) << "kill " << kills;
        // The writer restarts its count; the store holds this run's last confirmed save or the one in flight,
        // or, when this run confirmed nothing, still the previous run's.
        const int coins = loaded.Coin();
        if (confirmed > 0) {
            EXPECT_TRUE(coins == confirmed || coins == confirmed + 1)
                << "kill " << kills << ": confirmed " << confirmed << ", stored " << coins;
        } else {
            EXPECT_TRUE(coins == previous || coins == 1) << "kill " << kills << ": stored " << coins;
        }
        EXPECT_EQ(loaded.LastSave(), coins);
        EXPECT_EQ(loaded.WholeAccessTime(), coins);
        previous = coins;
    }
    std::printf("%d kills during saves: every store opened and held the last acknowledged save or the next\n",
                kills);
    fs::remove_all(dir);
}

} // namespace
} // namespace pellora
