/*
 * Tests the key-value preference stores and the log redactor. The file store is taken through
 * reopening, a leftover temporary file, unreadable contents and held writes. What reached the disk
 * is checked by opening another FilePrefs on the same path, not by asking the store that made the
 * change. Each file test has a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FilePrefs.h"
#include "engine/LogRedactor.h"
#include "engine/MemoryPrefs.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(PrefsTest, ValuesAreTypedAndMissingOrMistypedKeysGiveTheDefault) {
    engine::MemoryPrefs prefs;
    prefs.SetInt("SOUND", 1);
    prefs.SetString("TABLE_ID", "r-7");
    prefs.SetFloat("coin", 12.5f);
    EXPECT_EQ(prefs.GetInt("SOUND"), 1);
    // SOUND holds an integer, so reading it as a string gives the caller's default and not "1".
    EXPECT_EQ(prefs.GetString("SOUND", "none"), "none");
    EXPECT_EQ(prefs.GetInt("ABSENT"), 0);
    EXPECT_EQ(prefs.GetString("ABSENT"), "");
    EXPECT_FLOAT_EQ(prefs.GetFloat("coin"), 12.5f);
    prefs.DeleteKey("TABLE_ID");
    EXPECT_FALSE(prefs.HasKey("TABLE_ID"));
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.values().empty());
}

TEST(FilePrefsTest, SurvivesReopeningAndAnInterruptedWrite) {
    TemporaryFolder dir("rummy-prefs");
    const fs::path file = dir.path() / "prefs.json";
    {
        // The block destroys the first store before the file is opened again, as closing the app
        // would.
        engine::FilePrefs prefs(file);
        prefs.SetString("ConnectionId", "1042");
        prefs.SetInt("VIBRATION", 1);
        prefs.SetFloat("Price", 0.25f);
        // The byte 0xff cannot occur in UTF-8. Storing it must not cost the other keys, which are
        // read back below.
        prefs.SetString("Name", std::string("bad \xff utf8"));
    }
    // A crash between writing the temporary file and the rename leaves a partial temporary behind.
    std::ofstream(file.string() + ".tmp") << "{\"ConnectionId\":{\"s\":\"99";

    engine::FilePrefs reopened(file);
    EXPECT_EQ(reopened.GetString("ConnectionId"), "1042");
    EXPECT_EQ(reopened.GetInt("VIBRATION"), 1);
    EXPECT_FLOAT_EQ(reopened.GetFloat("Price"), 0.25f);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::none);
}

// The broken contents move to a .bad file beside the original, and the store must then be able to
// write to the usual path again.
TEST(FilePrefsTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    TemporaryFolder dir("rummy-prefs");
    const fs::path file = dir.path() / "prefs.json";
    std::ofstream(file) << "{ not json";
    engine::FilePrefs prefs(file);
    EXPECT_TRUE(prefs.values().empty());
    EXPECT_TRUE(fs::exists(file.string() + ".bad"));
    prefs.SetInt("SOUND", 1);
    EXPECT_EQ(engine::FilePrefs(file).GetInt("SOUND"), 1);
}

TEST(FilePrefsTest, HeldChangesReachTheFileTogetherOnReleaseOnSaveOrAtTheEnd) {
    TemporaryFolder dir("rummy-prefs");
    const fs::path file = dir.path() / "prefs.json";
    {
        engine::FilePrefs prefs(file);
        prefs.holdWrites();
        prefs.SetInt("POSTER", 1);
        prefs.SetInt("VIBRATION", 1);
        // The file did not exist before, so its absence shows that neither change was written.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(prefs.unwritten());
        prefs.releaseWrites();
        EXPECT_FALSE(prefs.unwritten());
        EXPECT_EQ(engine::FilePrefs(file).GetInt("VIBRATION"), 1);
        // Released: every change is on disk when the call returns.
        prefs.SetString("ConnectionId", "1042");
        EXPECT_EQ(engine::FilePrefs(file).GetString("ConnectionId"), "1042");
    }
    {
        // An explicit save writes at once, held or not.
        engine::FilePrefs prefs(file);
        prefs.holdWrites();
        prefs.SetInt("SOUND", 0);
        prefs.Save();
        // The default of 7 tells a stored 0 from a missing key, which the usual default of 0 would
        // hide.
        EXPECT_EQ(engine::FilePrefs(file).GetInt("SOUND", 7), 0);
        // A change still held when the store goes away is not lost.
        prefs.SetInt("MUSIC", 1);
        // The 0 is the default for a missing key: Save did not end the hold, so MUSIC reaches the
        // disk only when the block destroys prefs.
        EXPECT_EQ(engine::FilePrefs(file).GetInt("MUSIC"), 0);
    }
    const engine::FilePrefs reopened(file);
    EXPECT_EQ(reopened.GetInt("MUSIC"), 1);
    EXPECT_EQ(reopened.GetString("ConnectionId"), "1042");
}

// Each pair holds a log text and its expected form, where the key and separators stay and the
// value is masked. After Authorization both the scheme word and the token go, hence two marks. A
// token of the v1 form is masked even with no key before it, and the last row must pass unchanged.
TEST(LogRedactorTest, RemovesSecretsInEverySpelling) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(post TAG=LOGIN&mobile=98&password=hunter2&x=1)", "post TAG=LOGIN&mobile=98&password=[redacted]&x=1"},
        {R"({"otp":"4711","mobile":"98"})", R"({"otp":"[redacted]","mobile":"98"})"},
        {"FCM_TOKEN : abc.def", "FCM_TOKEN : [redacted]"},
        {"Authorization: Bearer v1.12.99.abc", "Authorization: [redacted] [redacted]"},
        {"joined with v1.42.1900000000.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
         "joined with [redacted]"},
        {"Password : s3cret!", "Password : [redacted]"},
        {"TURN of player 7, 30 s left", "TURN of player 7, 30 s left"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::LogRedactor::redact(in), out) << in;
}

}  // namespace
