/*
 * Counts the entries each player paid into a game and works out the money from those counts. The
 * pool is entries times the entry price, the fee is a percentage of it and the prize is the rest.
 * Players and rejoins are entered while the game runs; close then picks who is paid and derives
 * the changes and the summary from that one list of prizes, so the two agree.
 */
#include "server/room/GameLedger.h"

#include <algorithm>

namespace roomserver {

using nlohmann::json;

void GameLedger::addPlayer(const std::string& userId, const std::string& name) {
    // Adding a player again changes nothing, so the first entry is counted once.
    if (hasPlayer(userId)) return;
    players_.push_back({userId, name, 1});
}

// The counter goes up when an id is asked for, not when the rejoin succeeds, so ids run
// "-rejoin-1", "-rejoin-2" with gaps where a hold was refused.
std::string GameLedger::nextRejoinHoldId() { return header_.gameId + "-rejoin-" + std::to_string(++rejoinsAsked_); }

void GameLedger::addRejoin(const std::string& userId, const std::string& holdId) {
    for (auto& p : players_)
        if (p.userId == userId) ++p.entries;
    // With an empty hold id the entry still counts towards the pool, but no hold is listed for it.
    if (!holdId.empty()) rejoinHolds_.push_back(holdId);
}

int GameLedger::entriesOf(const std::string& userId) const {
    for (const auto& p : players_)
        if (p.userId == userId) return p.entries;
    return 0;
}

bool GameLedger::hasPlayer(const std::string& userId) const {
    return std::any_of(players_.begin(), players_.end(), [&](const Player& p) { return p.userId == userId; });
}

std::int64_t GameLedger::poolPaise() const {
    std::int64_t entries = 0;
    for (const auto& p : players_) entries += p.entries;
    return entries * header_.entryPaise;
}

std::vector<std::string> GameLedger::holdIds() const {
    std::vector<std::string> ids{header_.gameId};
    ids.insert(ids.end(), rejoinHolds_.begin(), rejoinHolds_.end());
    return ids;
}

// Three single entries of 10000 at a 10% fee make a pool of 30000 and a prize of 27000: the
// winner's change is +17000, the others' -10000 each, together -3000, the fee.
std::vector<Settlement::Change> GameLedger::changes(const std::vector<Prize>& prizes) const {
    std::vector<Settlement::Change> list;
    for (const auto& p : players_) {
        std::int64_t won = 0;
        for (const auto& prize : prizes)
            if (prize.userId == p.userId) won += prize.paise;
        list.push_back({p.userId, won - p.entries * header_.entryPaise});
    }
    return list;
}

json GameLedger::summary(const std::optional<std::string>& winner, const json& split, const std::vector<Prize>& prizes,
                         std::int64_t feePaise) const {
    json players = json::array();
    for (const auto& p : players_)
        players.push_back(json{{"userId", p.userId}, {"name", p.name}, {"entries", p.entries}});
    json prizeRows = json::array();
    for (const auto& prize : prizes) prizeRows.push_back(json{{"userId", prize.userId}, {"paise", prize.paise}});
    return json{{"kind", "game"},
                {"gameId", header_.gameId},
                {"table", header_.table},
                {"gameType", header_.gameType},
                {"variant", header_.variant},
                {"variantType", header_.variantType},
                {"entryPaise", header_.entryPaise},
                {"players", std::move(players)},
                {"deals", deals_},
                {"winner", winner ? json(*winner) : json(nullptr)},
                {"split", split},
                {"prizes", std::move(prizeRows)},
                {"feePaise", feePaise}};
}

GameLedger::Closing GameLedger::close(const std::optional<std::string>& winner, const std::vector<Prize>* splitPrizes,
                                      const json& split, int feePercent) const {
    Closing closing;
    closing.feePaise = feePaise(feePercent);
    // A split goes before a winner. Its prizes are taken as given, so they must already add up to
    // the pool less the fee.
    if (splitPrizes) {
        closing.prizes = *splitPrizes;
    } else if (winner) {
        closing.prizes.push_back({*winner, prizePaise(feePercent)});
    } else {
        // Each player gets back exactly what it paid, so every change comes to zero.
        closing.feePaise = 0;
        for (const auto& p : players_) closing.prizes.push_back({p.userId, p.entries * header_.entryPaise});
    }
    closing.changes = changes(closing.prizes);
    closing.summary = summary(splitPrizes ? std::nullopt : winner, split, closing.prizes, closing.feePaise);
    return closing;
}

}  // namespace roomserver
