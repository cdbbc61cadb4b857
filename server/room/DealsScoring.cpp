/*
 * Moves chips from a deal's losers to its winner and finds the players holding the most.
 */
#include "server/room/DealsScoring.h"

#include <algorithm>

namespace roomserver {

void DealsScoring::settleDeal(std::vector<std::int64_t>& chips, const std::vector<int>& points, std::size_t winner) {
    std::int64_t taken = 0;
    // With 160 chips each, points 0, 30, 80 and winner 0, the chips become 270, 130 and 80: their
    // sum is unchanged.
    for (std::size_t i = 0; i < chips.size() && i < points.size(); ++i) {
        if (i == winner) continue;
        chips[i] -= points[i];
        taken += points[i];
    }
    if (winner < chips.size()) chips[winner] += taken;
}

std::vector<std::size_t> DealsScoring::leaders(const std::vector<std::int64_t>& chips) {
    std::vector<std::size_t> top;
    if (chips.empty()) return top;
    const std::int64_t most = *std::max_element(chips.begin(), chips.end());
    for (std::size_t i = 0; i < chips.size(); ++i)
        if (chips[i] == most) top.push_back(i);
    return top;
}

}  // namespace roomserver
