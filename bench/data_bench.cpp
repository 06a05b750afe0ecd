// Cost of the data layer at start-up and on save: loading the eight tables, building the catalogs,
// writing and reading the profile JSON, and a profile save and load through the device store.
#include "foundation/DataManager.h"
#include "foundation/UserGameData.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

namespace {

using namespace pellora;

// Keeps messages below error level off the console, so that printing them doesn't add to the
// timings. Each benchmark calls it for itself, since a filter may run any one of them alone.
void quiet() {
    Log::setConsoleLevel(LogLevel::error);
}

void BM_LoadTableData(benchmark::State& state) {
    quiet();
    for (auto _ : state)
        benchmark::DoNotOptimize(DataManager::LoadTableData());
}
BENCHMARK(BM_LoadTableData)->Unit(benchmark::kMicrosecond);

// Sprites are read from disk the first time and then shared; both costs are shown.
void BM_LoadCatalogsCold(benchmark::State& state) {
    quiet();
    for (auto _ : state) {
        // Without this clear, only the first iteration would read the sprites from disk. It sits
        // inside the loop, so the figure includes the cost of dropping the cached resources.
        Resources::clear();
        DataManager::loadCatalogs();
    }
}
BENCHMARK(BM_LoadCatalogsCold)->Unit(benchmark::kMicrosecond);

void BM_LoadCatalogsWarm(benchmark::State& state) {
    quiet();
    // This untimed load fills the shared resources, so even the first timed iteration finds them
    // in memory.
    DataManager::loadCatalogs();
    for (auto _ : state)
        DataManager::loadCatalogs();
}
BENCHMARK(BM_LoadCatalogsWarm)->Unit(benchmark::kMicrosecond);

void BM_GetTableInt(benchmark::State& state) {
    quiet();
    // The lookup needs the tables in place; loading them before the loop leaves only the lookup in
    // the figure.
    DataManager::LoadTableData();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DataManager::GetTable<int>(DataTable::monster, Mob::mob_rino, MonsterData::hp));
}
BENCHMARK(BM_GetTableInt);

void BM_ProfileSaveData(benchmark::State& state) {
    quiet();
    DataManager::LoadTableData();
    UserGameData d;
    for (auto _ : state)
        benchmark::DoNotOptimize(d.getUserData());
}
BENCHMARK(BM_ProfileSaveData)->Unit(benchmark::kMicrosecond);

void BM_ProfileLoadData(benchmark::State& state) {
    quiet();
    DataManager::LoadTableData();
    // The text comes from a newly made profile and is built once, so the loop times reading alone,
    // on the same input each time.
    const std::string text = UserGameData{}.getUserData();
    for (auto _ : state)
        benchmark::DoNotOptimize(UserEntity::loadData(text));
}
BENCHMARK(BM_ProfileLoadData)->Unit(benchmark::kMicrosecond);

// Gives the two store benchmarks a database of their own in a temporary directory. The library may
// run a benchmark several times while it settles the iteration count; SetUp and TearDown surround
// each such run, outside the timing.
class StoreFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        quiet();
        DataManager::LoadTableData();
        // The process id keeps benchmarks running at the same time in separate directories.
        dir = std::filesystem::temp_directory_path() / ("pellora_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        store = KeyValueStore::open((dir / "device.db").string());
        profile = std::make_unique<UserGameData>();
        // Gives the load benchmark a saved profile to read. It also means that the save benchmark
        // writes to a store that already holds one.
        profile->saveOffLineData(*store);
    }
    void TearDown(const benchmark::State&) override {
        // The store is released before its directory is deleted, so the database isn't removed
        // while still held here.
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<UserGameData> profile;
};

BENCHMARK_DEFINE_F(StoreFixture, SaveOffLineData)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->saveOffLineData(*store));
}
BENCHMARK_REGISTER_F(StoreFixture, SaveOffLineData)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(StoreFixture, LoadOffLineData)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->loadOffLineData(*store));
}
BENCHMARK_REGISTER_F(StoreFixture, LoadOffLineData)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
