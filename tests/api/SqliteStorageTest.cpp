#include <gtest/gtest.h>

#include <filesystem>

#include "server/api/SqliteStorage.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// What only the SQLite file has; what every storage does is in StorageTest, on both databases.
TEST(SqliteStorageTest, FreshFileGetsTheLatestSchemaInWalMode) {
    const TemporaryFolder folder("rummy-storage-test");
    const auto path = folder.file("api.sqlite");
    api::SqliteStorage storage(path);
    EXPECT_EQ(storage.schemaVersion(), static_cast<int>(api::SqliteStorage::migrations().size()));
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
}

}  // namespace
