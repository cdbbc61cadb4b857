#include "tools/verify-deal/GameSummary.h"

#include <charconv>
#include <stdexcept>

namespace {

using nlohmann::json;

class SummaryShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const json& member(const json& object, const char* key) {
    if (!object.is_object()) throw SummaryShapeError(std::string("the holder of \"") + key + "\" is not an object");
    const auto found = object.find(key);
    if (found == object.end()) throw SummaryShapeError(std::string("\"") + key + "\" is missing");
    return *found;
}

std::int64_t integerAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX))
        return value.get<std::int64_t>();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        std::int64_t number = 0;
        const char* end = text.data() + text.size();
        const auto [stop, fault] = std::from_chars(text.data(), end, number);
        if (!text.empty() && fault == std::errc() && stop == end) return number;
    }
    throw SummaryShapeError(std::string("\"") + key + "\" is not a whole number");
}

std::string textOf(const json& value, const char* key) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    throw SummaryShapeError(std::string("\"") + key + "\" is not text");
}

std::string textAt(const json& object, const char* key) { return textOf(member(object, key), key); }

// A label that decides nothing on its own, or absent.
std::string labelAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (found->is_primitive()) return found->is_string() ? found->get<std::string>() : found->dump();
    throw SummaryShapeError(std::string("\"") + key + "\" is not a plain value");
}

const json& listAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_array()) throw SummaryShapeError(std::string("\"") + key + "\" is not a list");
    return value;
}

void readBody(const json& value, GameSummary& summary) {
    summary.table = labelAt(value, "table");
    summary.variant = labelAt(value, "variant");
    summary.variantType = labelAt(value, "variantType");
    summary.entryPaise = integerAt(value, "entryPaise");
    for (const json& player : listAt(value, "players"))
        summary.players.push_back({textAt(player, "userId"), labelAt(player, "name"), integerAt(player, "entries")});
    for (const json& deal : listAt(value, "deals")) summary.deals.push_back(textOf(deal, "deals"));
    const json& winner = member(value, "winner");
    if (!winner.is_null()) summary.winner = textOf(winner, "winner");
    const json& split = member(value, "split");
    if (!split.is_null()) {
        summary.split.emplace();
        for (const json& share : listAt(split, "shares"))
            summary.split->push_back({textAt(share, "userId"), integerAt(share, "score"), integerAt(share, "dropsLeft"),
                                      integerAt(share, "paise")});
    }
    for (const json& prize : listAt(value, "prizes"))
        summary.prizes.push_back({textAt(prize, "userId"), integerAt(prize, "paise")});
    summary.feePaise = integerAt(value, "feePaise");
}

}  // namespace

bool GameSummary::isSummary(const json& value) {
    if (!value.is_object()) return false;
    const auto kind = value.find("kind");
    return kind != value.end() && kind->is_string() && *kind == "game";
}

bool GameSummary::read(const json& value, GameSummary& summary, std::string& error) {
    summary = GameSummary{};
    try {
        summary.gameId = textAt(value, "gameId");
        readBody(value, summary);
        return true;
    } catch (const SummaryShapeError& fault) {
        error = fault.what();
    } catch (const json::exception& fault) {
        error = fault.what();
    }
    return false;
}
