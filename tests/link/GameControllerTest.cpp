/*
 * Checks the static text helpers of GameController and the loading of ICU through
 * NumberFormatLibrary. Most tests loop over a table of inputs and expected results. A Harness is
 * created only where a test reads the log, opens a screen or looks at what reached the platform;
 * the other tests call the code directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/NumberFormatLibrary.h"
#include "tests/support/Harness.h"

using Pellora::GameController;

namespace {

TEST(NumberFormatLibraryTest, OpensTheBuildsIcuAndNamesWhatIsMissing) {
    struct Case {
        std::vector<std::string> names;
        bool loads;
    };
    // The second row puts a missing name first and still expects a load, so a name that fails must
    // not end the search.
    for (const auto& c : std::vector<Case>{{{NumberFormatLibrary::kBuiltName}, true},
                                           {{"libicui18n-missing.so", NumberFormatLibrary::kBuiltName}, true},
                                           {{"libicui18n-missing.so"}, false},
                                           // A library that is there but is not ICU.
                                           {{"libm.so.6"}, false}}) {
        const NumberFormatLibrary library(c.names);
        EXPECT_EQ(library.loaded(), c.loads) << c.names.front() << ": " << library.error();
        if (c.loads) {
            EXPECT_TRUE(library.error().empty()) << library.error();
        } else {
            EXPECT_NE(library.error().find("ICU"), std::string::npos) << library.error();
        }
    }
}

TEST(GameControllerTest, ShortensBalancesToOneDecimal) {
    Harness h;
    // Digits are cut, not rounded: 99.99 gives 99.9, where rounding would give 100.0. 125.05 keeps
    // its ".0" while 125.00 loses it, so the zero test has to look at the whole fraction, not at
    // the shortened one.
    const std::pair<const char*, const char*> cases[] = {{"125.75", "125.7"}, {"125.05", "125.0"}, {"125.00", "125"},
                                                         {"125", "125"},      {"99.99", "99.9"},   {"10.0", "10"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(GameController::addCoinWithOneDigitPoint(in), out) << in;
    EXPECT_TRUE(h.log().contains("str : 99.99"));
}

TEST(GameControllerTest, DropsOnlyAZeroFraction) {
    // The rupee row shows that a currency sign and grouping commas must pass through untouched.
    const std::pair<const char*, const char*> cases[] = {
        {"150.50", "150.50"}, {"150.00", "150"}, {"0.10", "0.10"}, {"\u20b91,500.00", "\u20b91,500"}, {"150", "150"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(GameController::removeDecimalPoint(in), out) << in;
}

TEST(GameControllerTest, FormatsRupeesWithIndianGrouping) {
    // The last three digits form one group and those before them go in pairs, so 10000000 becomes
    // 1,00,00,000.
    EXPECT_EQ(GameController::getStringCoin("123456.5"), "\u20b91,23,456.50");
    EXPECT_EQ(GameController::getStringCoin("0"), "\u20b90.00");
    EXPECT_EQ(GameController::getStringCoin("10000000"), "\u20b91,00,00,000.00");
    EXPECT_EQ(GameController::getStringCoinWithoutDecimal("99.999"), GameController::getStringCoin("99.999"));
    EXPECT_THROW(GameController::getStringCoin("abc"), std::invalid_argument);
    EXPECT_THROW(GameController::getStringCoin(""), std::invalid_argument);
}

TEST(GameControllerTest, ValidatesEmailAddressesInLinearTime) {
    const std::pair<std::string, bool> cases[] = {
        {"a@mail.in", true},
        {"a@b.in", false},  // a domain label needs two characters
        {"first.last@example.co.in", true},
        {"ab@192.168.1.20", true},
        {"a@localhost", false},
        {"a@b.c", false},
        {"a@b.abcde", false},
        {"", false},
        {"no-at-sign.com", false},
        {std::string(1 << 20, 'a') + "@mail.in", true},
        {std::string(1 << 20, 'a') + "@", false},
    };
    // The message is cut to 30 characters because two rows hold over a million.
    for (const auto& [email, valid] : cases)
        EXPECT_EQ(GameController::validateEmail(email), valid) << email.substr(0, 30);
}

TEST(GameControllerTest, PointsTablesShowNoUnitOthersShowPoints) {
    Harness h;
    h.registerScreen("S", [](engine::Node& root) { root.addChild("Game").addComponent<GameManager>(); });
    h.open("S");
    // The prefix follows the current Varient on each call: the same instance goes from 1 to 3
    // without the screen being reopened.
    GameManager::getInstance()->Varient = 1;
    EXPECT_EQ(GameController::getCoinPrefix(), "");
    GameManager::getInstance()->Varient = 3;
    EXPECT_EQ(GameController::getCoinPrefix(), "pts");
}

TEST(GameControllerTest, ToastsReachThePlatformAndTheLogAndSharingOpensTheSheet) {
    Harness h;
    GameController::showToast("Table full");
    GameController::shareText("Join me");
    // Comparing the whole list also proves that the toast came once and that sharing added none.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Table full"});
    EXPECT_TRUE(h.log().contains("Table full"));
    EXPECT_EQ(h.platform().shares, std::vector<std::string>{"Join me"});
}

}  // namespace
