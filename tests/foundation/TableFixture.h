// Shared fixture of the foundation tests: the shipped tables loaded once, a clean state after.
#pragma once

#include "foundation/DataManager.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace pellora {

class ShippedTables : public testing::Test {
protected:
    void SetUp() override {
        Resources::setDataDir(PELLORA_DEFAULT_DATA_DIR);
        ASSERT_TRUE(DataManager::LoadTableData());
    }
    void TearDown() override { DataManager::clear(); }
};

} // namespace pellora
