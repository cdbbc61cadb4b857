#pragma once
#include "server/room/GameFormat.h"

#include <cstdint>
#include <vector>

namespace roomserver {

// The arithmetic of a pool: who is out, when and at what score an eliminated player may come back, and
// how a prize is split by the drops each player has left. Scores are the players' running totals.
class PoolScoring {
public:
    explicit PoolScoring(const GameFormat& format)
        : limit_(format.limit()), firstDrop_(format.firstDrop()), rejoinLimit_(format.rejoinLimit()) {}

    bool eliminated(std::int64_t score) const { return score >= limit_; }
    // Whether a rejoin is open, given the scores of the players still in (the game must go on: two or more).
    bool rejoinOpen(const std::vector<std::int64_t>& scoresIn) const;
    // The score a rejoining player starts from: one above the highest still in.
    static std::int64_t rejoinScore(const std::vector<std::int64_t>& scoresIn);
    // First drops the player can still afford before reaching the limit.
    std::int64_t dropsLeft(std::int64_t score) const;
    // The prize in paise split by weight dropsLeft + 1, in the order of `scores` (seat order); the paise
    // left over by rounding down go one each to the heaviest weights, earlier seats first. The shares add
    // up to the prize exactly.
    std::vector<std::int64_t> splitShares(std::int64_t prizePaise, const std::vector<std::int64_t>& scores) const;

private:
    int limit_;
    int firstDrop_;
    int rejoinLimit_;
};

}  // namespace roomserver
