#pragma once
#include <cstdint>
#include <vector>

namespace roomserver {

// The chips of a Deals game: the winner of a deal takes the losers' points, and after the last deal the
// most chips win; players tied at the top play one more deal among themselves.
class DealsScoring {
public:
    // chips and points per player, in the same order; the winner's points are ignored.
    static void settleDeal(std::vector<std::int64_t>& chips, const std::vector<int>& points, std::size_t winner);
    // The positions holding the most chips.
    static std::vector<std::size_t> leaders(const std::vector<std::int64_t>& chips);
    // Whether the game is decided: its regular deals are played and one player leads.
    static bool decided(int dealsPlayed, int regularDeals, const std::vector<std::int64_t>& chips) {
        return dealsPlayed >= regularDeals && leaders(chips).size() == 1;
    }
};

}  // namespace roomserver
