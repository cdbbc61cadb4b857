#pragma once
#include "server/room/DealDeck.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace roomserver {

// Judges the groups of a hand with the app's own rules (GameRules, HandPoints), so the server's verdict
// and the player's screen never disagree, and finds the best grouping (HandSolver) for a player who
// sent none.
class DealScoring {
public:
    using Group = std::vector<DealDeck::Card>;
    struct Judgement {
        std::vector<std::int32_t> verdicts;  // CardSuit type per group: 1 invalid, 2 impure, 3 pure, 4 set
        std::int32_t points = 0;             // as the hand counts them, at most 80
        bool declarable = false;             // every card in a valid group, two sequences, one pure
    };

    // The wild rank of the cut card: its own rank, or aces when a printed joker was cut.
    static std::int32_t wildRankOf(std::int32_t cutFace);
    static bool isJoker(std::int32_t face, std::int32_t wildRank);

    explicit DealScoring(std::int32_t wildRank) : wildRank_(wildRank) {}
    std::int32_t wildRank() const { return wildRank_; }

    Judgement judge(const std::vector<Group>& groups) const;
    // The hand's cards grouped as the ids say, or nothing when the ids are not exactly the hand.
    static std::optional<std::vector<Group>> groupsOf(const std::vector<std::vector<std::int32_t>>& ids,
                                                      const std::vector<DealDeck::Card>& hand);
    // The fewest-points grouping; cards in no meld stand alone.
    std::vector<Group> best(const std::vector<DealDeck::Card>& hand) const;

private:
    std::int32_t wildRank_;
};

}  // namespace roomserver
