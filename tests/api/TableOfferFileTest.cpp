/*
 * Checks how the list of tables on offer is read from a JSON file and when the service reads it.
 * The first test hands text straight to the parser: a faulty file must raise a SettingsError that
 * points at the fault, and one good entry must expand into several offers. The second starts the
 * whole service on test databases and shows that the file fills an empty database and is left
 * alone afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "server/api/ApiService.h"
#include "server/api/TableOfferFile.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(TableOfferFileTest, AnOffersFileWithAFaultIsRefusedNamingTheEntry) {
    struct Case {
        const char* what;
        std::string text;
        std::string mentions;
    };
    // Supplies the wrapper and game_type 1, so a case states just the remaining keys and the fault
    // lies in what it passes.
    const auto entry = [](const std::string& fields) { return R"({"offers": [{"game_type": 1, )" + fields + "}]}"; };
    // mentions is a piece of the expected message, so the wording around it may change. A price
    // with a fraction must be text: 0.1 as a JSON number is refused, while "0.5" is taken further
    // down.
    const std::vector<Case> cases = {
        {"not JSON", "offers: none", "JSON object"},
        {"no offers array", R"({"offer": []})", "\"offers\""},
        {"an entry that is no object", R"({"offers": [1]})", "entry 1"},
        {"a missing key", entry(R"("game_veriant": 1, "veriant_type": 0, "max_player": 2)"), "\"price\" is missing"},
        {"an empty list", entry(R"("game_veriant": 1, "veriant_type": 0, "max_player": [], "price": "1")"), "empty"},
        {"a price as a binary fraction",
         entry(R"("game_veriant": 1, "veriant_type": 0, "max_player": 2, "price": 0.1)"), "two decimals"},
        {"a price with three decimals",
         entry(R"("game_veriant": 1, "veriant_type": 0, "max_player": 2, "price": "0.125")"), "two decimals"},
        {"a negative price", entry(R"("game_veriant": 1, "veriant_type": 0, "max_player": 2, "price": "-1")"),
         "two decimals"},
        {"a free table", entry(R"("game_veriant": 1, "veriant_type": 0, "max_player": 2, "price": "0")"), "price"},
        {"Points with a variant", entry(R"("game_veriant": 1, "veriant_type": 101, "max_player": 2, "price": "1")"),
         "veriant_type 0"},
        {"Pool 150", entry(R"("game_veriant": 3, "veriant_type": 150, "max_player": 2, "price": "1")"), "101 or 201"},
        {"five seats", entry(R"("game_veriant": 3, "veriant_type": 101, "max_player": 5, "price": "1")"), "2 or 6"},
        {"best of 2 for six", entry(R"("game_veriant": 2, "veriant_type": 2, "max_player": 6, "price": "1")"),
         "2 players"},
        {"a seat count as text", entry(R"("game_veriant": 2, "veriant_type": 3, "max_player": "2", "price": "1")"),
         "whole numbers"},
    };
    for (const auto& c : cases) {
        // A fault that is accepted reaches ADD_FAILURE and the loop goes on to the next case. An
        // exception of another type is not caught here and fails the test.
        try {
            api::TableOfferFile::parse(c.text);
            ADD_FAILURE() << c.what << " was taken";
        } catch (const api::SettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << c.what << ": " << error.what();
        }
    }
    // The lists multiply: 2 game types x 1 game_veriant x 2 veriant_types x 1 seat count x 2
    // prices = 8. Price turns fastest, so offers 0 and 1 differ in price. Prices become paise:
    // "0.5" gives 50 and the plain number 25 gives 2500.
    const auto offers = api::TableOfferFile::parse(
        R"({"offers": [{"game_type": [1, 3], "game_veriant": 2, "veriant_type": [3, 6], "max_player": 6,
                        "price": ["0.5", 25]}]})");
    ASSERT_EQ(offers.size(), 8u) << "every combination of the entry's lists";
    EXPECT_EQ(offers[0].gameType, 1);
    EXPECT_EQ(offers[0].veriantType, 3);
    EXPECT_EQ(offers[0].pricePaise, 50);
    EXPECT_EQ(offers[1].pricePaise, 2500);
    EXPECT_EQ(offers[7].gameType, 3);
}

TEST(TableOfferFileTest, TheOffersFileIsReadOnTheFirstStartOnly) {
    TemporaryFolder folder("rummy-offers");
    const auto file = folder.file("offers.json");
    // The temporary stream is closed when the statement ends, so the file is complete before a
    // service reads it. The two seat counts turn one entry into two offers.
    const auto write = [&](const std::string& price) {
        std::ofstream(file) << R"({"offers": [{"game_type": 1, "game_veriant": 3, "veriant_type": 201,)"
                            << R"( "max_player": [2, 6], "price": ")" << price << R"("}]})";
    };
    write("40");
    api::ApiSettings settings;
    settings.tokenSecret = std::string("unit-test-secret-0123456789-abcdefghij");
    settings.passwordOpsLimit = 1;
    settings.passwordMemLimit = 8192;
    settings.set("offers_file", file);
    // Declared before the storage opened from it, so it is destroyed after that storage.
    const TestDatabase database;
    const auto opened = database.open();
    auto& storage = *opened;
    { api::ApiService first(settings, storage); }
    // The first service is already gone here; the offers are read from the storage it filled. A
    // price of 40 is 4000 paise, and the second offer has the second seat count of the list.
    ASSERT_EQ(storage.preRooms().size(), 2u);
    EXPECT_EQ(storage.preRooms()[1].pricePaise, 4000);
    EXPECT_EQ(storage.preRooms()[1].maxPlayer, 6);

    // Once the database has offers the operator edits them there; the file no longer matters, even broken.
    std::ofstream(file) << "broken";
    { api::ApiService second(settings, storage); }
    EXPECT_EQ(storage.preRooms().size(), 2u);

    settings.set("offers_file", folder.file("missing.json"));
    // An empty database is needed for the file to matter: the first one already has offers, and a
    // start on it ignored the broken file.
    const TestDatabase other;
    const auto fresh = other.open();
    EXPECT_THROW(api::ApiService(settings, *fresh), api::SettingsError) << "a new database needs its offers";
}

}  // namespace
