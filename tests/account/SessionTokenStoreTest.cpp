/*
 * Checks how the session token is kept on disk: saved to a private file, read back by a store
 * opened later on the same folder, and removed on clear. The static helpers go through the store
 * provided to the engine, so they do nothing useful once it is withdrawn.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "account/SessionTokenStore.h"
#include "tests/account/AccountTestSupport.h"

namespace {

// Gives the permission bits alone, without the file type. A missing file yields 0, so it cannot
// pass for 0600 or 0700.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

TEST(SessionTokenStoreTest, KeepsTheTokenInAFileOnlyTheUserCanReadAndFindsItAgainNextRun) {
    AccountRun run;
    auto& store = run.store();
    EXPECT_EQ(store.token(), "");
    ASSERT_TRUE(store.save("v1.42.1999999999.abcdef"));
    EXPECT_EQ(SessionTokenStore::tokenIn(run.h.engine()), "v1.42.1999999999.abcdef");
    EXPECT_EQ(modeOf(store.file()), 0600u);
    EXPECT_EQ(modeOf(run.folder()), 0700u);
    EXPECT_FALSE(std::filesystem::exists(store.file().string() + ".tmp"));

    // A second store on the same folder stands in for the next start of the program; it can know
    // the token only from the file.
    SessionTokenStore nextRun(run.folder());
    EXPECT_EQ(nextRun.token(), "v1.42.1999999999.abcdef");

    ASSERT_TRUE(store.save("v1.42.2000000000.fedcba"));
    EXPECT_EQ(SessionTokenStore(run.folder()).token(), "v1.42.2000000000.fedcba");
    EXPECT_EQ(modeOf(store.file()), 0600u);

    store.clear();
    EXPECT_EQ(SessionTokenStore::tokenIn(run.h.engine()), "");
    EXPECT_FALSE(std::filesystem::exists(store.file()));
    EXPECT_EQ(SessionTokenStore(run.folder()).token(), "");
}

TEST(SessionTokenStoreTest, RefusesTokensOfAnUnexpectedFormAndDropsADamagedFile) {
    AccountRun run;
    auto& store = run.store();
    ASSERT_TRUE(store.save("good.token"));
    // Empty, with a space, with a line break, one byte over the limit, and with bytes outside
    // ASCII. A refused save must leave the earlier token intact, in memory and on disk.
    for (const std::string& bad : {std::string(), std::string("two words"), std::string("line\nbreak"),
                                   std::string(SessionTokenStore::kMaxTokenBytes + 1, 'a'), std::string("caf\xc3\xa9")})
        EXPECT_FALSE(store.save(bad));
    EXPECT_EQ(store.token(), "good.token");
    EXPECT_EQ(SessionTokenStore(run.folder()).token(), "good.token");

    std::ofstream(store.file(), std::ios::trunc) << "broken\ntoken";
    SessionTokenStore reread(run.folder());
    EXPECT_EQ(reread.token(), "");
    EXPECT_FALSE(std::filesystem::exists(store.file()));
}

TEST(SessionTokenStoreTest, WithoutAnInstalledStoreNothingIsKept) {
    AccountRun run;
    run.h.engine().withdraw(run.store());
    SessionTokenStore::remember(run.h.engine(), "v1.1.2.abc");
    EXPECT_EQ(SessionTokenStore::tokenIn(run.h.engine()), "");
    SessionTokenStore::forget(run.h.engine());  // harmless
    // Put back so that its own token can be read: remember must not have reached it.
    run.h.engine().provide(run.store());
    EXPECT_EQ(run.store().token(), "");
}

}  // namespace
