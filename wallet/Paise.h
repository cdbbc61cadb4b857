#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Money on the device as integer paise, the way the servers keep it: an amount the player types is
// parsed once into paise and that value is checked and sent; balances of the user record become paise
// before they are compared or subtracted, so 150.20 less 50.20 is exactly 100.00.
class Paise {
public:
    static constexpr std::int64_t kPerRupee = 100;
    // Far above any wallet, far below where paise would overflow.
    static constexpr std::int64_t kMaxRupees = 1'000'000'000'000LL;

    // A whole number of rupees as typed: an optional sign and decimal digits, spaces around allowed.
    // Nothing else (letters, a point, a second sign, a number beyond kMaxRupees) reads.
    static std::optional<std::int64_t> parseWholeRupees(std::string_view text);
    // An amount with an optional point and up to two decimals ("150", "-50.2", "1,500.00"), as the web
    // API writes amounts; nothing when it does not read exactly.
    static std::optional<std::int64_t> parseAmount(std::string_view text);
    // A balance of the user record, rounded to the nearest paisa.
    static std::int64_t fromRupees(double rupees);
    // What the player may withdraw of a balance: deposits stay playable only, and a deposit above the
    // balance leaves nothing rather than a debt.
    static std::int64_t withdrawable(double coinRupees, double depositRupees);

    // The plain decimal text with two decimals: 10000 gives "100.00", -5 gives "-0.05".
    static std::string decimalText(std::int64_t paise);
    // Whole rupees as the web forms send them: 25000 gives "250".
    static std::string wholeRupeesText(std::int64_t paise);
    // The app's currency format without a zero fraction: "₹1,500", "₹150.20", "-₹50".
    static std::string currencyText(std::int64_t paise);
};
