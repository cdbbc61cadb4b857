#include "server/api/TableInfoHandlers.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "server/api/ScoreRound.h"

namespace api {

void TableInfoHandlers::registerAll(HandlerTable& table) {
    // The session's user is the player asked about; the form names no user.
    table.add("TABLE_INFO", {HandlerTable::Access::User, "", true, &tableInfo});
}

bool TableInfoHandlers::isRoomId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':'; });
}

ApiAnswer TableInfoHandlers::tableInfo(const HandlerContext& context) {
    const auto table = context.required("table", 64);
    if (!isRoomId(table))
        throw HandlerContext::Refusal("The table id may hold only letters, digits and - _ . : (at most 64).");
    // Only the players of a game see its hands: a table the caller never sat at answers as if it had no
    // records, whoever else played there.
    const auto game = context.storage().newestGameOf(table, context.callerId());
    if (!game) throw HandlerContext::Refusal("You have not played at this table, so there is no score board for you.");

    auto rounds = nlohmann::json::array();
    int position = 0;
    for (const auto& deal : context.storage().gameDeals(table, *game)) {
        auto record = nlohmann::json::parse(deal.record, nullptr, false);
        if (!record.is_object() || (record.contains("kind") && record["kind"] == "game")) continue;
        rounds.push_back(ScoreRound::build(std::move(record), deal.dealId, ++position));
    }
    std::stable_sort(rounds.begin(), rounds.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return ScoreRound::roundOf(a) < ScoreRound::roundOf(b);
    });
    return ApiAnswer::ok("Score board.", std::move(rounds));
}

}  // namespace api
