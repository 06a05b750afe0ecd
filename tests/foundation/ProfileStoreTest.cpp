// The device save: the profile and the options in a real SQLite store, and what happens to an
// unreadable stored profile.
#include "TableFixture.h"

#include "foundation/Option.h"
#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace pellora {
namespace {

namespace fs = std::filesystem;

// Gives each test its own SQLite file, in a temporary directory named after the process id and the
// running test, so that test processes side by side and tests in one process never meet each
// other's data. Tests save through store_ and read the raw text under key to see what a save or a
// failed load left there. The shipped tables load first, since a new UserGameData takes its stats
// from them.
class DeviceStore : public ShippedTables {
protected:
    void SetUp() override {
        ShippedTables::SetUp();
        dir_ = fs::temp_directory_path() / ("pellora_store_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        store_ = KeyValueStore::open((dir_ / "device.db").string());
        // A failed assertion here skips the test body, so the tests dereference store_ without
        // checking it; TearDown still runs.
        ASSERT_TRUE(store_);
    }
    void TearDown() override {
        // The database closes before its directory goes, so no open handle is left on a deleted
        // file.
        store_.reset();
        fs::remove_all(dir_);
        ShippedTables::TearDown();
    }
    const std::string key{gameValues::offlineKey};
    fs::path dir_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_F(DeviceStore, SavedProfileLoadsBackAfterReopening) {
    UserGameData d;
    d.Coin(4321);
    d.HasSkin(33);
    d.NextAdGemTime(1'734'950'000'123LL);
    d.NickName("눈사람");
    ASSERT_TRUE(d.saveOffLineData(*store_));
    EXPECT_EQ(store_->getString(key), d.getUserData());

    // The right side runs first: the file is opened a second time while the old store is still
    // open, and the assignment then closes the old one.
    store_ = KeyValueStore::open((dir_ / "device.db").string());
    UserGameData loaded;
    ASSERT_TRUE(loaded.loadOffLineData(*store_));
    EXPECT_EQ(loaded.Coin(), 4321);
    EXPECT_EQ(loaded.HasSkin(), 33);
    EXPECT_EQ(loaded.NickName(), "눈사람");
    EXPECT_EQ(loaded.NextAdGemTime(), 1'734'950'000'123LL);
    // Comparing the whole text also covers the fields not checked one by one above.
    EXPECT_EQ(loaded.getUserData(), d.getUserData());
}

TEST_F(DeviceStore, LoadingInstallsTheRecordWithoutReapplyingTheSkin) {
    UserGameData saved;
    saved.Skin(toInt(SkinKeyList::fireman));
    ASSERT_TRUE(saved.saveOffLineData(*store_));
    UserGameData d;
    ASSERT_TRUE(d.loadOffLineData(*store_));
    EXPECT_EQ(d.Skin(), toInt(SkinKeyList::fireman));
    EXPECT_FALSE(d.ApplySeason()) << "derived values wait for the lobby's applySkin";
    d.applySkin();
    EXPECT_EQ(d.ApplySeason(), season::summer);
}

TEST_F(DeviceStore, MissingProfileLeavesTheOneInMemory) {
    UserGameData d;
    d.Coin(5);
    EXPECT_FALSE(d.loadOffLineData(*store_));
    EXPECT_EQ(d.Coin(), 5);
}

TEST_F(DeviceStore, UnreadableProfileIsKeptAndCopiedOnceAndNothingIsReplaced) {
    // The second currency is a string where a number belongs, so reading stops at index 1, the
    // place the log line must name.
    const std::string broken = R"({"_property":{"_currency":[1000,"lots",1]}})";
    ASSERT_TRUE(store_->setString(key, broken));
    UserGameData d;
    d.Coin(77);
    LogCapture log;
    EXPECT_FALSE(d.loadOffLineData(*store_));
    EXPECT_EQ(d.Coin(), 77) << "the profile in memory is unchanged";
    EXPECT_EQ(store_->getString(key), broken) << "the stored text is never replaced";

    // This key holds the name of the copy's key, not the broken text, so reaching the copy takes
    // two lookups.
    const auto copyKey = store_->getString(std::string(UserGameData::unreadableLatestKey));
    ASSERT_TRUE(copyKey);
    EXPECT_EQ(copyKey->rfind(UserGameData::unreadableCopyPrefix, 0), 0u);
    EXPECT_EQ(store_->getString(*copyKey), broken);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find(*copyKey), std::string::npos) << log.lines().back();
    EXPECT_NE(log.lines().back().find("/_property/_currency[1]"), std::string::npos) << log.lines().back();

    // A second start with the same text keeps the one copy instead of piling up new ones.
    UserGameData again;
    // The latest key still names the same copy, which shows the repeated text was recognised.
    EXPECT_FALSE(again.loadOffLineData(*store_));
    EXPECT_EQ(store_->getString(std::string(UserGameData::unreadableLatestKey)), copyKey);

    // A different broken text gets its own copy; the first copy stays.
    ASSERT_TRUE(store_->setString(key, "not json"));
    EXPECT_FALSE(again.loadOffLineData(*store_));
    const auto second = store_->getString(std::string(UserGameData::unreadableLatestKey));
    ASSERT_TRUE(second);
    // The latest key has moved on to the new copy, while the first stays readable under its old
    // name.
    EXPECT_NE(*second, *copyKey);
    EXPECT_EQ(store_->getString(*second), "not json");
    EXPECT_EQ(store_->getString(*copyKey), broken);
}

TEST_F(DeviceStore, OptionsRoundTripAndFallBackToDefaults) {
    Option o;
    EXPECT_EQ(o.saveData(), R"({"BgmVol":1.0,"SfxVol":1.0,"StickMode":0,"ReducedMotion":false})");
    o.BgmVol = 0.25f;
    o.SfxVol = 0.0f;
    o.stickMode = StickMode::anchoredLeft;
    o.ReducedMotion = true;
    ASSERT_TRUE(store_->setString(std::string(Option::storeKey), o.saveData()));
    const auto back = Option::loadData(*store_->getString(std::string(Option::storeKey)));
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->BgmVol, 0.25f);
    EXPECT_FLOAT_EQ(back->SfxVol, 0.0f);
    EXPECT_EQ(back->stickMode, StickMode::anchoredLeft);
    EXPECT_TRUE(back->ReducedMotion);

    const auto partial = Option::loadData(R"({"SfxVol":0.5})");
    ASSERT_TRUE(partial);
    EXPECT_FLOAT_EQ(partial->BgmVol, 1.0f);
    // Options saved before the stick and motion choices keep their defaults.
    EXPECT_EQ(partial->stickMode, StickMode::floating);
    EXPECT_FALSE(partial->ReducedMotion);
    // A number outside the known stick modes falls back to floating and the load succeeds; a value
    // of the wrong type, as in the next case, rejects the whole text.
    const auto outOfRange = Option::loadData(R"({"StickMode":9})");
    ASSERT_TRUE(outOfRange);
    EXPECT_EQ(outOfRange->stickMode, StickMode::floating);
    EXPECT_FALSE(Option::loadData(R"({"ReducedMotion":"yes"})"));
    // Volumes are clamped to 0..1: 7 becomes 1 and -1 becomes 0.
    const auto clamped = Option::loadData(R"({"BgmVol":7,"SfxVol":-1})");
    ASSERT_TRUE(clamped);
    EXPECT_FLOAT_EQ(clamped->BgmVol, 1.0f);
    EXPECT_FLOAT_EQ(clamped->SfxVol, 0.0f);
    EXPECT_FALSE(Option::loadData("{\"BgmVol\":\"loud\"}"));
    // Valid JSON is not enough: the top level must be an object.
    EXPECT_FALSE(Option::loadData("[]"));
}

} // namespace
} // namespace pellora
