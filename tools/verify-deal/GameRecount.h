#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/verify-deal/DealRecord.h"
#include "tools/verify-deal/FormatRules.h"
#include "tools/verify-deal/GameSummary.h"

// Recounts a Pool or Deals game from its deal records alone: the running scores (Pool points, Deals
// chips), who is eliminated, who rejoins and at what score, who is dealt each round, when the game ends,
// its winner or its split, and the prizes and fee. Every disagreement with a record's "score" and
// "status" rows or with the game's summary is a fault. Each deal's own moves are DealVerifier's business;
// this takes the points of its result rows as they stand.
class GameRecount {
public:
    struct Options {
        std::optional<std::int64_t> feePercent;  // the table's fee setting, when the caller knows it
    };

    // `summary` may be null (a game still going, or records saved without it): then the deals are
    // recounted among themselves, and nothing about the end, the prizes or the fee is checked.
    static std::vector<std::string> check(const GameSummary* summary, const std::vector<const DealRecord*>& deals,
                                          const Options& options);

private:
    struct Player {
        std::int64_t score = 0;
        std::int64_t entries = 1;
        std::int64_t seat = 0;
        bool eliminated = false;  // Pool: reached the limit, may rejoin
        bool left = false;        // out of the game for good
    };

    GameRecount(const GameSummary* summary, const Options& options) : summary_(summary), options_(options) {}

    bool order(const std::vector<const DealRecord*>& deals);
    void playRound(std::size_t index);
    void seatRound(const DealRecord& deal, std::size_t index);
    void rejoin(const std::string& userId, Player& player, const std::string& where);
    void countRound(const DealRecord& deal, const std::string& where);
    std::string expectedStatus(const DealRecord& deal, const DealRecord::ResultRow& row, const Player& player) const;
    bool decided(std::size_t played) const;
    std::vector<std::string> stillIn() const;
    std::vector<std::string> leaders() const;
    void checkEnd();
    void rejoinsBeforeTheSplit();
    void checkMoney(const std::string& winner);
    void checkSplit(std::int64_t prize);

    void fault(std::string text) { faults_.push_back(std::move(text)); }

    const GameSummary* summary_;
    Options options_;
    FormatRules rules_;
    std::vector<const DealRecord*> rounds_;
    std::map<std::string, Player> players_;
    std::vector<std::string> joinOrder_;
    std::vector<std::string> faults_;
};
