#pragma once
#include <optional>
#include <string>

// Stakes and balances as a person reads them and as the panels parse them back: the shortest text of a
// float in plain digits ("0.1", "25", "100000"), never an exponent, and a strict parse of such a text.
class StakeText {
public:
    static std::string shortest(float value);
    // A whole number of rupees, as a price cell shows its stake ("25", "1500").
    static std::string whole(float value);
    // The whole text as a finite, non-negative amount; nothing for anything else ("", "1e5", "abc", "-1").
    static std::optional<float> parse(const std::string& text);
    // The amount in paise, rounded, so that money is compared in whole numbers.
    static long long paise(float value);
};
