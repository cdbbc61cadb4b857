/*
 * Turns a player's hand into groups and the groups into points. The groups come either from
 * groupsOf(), which matches the card ids a player sent against the hand, or from best(), which
 * asks the solver; both give the form that judge() takes. judge() has the shared rules rate each
 * group, then decides from those verdicts whether the whole hand can be declared. The wild rank
 * given at construction steers both judging and solving, so it must belong to the same deal as the
 * hand.
 */
#include "server/room/DealScoring.h"

#include "hand/Card.h"
#include "hand/GameRules.h"
#include "hand/HandPoints.h"
#include "hand/HandSolver.h"
#include "link/FaceCode.h"

#include <algorithm>
#include <deque>

namespace roomserver {

std::int32_t DealScoring::wildRankOf(std::int32_t cutFace) {
    const std::int32_t rank = FaceCode::rankOf(cutFace);
    return rank == 0 ? 1 : rank;
}

bool DealScoring::isJoker(std::int32_t face, std::int32_t wildRank) {
    return face == FaceCode::kPrintedJoker || FaceCode::rankOf(face) == wildRank;
}

DealScoring::Judgement DealScoring::judge(const std::vector<Group>& groups) const {
    Judgement judgement;
    std::vector<Pellora::CardSuit> verdicts;
    std::size_t cards = 0;
    int sequences = 0;
    bool pure = false;
    bool allValid = true;
    for (const Group& group : groups) {
        // The rules read cards through pointers and change ranks while they judge: plain cards of our own.
        std::deque<Pellora::Card> plain;
        // These point into the deque, which leaves its elements in place as it grows at the end; a
        // vector could move the cards and leave the pointers dangling.
        std::vector<Pellora::Card*> pointers;
        for (const auto& card : group) {
            plain.emplace_back(FaceCode::rankOf(card.face), FaceCode::suitOf(card.face), isJoker(card.face, wildRank_));
            plain.back().Index = card.face;
            plain.back().CardID = card.id;
            pointers.push_back(&plain.back());
        }
        const Pellora::CardSuit verdict = Pellora::GameRules::GroupValidation(pointers);
        verdicts.push_back(verdict);
        judgement.verdicts.push_back(verdict.type);
        cards += group.size();
        allValid = allValid && verdict.valid;
        if (verdict.sequence) ++sequences;
        if (verdict.type == Pellora::CardSuit::PURE) pure = true;
    }
    // A pure sequence may also be one of the two: groups of 4, 3, 3 and 3 cards, all valid, with
    // one pure and one impure sequence, pass. The same groups with only one sequence fail and are
    // counted for points.
    judgement.declarable = allValid && cards == 13 && sequences >= 2 && pure;
    judgement.points = judgement.declarable ? 0 : Pellora::HandPoints::total(verdicts);
    return judgement;
}

std::optional<std::vector<DealScoring::Group>> DealScoring::groupsOf(const std::vector<std::vector<std::int32_t>>& ids,
                                                                     const std::vector<DealDeck::Card>& hand) {
    std::vector<Group> groups;
    std::vector<bool> used(hand.size(), false);
    std::size_t count = 0;
    for (const auto& idGroup : ids) {
        Group group;
        for (std::int32_t id : idGroup) {
            auto it = std::find_if(hand.begin(), hand.end(), [&](const auto& c) { return c.id == id; });
            if (it == hand.end()) return std::nullopt;
            const auto at = static_cast<std::size_t>(it - hand.begin());
            // An id sent twice would otherwise count one card two times and could hide a missing
            // one.
            if (used[at]) return std::nullopt;
            used[at] = true;
            group.push_back(*it);
            ++count;
        }
        if (!group.empty()) groups.push_back(std::move(group));
    }
    // Each counted id has claimed a different card, so equal counts mean the whole hand is
    // covered: 12 ids for 13 cards give nothing.
    if (count != hand.size()) return std::nullopt;
    return groups;
}

std::vector<DealScoring::Group> DealScoring::best(const std::vector<DealDeck::Card>& hand) const {
    std::vector<std::int32_t> faces;
    for (const auto& card : hand) faces.push_back(card.face);
    const auto arrangement = Pellora::HandSolver::best(faces, wildRank_);
    std::vector<Group> groups;
    std::vector<bool> placed(hand.size(), false);
    auto take = [&](std::int32_t position) -> bool {
        // The range is tested before the position is used as an index, and a position already
        // taken is refused, so no card lands in two groups.
        if (position < 0 || static_cast<std::size_t>(position) >= hand.size() || placed[position]) return false;
        placed[position] = true;
        return true;
    };
    for (const auto& meld : arrangement.groups) {
        Group group;
        for (std::int32_t position : meld)
            if (take(position)) group.push_back(hand[position]);
        if (!group.empty()) groups.push_back(std::move(group));
    }
    // Whatever the solver left out (or named twice) stands alone, so every card is counted once.
    for (std::size_t i = 0; i < hand.size(); ++i)
        if (!placed[i]) groups.push_back({hand[i]});
    return groups;
}

}  // namespace roomserver
