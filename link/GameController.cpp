/*
 * Passes room chat texts to their subscribers, turns amounts held as text into display text, and
 * holds the start values of the table-wide flags. Amounts take two paths: the plain one splits the
 * text at its points and trims the fraction without any number formatting, while the rupee one
 * parses the text to a double and formats it through ICU, which is opened on first use. Both paths
 * throw on text they cannot read, so callers must expect exceptions. Toasts and sharing go
 * straight to the engine's platform.
 */
#include "link/GameController.h"

#include <re2/re2.h>

#include <cctype>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "link/NumberFormatLibrary.h"

using engine::Debug;

namespace Pellora {

namespace {

// Empty pieces are kept and the result has at least one element: "12.50" gives "12" and "50", "5."
// gives "5" and an empty text.
std::vector<std::string> splitAtPoints(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// Callers only ask whether the result is above zero, so "00" reads as 0 and "05" as 5; `whole`
// serves the error text alone.
std::int32_t fractionAsInteger(const std::string& fraction, const std::string& whole) {
    const auto value = MessageFields::parseInt32(fraction);
    if (!value) throw std::invalid_argument("not a decimal number: " + whole);
    return *value;
}

// A decimal number as the invariant culture writes it: optional sign, digits with optional thousands
// commas, optional point and fraction, surrounding spaces allowed.
double parseInvariantDecimal(const std::string& text) {
    std::string cleaned;
    // from_chars also accepts words such as "inf" and "nan"; requiring a digit turns those away.
    bool digits = false;
    for (char c : text) {
        if (c == ',') continue;
        if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
        if (!std::isspace(static_cast<unsigned char>(c))) cleaned.push_back(c);
    }
    // from_chars takes a leading minus but not a plus.
    if (!cleaned.empty() && cleaned.front() == '+') cleaned.erase(0, 1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value, std::chars_format::fixed);
    // The end check refuses leftovers: with the fixed format "1e5" stops at the "e" and is
    // rejected, while "1,23,456.5" has lost its commas and reads as 123456.5.
    if (!digits || error != std::errc() || end != cleaned.data() + cleaned.size())
        throw std::invalid_argument("not a number: \"" + text.substr(0, 40) + "\"");
    return value;
}

// ICU, opened at the first amount; without it every amount fails with the reason.
const NumberFormatLibrary& icu() {
    const NumberFormatLibrary& library = NumberFormatLibrary::shared();
    if (!library.loaded()) throw std::runtime_error("cannot format an amount: " + library.error());
    return library;
}

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { icu().close(format); }
};

// ICU's currency format of the Indian culture: rupee sign, lakh grouping, two decimals.
UNumberFormat& rupeeFormat() {
    // Built once and then shared. A throw in here leaves the static unset, so the next call tries
    // again. The library static is complete before this one, so it is destroyed later and the
    // closer can still use it at exit.
    static std::unique_ptr<UNumberFormat, NumberFormatCloser> format = [] {
        const NumberFormatLibrary& library = icu();
        UErrorCode status = U_ZERO_ERROR;
        UNumberFormat* f = library.open(UNUM_CURRENCY, nullptr, 0, "hi_IN", nullptr, &status);
        // A fallback to default data is reported as a warning, which is not a failure.
        if (U_FAILURE(status)) throw std::runtime_error("ICU cannot format rupees for hi_IN");
        // Equal minimum and maximum fix the fraction at two digits, so 5 shows as 5.00.
        library.setAttribute(f, UNUM_MIN_FRACTION_DIGITS, 2);
        library.setAttribute(f, UNUM_MAX_FRACTION_DIGITS, 2);
        return std::unique_ptr<UNumberFormat, NumberFormatCloser>(f);
    }();
    return *format;
}

std::string formatRupees(double amount) {
    UErrorCode status = U_ZERO_ERROR;
    UChar buffer[128];
    // A result longer than the buffer sets a failure status, so it throws rather than being cut
    // short.
    const int32_t length = icu().formatDouble(&rupeeFormat(), amount, buffer, 128, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU failed to format an amount");
    char utf8[512];
    int32_t utf8Length = 0;
    // 128 UTF-16 units need at most 384 bytes in UTF-8, so 512 is enough; the explicit lengths
    // make a terminator unnecessary.
    icu().toUtf8(utf8, sizeof utf8, &utf8Length, buffer, length, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU failed to convert an amount");
    return std::string(utf8, static_cast<std::size_t>(utf8Length));
}

const RE2& emailPattern() {
    static const RE2 pattern(GameController::MatchEmailPattern);
    return pattern;
}

}  // namespace

// One message object serves the whole raise, so its JSON is parsed at most once however many
// subscribers ask.
void GameController::chatRecived(const std::string& sender, const std::string& message) {
    const ChatMessage shared(message);
    onRecivedMassage.raise(sender, shared);
}

// Without a session the answer is "pts", as for any variant other than POINT.
std::string GameController::getCoinPrefix() {
    const GameManager* session = GameManager::getInstance();
    return session && session->Varient == Game::POINT ? "" : "pts";
}

// The fraction is cut, not rounded: "12.59" gives "12.5", "12.00" gives "12", and text without a
// point comes back unchanged.
std::string GameController::addCoinWithOneDigitPoint(const std::string& str) {
    Debug::Log("str : " + str);
    const auto parts = splitAtPoints(str);
    if (parts.size() < 2) return str;
    if (fractionAsInteger(parts[1], str) > 0) return parts[0] + "." + parts[1].substr(0, 1);
    return parts[0];
}

// Drops only a zero fraction: "12.00" gives "12", but "12.50" stays "12.50".
std::string GameController::removeDecimalPoint(const std::string& str) {
    const auto parts = splitAtPoints(str);
    // Without a point there is no fraction to drop.
    if (parts.size() < 2) return str;
    if (fractionAsInteger(parts[1], str) > 0) return parts[0] + "." + parts[1];
    return parts[0];
}

std::string GameController::getStringCoin(const std::string& text) { return formatRupees(parseInvariantDecimal(text)); }

// Same result as getStringCoin, two decimals included.
std::string GameController::getStringCoinWithoutDecimal(const std::string& text) { return getStringCoin(text); }

bool GameController::validateEmail(const std::string& email) {
    if (email.empty()) return false;
    // The whole text must match, not just a part of it.
    return RE2::FullMatch(email, emailPattern());
}

void GameController::showToast(const std::string& text) {
    // Every platform of ours draws the short notice (the desktop one over the window), and the log keeps it.
    Debug::Log(text);
    engine::Engine::getInstance().platform().showToast(text);
}

void GameController::shareText(const std::string& message) {
    engine::Engine::getInstance().platform().shareText(message);
}

// Not everything resets to false or zero: isPlayerActive and GameStarted start true, and -1 in
// JokerCard and ExtraCard stands for no card. Subscribers of the message event stay registered.
void GameController::restoreStartValues() {
    Message.clear();
    isMyTurn = false;
    isPlayerActive = true;
    isGameOver = false;
    GameStarted = true;
    ExtraCard = CardSet();
    extraCardFromPack = false;
    JokerCard = -1;
    turnID.assign(1, '0');  // not = "0": GCC 12 at -O3 warns falsely about that assignment
    countTimer = 60;
    coin = 0;
}

}  // namespace Pellora
