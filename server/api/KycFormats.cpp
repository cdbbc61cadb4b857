/*
 * Checks and tidies identity and bank details without keeping any state between calls. Each number
 * format must match the whole text, so a stray space or extra digit fails it, and the patterns are
 * compiled once, on first use.
 */
#include "server/api/KycFormats.h"

#include <re2/re2.h>

#include "server/api/HandlerContext.h"

namespace api {

bool KycFormats::isPan(std::string_view text) {
    static const RE2 pattern("[A-Z]{5}[0-9]{4}[A-Z]");
    return RE2::FullMatch(text, pattern);
}

bool KycFormats::isAadhaar(std::string_view text) {
    static const RE2 pattern("[0-9]{12}");
    return RE2::FullMatch(text, pattern);
}

bool KycFormats::isIfsc(std::string_view text) {
    static const RE2 pattern("[A-Z]{4}0[A-Z0-9]{6}");
    return RE2::FullMatch(text, pattern);
}

bool KycFormats::isAccountNumber(std::string_view text) {
    static const RE2 pattern("[0-9]{9,18}");
    return RE2::FullMatch(text, pattern);
}

std::optional<std::string> KycFormats::name(std::string_view text) {
    // Lists what may not occur, so letters of any script pass along with digits, dots and hyphens;
    // the second pattern then demands at least one letter.
    static const RE2 printed(R"([^\p{Cc}\p{Co}\p{Zl}\p{Zp}\x{202A}-\x{202E}\x{2066}-\x{2069}]+)");
    static const RE2 letter(R"(\p{L})");
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || HandlerContext::characterCount(text) > kNameCharacters) return std::nullopt;
    if (!RE2::FullMatch(text, printed) || !RE2::PartialMatch(text, letter)) return std::nullopt;
    return std::string(text);
}

// Bytes outside a to z stay as they are, so the length never changes.
std::string KycFormats::upperAscii(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string KycFormats::maskedAadhaar(std::string_view digits) {
    // Keeps the subtraction below from wrapping around: "123" becomes "XXX", while a text of
    // exactly four characters is shown whole.
    if (digits.size() < 4) return std::string(digits.size(), 'X');
    return std::string(digits.size() - 4, 'X') + std::string(digits.substr(digits.size() - 4));
}

}  // namespace api
