/*
 * Rounds a decimal written as text to two places by working on its digits alone. twoDecimals
 * checks the form, joins whole and fraction into a string of hundredths, rounds that and puts the
 * point back.
 */
#include "results/ShareAmount.h"

namespace Pellora {

namespace {

bool allDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Adds one to a string of decimal digits, carrying to the left ("199" -> "200", "99" -> "100").
std::string plusOne(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    // Reached when every digit was 9 and is now 0: "99" has become "00" and returns "100".
    return "1" + digits;
}

std::string withoutLeadingZeros(std::string_view whole) {
    const std::size_t first = whole.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(whole.substr(first));
}

}  // namespace

std::optional<std::string> ShareAmount::twoDecimals(std::string_view text) {
    if (text.empty() || text.size() > kMaxLength) return std::nullopt;
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A second point falls into the fraction and fails the digit test there.
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction)) return std::nullopt;
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;

    // The amount in hundredths as digits, then half up on the third decimal.
    std::string cents = withoutLeadingZeros(whole) + std::string(fraction.substr(0, 2));
    for (std::size_t i = fraction.size(); i < 2; ++i) cents += '0';
    // "1.005" gives "100" and a third decimal of 5, so "101" and then "1.01".
    if (fraction.size() > 2 && fraction[2] >= '5') cents = plusOne(cents);
    // "0.05" goes from "005" to "5" and is padded back to "005", so a digit stands before the
    // point.
    cents = withoutLeadingZeros(cents);
    while (cents.size() < 3) cents.insert(cents.begin(), '0');
    return cents.substr(0, cents.size() - 2) + "." + cents.substr(cents.size() - 2);
}

}  // namespace Pellora
