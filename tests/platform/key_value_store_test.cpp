// The device store's open path: a store that cannot be opened is moved aside, kept byte for byte,
// and a fresh store opens in its place; a sound store is never moved.
#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pellora {
namespace {

namespace fs = std::filesystem;

// The tests work on real files in a temporary folder named after the process id, so two runs at
// once do not share it. Stores are written inside a scope of their own, and the handle is gone
// before the file is read or opened again. readAll returns a file byte for byte, which lets a test
// compare what was set aside with what it wrote. A missing file reads as an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct StoreFolder : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("pellora-kv-" + std::to_string(::getpid()));
    fs::path file = dir / "store.db";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreFolder, ADamagedStoreIsKeptAsideAndAFreshOneOpens) {
    // A whole store, then the same store with its pages overwritten past the header.
    std::string sound;
    {
        auto s = KeyValueStore::open(file.string());
        ASSERT_TRUE(s);
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(s->setString("k" + std::to_string(i), std::string(300, 'x')));
    }
    sound = readAll(file);
    ASSERT_GT(sound.size(), 8192u);
    std::string pagesTorn = sound;
    // The first 4096 bytes stay sound, so only the later content betrays the damage. The pattern
    // is i * 31 cut to one byte: 4096 gives 0, 4097 gives 31, 4098 gives 62.
    for (std::size_t i = 4096; i < pagesTorn.size(); ++i)
        pagesTorn[i] = static_cast<char>(i * 31);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a database", std::string("this is not a store, it is a note\n", 34)},
        {"pages torn", pagesTorn},
        {"cut short", sound.substr(0, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before open reads it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_FALSE(KeyValueStore::open(file.string()));
        std::string kept;
        auto store = KeyValueStore::openOrSetAside(file.string(), kept);
        ASSERT_TRUE(store);
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(fs::path(kept).parent_path(), dir);
        EXPECT_EQ(fs::path(kept).filename().string().rfind("store.db.damaged-", 0), 0u) << kept;
        EXPECT_EQ(readAll(kept), c.bytes);
        EXPECT_FALSE(store->hasKey("k1"));
        EXPECT_TRUE(store->setString("k1", "fresh"));
        EXPECT_EQ(store->getString("k1"), "fresh");
    }
}

TEST_F(StoreFolder, AStoreThatOpensIsNeverMoved) {
    {
        auto s = KeyValueStore::open(file.string());
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->setString("coin", "12"));
    }
    // A value other than empty proves that a good opening clears kept rather than leaving it
    // alone.
    std::string kept = "unset";
    auto store = KeyValueStore::openOrSetAside(file.string(), kept);
    ASSERT_TRUE(store);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(store->getString("coin"), "12");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
}

} // namespace
} // namespace pellora
