#include "hand/HandSolver.h"

#include <algorithm>

#include "link/FaceCode.h"

namespace Pellora {

namespace {
std::int32_t cardPoints(std::int32_t face, std::int32_t wildRank) {
    const std::int32_t rank = FaceCode::rankOf(face);
    if (rank == 0 || rank == wildRank) return 0;
    return (rank == 1 || rank > 10) ? 10 : rank;
}
}  // namespace

// Leaves every card ungrouped: the simplest arrangement there is, until the search is written.
HandSolver::Arrangement HandSolver::best(std::span<const std::int32_t> faceCodes, std::int32_t wildRank) {
    Arrangement result;
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < faceCodes.size(); ++i) {
        result.ungrouped.push_back(static_cast<std::int32_t>(i));
        sum += cardPoints(faceCodes[i], wildRank);
    }
    result.points = std::min(sum, 80);
    return result;
}

std::int32_t HandSolver::bestDiscard(std::span<const std::int32_t> faceCodes, std::int32_t wildRank) {
    std::int32_t worst = 0;
    for (std::size_t i = 1; i < faceCodes.size(); ++i)
        if (cardPoints(faceCodes[i], wildRank) > cardPoints(faceCodes[worst], wildRank))
            worst = static_cast<std::int32_t>(i);
    return worst;
}

}  // namespace Pellora
