#pragma once
#include <cstdint>
#include <span>

namespace Pellora {

// The practice bots' play, on top of HandSolver: which deck to draw from, what to discard, when to
// declare and when to drop. Face codes as in FaceCode; wildRank 1..13.
class BotStrategy {
public:
    // A first hand with no joker and no two cards of a suit in consecutive ranks is dropped from this
    // many points on; anything to build on keeps it.
    static constexpr std::int32_t kDropPoints = 60;

    // Whether taking the open deck's top card into this 13-card hand helps (a joker never may be taken).
    static bool takeOpenCard(std::span<const std::int32_t> hand13, std::int32_t openFace, std::int32_t wildRank);
    // Position in the 14-card hand of the card to discard.
    static std::int32_t chooseDiscard(std::span<const std::int32_t> hand14, std::int32_t wildRank);
    // Position of the card to finish with when the other 13 make a valid declaration, else -1.
    static std::int32_t declareWith(std::span<const std::int32_t> hand14, std::int32_t wildRank);
    // After a draw, both decisions from one search of the 14 cards: the card to let go of (the same card
    // is best to discard and to finish a declaration with) and whether the other 13 declare. Equals
    // chooseDiscard and declareWith >= 0, at the cost of one of them.
    struct Play {
        std::int32_t position = -1;
        bool declare = false;
    };
    static Play playAfterDraw(std::span<const std::int32_t> hand14, std::int32_t wildRank);
    // Whether a freshly dealt 13-card hand is hopeless enough to drop before the first draw.
    static bool dropFirstHand(std::span<const std::int32_t> hand13, std::int32_t wildRank);
};

}  // namespace Pellora
