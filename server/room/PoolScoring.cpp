/*
 * Works out from running totals when a pool can be rejoined and how its prize is split. Both rest
 * on the limits taken from the game's format; nothing here changes between calls.
 */
#include "server/room/PoolScoring.h"

#include <algorithm>
#include <numeric>

namespace roomserver {

bool PoolScoring::rejoinOpen(const std::vector<std::int64_t>& scoresIn) const {
    if (scoresIn.size() < 2) return false;
    return *std::max_element(scoresIn.begin(), scoresIn.end()) <= rejoinLimit_;
}

std::int64_t PoolScoring::rejoinScore(const std::vector<std::int64_t>& scoresIn) {
    if (scoresIn.empty()) return 1;
    return *std::max_element(scoresIn.begin(), scoresIn.end()) + 1;
}

std::int64_t PoolScoring::dropsLeft(std::int64_t score) const {
    if (firstDrop_ <= 0) return 0;
    // A total equal to the limit is already out, hence the 1 taken off. With limit 101 and a drop
    // of 20, a score of 60 leaves 40 / 20 = 2 drops, ending at 100.
    return std::max<std::int64_t>(0, (limit_ - 1 - score) / firstDrop_);
}

std::vector<std::int64_t> PoolScoring::splitShares(std::int64_t prizePaise,
                                                   const std::vector<std::int64_t>& scores) const {
    std::vector<std::int64_t> shares(scores.size(), 0);
    if (scores.empty() || prizePaise <= 0) return shares;
    std::vector<std::int64_t> weights;
    // The extra 1 gives a player with no drops left a share and keeps the total above zero.
    for (std::int64_t score : scores) weights.push_back(dropsLeft(score) + 1);
    const std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    std::int64_t given = 0;
    // Weights 3, 2, 1 and a prize of 1000 give 500, 333 and 166; the missing paisa goes to the
    // first, making 501.
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // A prize of a few lakh rupees times a weight of at most 11 stays far inside 64 bits.
        shares[i] = prizePaise * weights[i] / total;
        given += shares[i];
    }
    std::vector<std::size_t> order(scores.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting stably keeps seat order among equal weights.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
    for (std::size_t k = 0; given < prizePaise; k = (k + 1) % order.size(), ++given) ++shares[order[k]];
    return shares;
}

}  // namespace roomserver
