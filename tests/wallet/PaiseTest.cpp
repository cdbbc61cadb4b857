/*
 * Fixes how rupee texts and float balances turn into whole paise, 100 to the rupee, and back into
 * text. Both parsers return nullopt for a text they do not accept, which keeps it apart from a
 * real 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "wallet/Paise.h"

namespace {

TEST(Paise, AWholeRupeeAmountReadsOnlyFromDigitsWithAnOptionalSign) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> paise;
    };
    // Outer spaces and leading zeros are allowed, inner spaces are not. The largest amount read is
    // 1000000000000 rupees; one more gives nullopt.
    for (const Case& c :
         {Case{"250", 25000}, Case{" 0250 ", 25000}, Case{"-500", -50000}, Case{"+7", 700}, Case{"0", 0},
          Case{"", std::nullopt}, Case{"-", std::nullopt}, Case{"12a", std::nullopt}, Case{"1e3", std::nullopt},
          Case{"0x10", std::nullopt}, Case{"99.5", std::nullopt}, Case{"1 000", std::nullopt},
          Case{"--5", std::nullopt}, Case{"\u0663", std::nullopt},  // a digit of another script
          Case{"1000000000000", 100000000000000}, Case{"1000000000001", std::nullopt},
          Case{"99999999999999999999999", std::nullopt}}) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(Paise::parseWholeRupees(c.text), c.paise);
    }
}

TEST(Paise, AnAmountOfTheWebApiReadsExactlyToThePaisa) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> paise;
    };
    // A single decimal is tens of paise, so 150.2 is 15020. A third decimal is refused, not
    // rounded.
    for (const Case& c : {Case{"150.20", 15020}, Case{"150.2", 15020}, Case{"-50.05", -5005}, Case{"1,500.00", 150000},
                          Case{"7", 700}, Case{"0.1", 10}, Case{"1.234", std::nullopt}, Case{".5", std::nullopt},
                          Case{"5.", std::nullopt}, Case{"abc", std::nullopt}, Case{"1e5", std::nullopt}}) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(Paise::parseAmount(c.text), c.paise);
    }
}

TEST(Paise, BalancesBecomePaiseBeforeTheyAreSubtracted) {
    // As floats, 128.01 - 28.01 is a hair under 100.
    const volatile float coin = 128.01f;
    // volatile makes the subtraction below happen on stored floats at run time.
    const volatile float deposit = 28.01f;
    EXPECT_LT(coin - deposit, 100.0f);
    // Converted first: 12801 - 2801 = 10000.
    EXPECT_EQ(Paise::withdrawable(coin, deposit), 10000);
    EXPECT_EQ(Paise::withdrawable(150.2f, 50.2f), 10000);
    EXPECT_EQ(Paise::withdrawable(500, 450), 5000);
    // 400 - 450 is negative and becomes 0.
    EXPECT_EQ(Paise::withdrawable(400, 450), 0);
    EXPECT_EQ(Paise::fromRupees(0.1f), 10);
}

TEST(Paise, AmountsReadInTheCurrencyFormatWithoutAnExponent) {
    EXPECT_EQ(Paise::decimalText(10000), "100.00");
    EXPECT_EQ(Paise::decimalText(-5), "-0.05");
    EXPECT_EQ(Paise::wholeRupeesText(25000), "250");
    // 100000 rupees, grouped the Indian way: three digits, then twos. Paise appear only when there
    // are some.
    EXPECT_EQ(Paise::currencyText(10000000), "\u20b91,00,000");
    EXPECT_EQ(Paise::currencyText(15020), "\u20b9150.20");
    EXPECT_EQ(Paise::currencyText(0), "\u20b90");
}

}  // namespace
