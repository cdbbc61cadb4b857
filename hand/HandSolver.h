#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace Pellora {

// The best arrangement of a hand: the grouping of its cards that leaves the fewest points, counted the
// way the hand counts them (HandPoints, capped at 80). Cards are face codes (FaceCode); every card of
// the wild rank and every printed joker is a joker. Plain values only, so the room server's game, its
// bots, the table bot and the app (as a hint) share it.
class HandSolver {
public:
    struct Arrangement {
        // Positions into the input, one vector per meld, each in the order it reads as a meld.
        std::vector<std::vector<std::int32_t>> groups;
        // Positions of the cards in no meld.
        std::vector<std::int32_t> ungrouped;
        std::int32_t points = 0;
        // All cards in melds with at least two sequences, one of them pure.
        bool declarable = false;
        // The verdict type (CardSuit::PURE, IMPURE or SET) of each entry of `groups`, as GameRules judges it.
        std::vector<std::int32_t> kinds;
    };

    // 13 or 14 face codes; wildRank 1..13. With 14 cards a declaration comes first: when 13 of them can be
    // declared, the arrangement is that one with the 14th card left (the lightest such card), even where
    // a grouping that cannot be declared would count fewer points. Throws std::invalid_argument for more
    // than 14 cards or a face code outside 1..53.
    static Arrangement best(std::span<const std::int32_t> faceCodes, std::int32_t wildRank);
    // For 14 cards: the position of the card whose discard leaves the best 13-card arrangement.
    static std::int32_t bestDiscard(std::span<const std::int32_t> faceCodes, std::int32_t wildRank);
};

}  // namespace Pellora
