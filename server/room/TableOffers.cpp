/*
 * Turns the web API's table offers into integer records and checks a new table's properties
 * against them. An update builds its whole list first and swaps it in under the mutex; refusal
 * searches that list under the same lock. Both sides parse prices the same way, so "10" and
 * "10.00" meet as 1000 paise.
 */
#include "server/room/TableOffers.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace roomserver {

namespace {

constexpr int kCash = 1;
constexpr int kPractice = 3;
constexpr int kPrivate = 4;

// The whole text must be the number: "4x", " 4", "+4", an empty text and a value too large for int
// all give nothing. "-4" does parse, so the sign is not checked here.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A stake in paise from its decimal text ("0.5", "10", "25.00"); nothing for anything else.
std::optional<std::int64_t> paise(const std::string& text) {
    // Runs before strtod, which would also take signs, exponents, hex and leading spaces. Sixteen
    // digits at most keep the value times 100 near 10^18, inside the 64-bit range.
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Catches what the character check lets through: "1.2.3" stops at the second dot and "."
    // converts nothing, so end falls short.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Rounding matters because 0.29 * 100 is slightly under 29 as a double; truncating would lose
    // a paisa.
    return static_cast<std::int64_t>(std::llround(value * 100.0));
}

// Accepts a field as a JSON string or a JSON number, so 4 and "4" read alike. A number 4.0 becomes
// "4.0", which wholeNumber then rejects.
std::optional<std::string> textOf(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return std::nullopt;
}

std::optional<TableOffers::Offer> readOffer(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto type = textOf(record, "game_type");
    const auto variant = textOf(record, "game_veriant");
    const auto variantType = textOf(record, "veriant_type");
    const auto seats = textOf(record, "max_player");
    const auto price = textOf(record, "price");
    if (!type || !variant || !variantType || !seats || !price) return std::nullopt;
    const auto t = wholeNumber(*type), v = wholeNumber(*variant), vt = wholeNumber(*variantType),
               n = wholeNumber(*seats);
    const auto p = paise(*price);
    if (!t || !v || !vt || !n || !p) return std::nullopt;
    return TableOffers::Offer{*t, *v, *vt, *n, *p};
}

}  // namespace

std::optional<std::int64_t> TableOffers::stakePaise(const std::string& text) { return paise(text); }

std::vector<TableOffers::Offer> TableOffers::offers() const {
    std::lock_guard lock(mutex_);
    return offers_;
}

bool TableOffers::update(const nlohmann::json& answer) {
    if (!answer.is_object() || answer.value("status", std::string()) != "OK") return false;
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_array()) return false;
    std::vector<Offer> read;
    for (const auto& record : *data) {
        auto offer = readOffer(record);
        // One unreadable record drops the whole answer before offers_ is touched.
        if (!offer) return false;
        read.push_back(*offer);
    }
    {
        std::lock_guard lock(mutex_);
        offers_ = std::move(read);
    }
    // Set after the swap, so a thread that sees true finds the list in place. A later failed
    // update leaves it true.
    loaded_ = true;
    return true;
}

std::optional<std::string> TableOffers::refusal(const std::map<std::string, std::string>& properties) const {
    if (!loaded_) return "the table offers have not been fetched from the web API yet; try again shortly";
    auto number = [&properties](const char* key) -> std::optional<int> {
        const auto it = properties.find(key);
        return it == properties.end() ? std::nullopt : wholeNumber(it->second);
    };
    const auto type = number("GameType"), variant = number("Verient"), variantType = number("VerientType"),
               seats = number("Table");
    const auto price = properties.contains("Price") ? paise(properties.at("Price")) : std::nullopt;
    if (!type || !variant || !variantType || !seats || !price)
        return "a table needs whole numbers for GameType, Verient, VerientType and Table and a decimal Price";
    if (*type != kCash && *type != kPractice && *type != kPrivate)
        return "GameType " + std::to_string(*type) + " is not a game this server plays";
    std::lock_guard lock(mutex_);
    // The cover runs one way: a practice table (3) matches a cash offer (1), but a cash table does
    // not match a practice offer.
    for (const Offer& offer : offers_)
        if ((offer.gameType == *type || offer.gameType == kCash) && offer.variant == *variant &&
            offer.variantType == *variantType && offer.seats == *seats && offer.pricePaise == *price)
            return std::nullopt;
    return "no table offer has this kind, variant, number of seats and price";
}

}  // namespace roomserver
