/*
 * Answers whether a deal had a winner and turns its record into one JSON object. Both methods only
 * read the record, so it can be serialised after late rows were added; the caller puts in the
 * event name.
 */
#include "tools/tablebot/DealRecord.h"

// One marked row or one won amount is enough; a record with no rows and no amounts gives false.
bool DealRecord::hasWinner() const {
    for (const auto& row : rows)
        if (row.winner) return true;
    for (const auto& amount : amounts)
        if (amount.won) return true;
    return false;
}

nlohmann::json DealRecord::toJson(const std::string& botId) const {
    nlohmann::json out = {{"bot", botId},
                          {"deal", number},
                          {"room", roomId},
                          {"declarer", declarer},
                          {"ended_by", endedBy},
                          {"dropped", dropped},
                          {"deck_commit", deckCommit},
                          {"deck_reveal", deckReveal}};
    // Made an array before the loop, so a deal without verdicts gives [] and not null; rows and
    // amounts follow suit.
    out["verdicts"] = nlohmann::json::array();
    for (const auto& verdict : verdicts)
        out["verdicts"].push_back({{"player", verdict.player}, {"valid", verdict.valid}});
    out["rows"] = nlohmann::json::array();
    for (const auto& row : rows)
        out["rows"].push_back({{"player", row.player},
                               {"name", row.displayName},
                               {"winner", row.winner},
                               {"points", row.points},
                               {"score", row.score},
                               {"pack_state", row.packState},
                               {"cards", row.cards}});
    out["amounts"] = nlohmann::json::array();
    for (const auto& amount : amounts)
        out["amounts"].push_back({{"player", amount.player}, {"value", amount.value}, {"won", amount.won}});
    return out;
}
