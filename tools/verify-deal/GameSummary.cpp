/*
 * Fills a GameSummary from a parsed JSON value, with exceptions inside and a plain true or false
 * outside. A caller asks isSummary first, then read, which clears the target, takes the game id
 * and leaves the rest to readBody. The first field of the wrong shape ends the reading, so a
 * refused summary holds only what was read before it.
 */
#include "tools/verify-deal/GameSummary.h"

#include <stdexcept>

#include "tools/verify-deal/JsonFieldReader.h"

namespace {

using nlohmann::json;
using Field = JsonFieldReader;

using SummaryShapeError = JsonFieldReader::ShapeError;

void readBody(const json& value, GameSummary& summary) {
    summary.table = Field::labelAt(value, "table");
    summary.variant = Field::labelAt(value, "variant");
    summary.variantType = Field::labelAt(value, "variantType");
    summary.entryPaise = Field::integerAt(value, "entryPaise");
    for (const json& player : Field::arrayAt(value, "players"))
        summary.players.push_back(
            {Field::textAt(player, "userId"), Field::labelAt(player, "name"), Field::integerAt(player, "entries")});
    for (const json& deal : Field::arrayAt(value, "deals")) summary.deals.push_back(Field::textOf(deal, "deals"));
    // The key must be there even when it holds null: a missing "winner" is refused, a null one
    // leaves the optional unset. "split" below follows the same rule.
    const json& winner = Field::member(value, "winner");
    if (!winner.is_null()) summary.winner = Field::textOf(winner, "winner");
    const json& split = Field::member(value, "split");
    if (!split.is_null()) {
        // Set before the loop, so a split with an empty share list still counts as a split.
        summary.split.emplace();
        for (const json& share : Field::arrayAt(split, "shares"))
            summary.split->push_back({Field::textAt(share, "userId"), Field::integerAt(share, "score"),
                                      Field::integerAt(share, "dropsLeft"), Field::integerAt(share, "paise")});
    }
    for (const json& prize : Field::arrayAt(value, "prizes"))
        summary.prizes.push_back({Field::textAt(prize, "userId"), Field::integerAt(prize, "paise")});
    summary.feePaise = Field::integerAt(value, "feePaise");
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
        // Read before the body so that a later failure can be reported under the game's id.
        summary.gameId = Field::textAt(value, "gameId");
        readBody(value, summary);
        return true;
    } catch (const SummaryShapeError& fault) {
        error = fault.what();
    } catch (const json::exception& fault) {
        error = fault.what();
    }
    return false;
}
