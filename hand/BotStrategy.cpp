#include "hand/BotStrategy.h"

#include "hand/HandSolver.h"

namespace Pellora {

// The plainest play, until the strategy is written: never the open deck, discard the heaviest card.
bool BotStrategy::takeOpenCard(std::span<const std::int32_t>, std::int32_t, std::int32_t) { return false; }

std::int32_t BotStrategy::chooseDiscard(std::span<const std::int32_t> hand14, std::int32_t wildRank) {
    return HandSolver::bestDiscard(hand14, wildRank);
}

std::int32_t BotStrategy::declareWith(std::span<const std::int32_t>, std::int32_t) { return -1; }

bool BotStrategy::dropFirstHand(std::span<const std::int32_t>, std::int32_t) { return false; }

}  // namespace Pellora
