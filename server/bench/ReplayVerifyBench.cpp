// The server's check of a replayed run: play time replayed per second of wall time, and the
// replay's size. Each benchmark records one long bot run once, then checks it repeatedly.
//
//   build/server/replay_verify_bench
#include "ReplayVerifier.h"

#include "assembly/RunReplay.h"
#include "assembly/runSimulator.h"
#include "foundation/EnumHelper.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using namespace pellora;

RunReplay recordRun(std::uint64_t seed, SkinKeyList skin, std::optional<SkillKeyList> skill) {
    Log::setConsoleLevel(LogLevel::error);
    runSimulator sim;
    sim.skin = skin;
    sim.firstSkill = skill;
    RunReplay r;
    sim.record(seed, r);
    return r;
}

void report(benchmark::State& state, const RunReplay& r, double wallSeconds, std::int64_t checks) {
    const double play = static_cast<double>(r.outcome.survivalSeconds);
    const double bytes = static_cast<double>(r.encode().size());
    state.counters["play_s"] = play;
    state.counters["steps"] = static_cast<double>(r.steps.size());
    state.counters["play_per_wall"] = play * static_cast<double>(checks) / wallSeconds;
    state.counters["replay_KiB"] = bytes / 1024;
    state.counters["KiB_per_20min"] = bytes / 1024 * (20 * 3600.0 / static_cast<double>(r.steps.size()));
}

// The whole server check (decode, build and tables, replay, comparison) of a skill-less bot run.
void BM_ServerVerifiesLongBotRun(benchmark::State& state) {
    const RunReplay r = recordRun(5, SkinKeyList::heroman, std::nullopt);
    const std::string bytes = r.encode();
    const std::int64_t score =
        1000 * static_cast<std::int64_t>(std::nearbyint(r.outcome.survivalSeconds)) + r.outcome.bossKills;
    double wall = 0;
    std::int64_t checks = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const server::ReplayVerdict v = server::verifyReplay(bytes, score);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++checks;
        if (v.code != "ok") state.SkipWithError(v.code.c_str());
    }
    report(state, r, wall, checks);
}
BENCHMARK(BM_ServerVerifiesLongBotRun)->Unit(benchmark::kMillisecond)->Iterations(5);

// The replay the check plays, of the longest bot run found (a skin and a first skill keep the bot
// alive for over eleven minutes; the server itself refuses runs that start with a skill).
void BM_ReplayOfLongSkilledBotRun(benchmark::State& state) {
    const RunReplay r = recordRun(4, SkinKeyList::vampireman, SkillKeyList::hail);
    double wall = 0;
    std::int64_t checks = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ReplayError error = ReplayError::none;
        const auto read = RunReplay::decode(r.encode(), error);
        RunOutcome outcome;
        runSimulator{}.replay(*read, outcome);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++checks;
        if (!(outcome == r.outcome)) state.SkipWithError("replay_mismatch");
    }
    report(state, r, wall, checks);
}
BENCHMARK(BM_ReplayOfLongSkilledBotRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
