/*
 * Converts rupee amounts between text, doubles and 64-bit counts of paise, so that sums are done
 * in whole numbers. Both parsers trim, take the sign and then read digits, and give nullopt for
 * text that does not fit. The text functions start from paise already counted.
 */
#include "wallet/Paise.h"

#include <cctype>
#include <cmath>

#include "link/GameController.h"

namespace {

std::string_view trimmedAmountText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The sign in front, taken off the text.
bool takeAmountSign(std::string_view& text) {
    if (text.empty() || (text.front() != '-' && text.front() != '+')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

// Decimal digits only, at least one, never beyond the limit.
std::optional<std::int64_t> amountDigits(std::string_view digits, std::int64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long string stops at the first step past the limit: with
        // limit 99, "100" fails at its third digit.
        if (value > limit) return std::nullopt;
    }
    return value;
}

std::string withoutAmountCommas(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ',') out.push_back(c);
    return out;
}

}  // namespace

// Unlike parseAmount, rejects commas and a decimal point.
std::optional<std::int64_t> Paise::parseWholeRupees(std::string_view text) {
    text = trimmedAmountText(text);
    const bool negative = takeAmountSign(text);
    const auto rupees = amountDigits(text, kMaxRupees);
    if (!rupees) return std::nullopt;
    return (negative ? -*rupees : *rupees) * kPerRupee;
}

// Needs digits on both sides of a point: ".5" and "5." fail.
std::optional<std::int64_t> Paise::parseAmount(std::string_view text) {
    const std::string plain = withoutAmountCommas(trimmedAmountText(text));
    std::string_view rest = plain;
    const bool negative = takeAmountSign(rest);
    const auto point = rest.find('.');
    const auto rupees = amountDigits(rest.substr(0, point), kMaxRupees);
    if (!rupees) return std::nullopt;
    std::int64_t fraction = 0;
    if (point != std::string_view::npos) {
        const std::string_view decimals = rest.substr(point + 1);
        if (decimals.size() > 2) return std::nullopt;
        const auto value = amountDigits(decimals, 99);
        if (!value) return std::nullopt;
        // A single decimal counts tens of paise: "12.5" gives 1250, "12.05" gives 1205.
        fraction = decimals.size() == 1 ? *value * 10 : *value;
    }
    const std::int64_t paise = *rupees * kPerRupee + fraction;
    // The sign is applied to the whole sum, so "-0.50" gives -50 though its rupee part is 0.
    return negative ? -paise : paise;
}

std::int64_t Paise::fromRupees(double rupees) {
    if (!std::isfinite(rupees)) return 0;
    // Rounds, as 19.99 * 100 falls just below 1999 in a double and a cast would lose a paisa.
    return std::llround(rupees * static_cast<double>(kPerRupee));
}

std::int64_t Paise::withdrawable(double coinRupees, double depositRupees) {
    const std::int64_t left = fromRupees(coinRupees) - fromRupees(depositRupees);
    return left > 0 ? left : 0;
}

std::string Paise::decimalText(std::int64_t paise) {
    const bool negative = paise < 0;
    // Negated as unsigned, because the smallest int64 has no positive counterpart.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
    const std::uint64_t fraction = magnitude % kPerRupee;
    return (negative ? "-" : "") + std::to_string(magnitude / kPerRupee) + "." + (fraction < 10 ? "0" : "") +
           std::to_string(fraction);
}

// Division drops the paise toward zero: 199 gives "1", -199 gives "-1".
std::string Paise::wholeRupeesText(std::int64_t paise) { return std::to_string(paise / kPerRupee); }

std::string Paise::currencyText(std::int64_t paise) {
    using Pellora::GameController;
    return GameController::removeDecimalPoint(GameController::getStringCoin(decimalText(paise)));
}
