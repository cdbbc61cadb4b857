#include "hand/BotStrategy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "hand/HandSolver.h"
#include "link/FaceCode.h"

namespace Pellora {

namespace {

bool isJoker(std::int32_t face, std::int32_t wildRank) {
    return face == FaceCode::kPrintedJoker || FaceCode::rankOf(face) == wildRank;
}

// Declarable first, then fewer points.
bool better(const HandSolver::Arrangement& a, const HandSolver::Arrangement& b) {
    if (a.declarable != b.declarable) return a.declarable;
    return a.points < b.points;
}

std::vector<std::int32_t> without(std::span<const std::int32_t> hand, std::int32_t position) {
    std::vector<std::int32_t> rest;
    rest.reserve(hand.size());
    for (std::size_t i = 0; i < hand.size(); ++i)
        if (static_cast<std::int32_t>(i) != position) rest.push_back(hand[i]);
    return rest;
}

// Two cards of one suit in consecutive ranks (king and ace too): a pure sequence short of one card.
bool hasNearSequence(std::span<const std::int32_t> hand, std::int32_t wildRank) {
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (isJoker(hand[i], wildRank)) continue;
        for (std::size_t j = i + 1; j < hand.size(); ++j) {
            if (isJoker(hand[j], wildRank) || FaceCode::suitOf(hand[i]) != FaceCode::suitOf(hand[j])) continue;
            const int d = std::abs(FaceCode::rankOf(hand[i]) - FaceCode::rankOf(hand[j]));
            if (d == 1 || d == 12) return true;
        }
    }
    return false;
}

}  // namespace

bool BotStrategy::takeOpenCard(std::span<const std::int32_t> hand13, std::int32_t openFace, std::int32_t wildRank) {
    if (isJoker(openFace, wildRank)) return false;
    std::vector<std::int32_t> hand14(hand13.begin(), hand13.end());
    hand14.push_back(openFace);
    const std::int32_t discard = HandSolver::bestDiscard(hand14, wildRank);
    if (discard == static_cast<std::int32_t>(hand13.size())) return false;  // it would go straight back
    const HandSolver::Arrangement kept = HandSolver::best(hand13, wildRank);
    const HandSolver::Arrangement taken = HandSolver::best(without(hand14, discard), wildRank);
    return better(taken, kept);
}

std::int32_t BotStrategy::chooseDiscard(std::span<const std::int32_t> hand14, std::int32_t wildRank) {
    return HandSolver::bestDiscard(hand14, wildRank);
}

std::int32_t BotStrategy::declareWith(std::span<const std::int32_t> hand14, std::int32_t wildRank) {
    if (hand14.size() != 14) return -1;
    const std::int32_t finishing = HandSolver::bestDiscard(hand14, wildRank);
    return HandSolver::best(without(hand14, finishing), wildRank).declarable ? finishing : -1;
}

BotStrategy::Play BotStrategy::playAfterDraw(std::span<const std::int32_t> hand14, std::int32_t wildRank) {
    Play play;
    play.position = HandSolver::bestDiscard(hand14, wildRank);
    play.declare = hand14.size() == 14 && play.position >= 0 &&
                   HandSolver::best(without(hand14, play.position), wildRank).declarable;
    return play;
}

// A first hand is dropped only when it holds nothing to build on: no joker, no two cards of a suit in
// consecutive ranks (so no pure sequence and none one card away) and at least 60 points. About one
// dealt hand in a hundred (two decks, a random wild rank) is that bad.
bool BotStrategy::dropFirstHand(std::span<const std::int32_t> hand13, std::int32_t wildRank) {
    if (std::any_of(hand13.begin(), hand13.end(), [wildRank](std::int32_t f) { return isJoker(f, wildRank); }))
        return false;
    if (hasNearSequence(hand13, wildRank)) return false;
    return HandSolver::best(hand13, wildRank).points >= kDropPoints;
}

}  // namespace Pellora
