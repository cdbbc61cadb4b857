/*
 * Turns the offers JSON into checked lobby offers and seeds a database with them once. Seeding
 * loads the text from the configured file or the built-in copy, and parsing expands each entry
 * into one offer per combination of its listed values. Each combination passes through the number
 * and price readers and then the offer rules before it is kept. The first fault throws
 * SettingsError, so a bad file yields no offers at all rather than some of them.
 */
#include "server/api/TableOfferFile.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace api {
namespace {

using nlohmann::json;

// A key of an entry as a list: one value or an array of them.
std::vector<json> values(const json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key)) throw SettingsError(where + ": \"" + key + "\" is missing");
    const auto& value = entry[key];
    std::vector<json> list =
        value.is_array() ? std::vector<json>(value.begin(), value.end()) : std::vector<json>{value};
    // An empty array would make the loops in parse run zero times and drop the entry silently, so
    // it is refused here.
    if (list.empty()) throw SettingsError(where + ": \"" + key + "\" is empty");
    return list;
}

int integerOf(const json& value, const char* key, const std::string& where) {
    // The upper bound also keeps the narrowing to int below lossless.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 100000)
        throw SettingsError(where + ": \"" + key + "\" must hold whole numbers");
    return value.get<int>();
}

// Prices are written as text ("0.10") so that no binary fraction creeps into an amount of money; a whole
// number of rupees may also be a JSON number.
std::int64_t paiseOf(const json& value, const std::string& where) {
    std::optional<std::int64_t> paise;
    if (value.is_string()) paise = TableOfferFile::parseRupees(value.get_ref<const std::string&>());
    // An integer goes through its decimal text so both forms meet the same checks: 25 becomes "25"
    // and then 2500 paise, while -5 fails on its sign. A JSON fraction such as 0.10 matches
    // neither branch and is refused.
    if (value.is_number_integer()) paise = TableOfferFile::parseRupees(value.dump());
    if (!paise) throw SettingsError(where + ": a \"price\" must be rupees with at most two decimals, e.g. \"0.10\"");
    return *paise;
}

}  // namespace

std::optional<std::int64_t> TableOfferFile::parseRupees(std::string_view text) {
    const auto point = text.find('.');
    const auto whole = text.substr(0, point);
    const auto fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Nine digits of rupees times 100 stay far inside 64 bits, so the sum at the end cannot
    // overflow. "5." and ".5" are both refused.
    if (whole.empty() || whole.size() > 9 || fraction.size() > 2 ||
        (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    // This also catches signs, spaces and a second point, which lands in the fraction: "1.2."
    // leaves "2.".
    for (const auto part : {whole, fraction})
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
    std::int64_t rupees = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), rupees);
    std::int64_t paise = 0;
    // A missing decimal counts as zero: "0.5" gives 5, then 50 paise, whereas "0.05" gives 0, then
    // 5.
    for (std::size_t i = 0; i < 2; ++i) paise = paise * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    return rupees * 100 + paise;
}

// Reports only the first rule broken. The numbers are checked in combination, since the allowed
// veriant_type depends on game_veriant.
std::string TableOfferFile::problem(const PreRoom& offer) {
    if (offer.gameType != 1 && offer.gameType != 3) return "game_type must be 1 (cash) or 3 (practice)";
    switch (offer.gameVeriant) {
        case 1:
            if (offer.veriantType != 0) return "a Points offer (game_veriant 1) has veriant_type 0";
            break;
        case 2:
            if (offer.veriantType != 2 && offer.veriantType != 3 && offer.veriantType != 6)
                return "a Deals offer (game_veriant 2) has veriant_type 2, 3 or 6 (best of 2, 3 or 6 deals)";
            if (offer.veriantType == 2 && offer.maxPlayer != 2) return "best of 2 deals is played by 2 players";
            break;
        case 3:
            if (offer.veriantType != 101 && offer.veriantType != 201)
                return "a Pool offer (game_veriant 3) has veriant_type 101 or 201";
            break;
        default:
            return "game_veriant must be 1 (Points), 2 (Deals) or 3 (Pool)";
    }
    if (offer.maxPlayer != 2 && offer.maxPlayer != 6) return "max_player must be 2 or 6";
    // parseRupees accepts "0" and amounts far above the limit, so the price range is enforced only
    // here, for practice offers too.
    if (offer.pricePaise <= 0 || offer.pricePaise > kMaxPricePaise)
        return "the price must be more than Rs 0 and at most Rs 1,00,000";
    return {};
}

std::vector<PreRoom> TableOfferFile::parse(std::string_view text) {
    const auto document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("offers") ||
        !document["offers"].is_array())
        throw SettingsError("the offers file must be a JSON object with an \"offers\" array");
    std::vector<PreRoom> offers;
    int number = 0;
    for (const auto& entry : document["offers"]) {
        const auto where = "offer entry " + std::to_string(++number);
        if (!entry.is_object()) throw SettingsError(where + " is not an object");
        // The lists multiply, with price varying fastest: max_player [2, 6] with price ["0.10",
        // "1"] and single values elsewhere gives four offers, 2 seats at 10 and 100 paise, then 6
        // seats at the same two.
        for (const auto& gameType : values(entry, "game_type", where))
            for (const auto& variant : values(entry, "game_veriant", where))
                for (const auto& variantType : values(entry, "veriant_type", where))
                    for (const auto& seats : values(entry, "max_player", where))
                        for (const auto& price : values(entry, "price", where)) {
                            PreRoom offer;
                            offer.gameType = integerOf(gameType, "game_type", where);
                            offer.gameVeriant = integerOf(variant, "game_veriant", where);
                            offer.veriantType = integerOf(variantType, "veriant_type", where);
                            offer.maxPlayer = integerOf(seats, "max_player", where);
                            offer.pricePaise = paiseOf(price, where);
                            if (const auto fault = problem(offer); !fault.empty())
                                throw SettingsError(where + ": " + fault);
                            offers.push_back(offer);
                        }
    }
    return offers;
}

std::vector<PreRoom> TableOfferFile::load(const ApiSettings& settings) {
    if (settings.offersFile.empty()) return parse(builtInText());
    std::ifstream file(settings.offersFile, std::ios::binary);
    if (!file) throw SettingsError("cannot read the offers file " + settings.offersFile);
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return parse(text.str());
    } catch (const SettingsError& error) {
        // Puts the path before the entry's message, so the operator sees which file to correct.
        throw SettingsError(settings.offersFile + ": " + error.what());
    }
}

void TableOfferFile::seedOnFirstStart(Storage& storage, const ApiSettings& settings) {
    // The file is read only while the database has no offers of its own, so a server whose offers the
    // operator edits does not depend on the file any more.
    if (storage.preRoomsSeeded()) return;
    // A faulty file throws from load before anything is written, so the database stays unseeded
    // and the next start tries again.
    storage.seedPreRooms(load(settings));
}

}  // namespace api
