/*
 * Sums group points in two passes, because which groups count depends on sequences anywhere in the
 * hand.
 */
#include "hand/HandPoints.h"

#include <algorithm>

namespace Pellora {

std::int32_t HandPoints::total(std::span<const CardSuit> verdicts) {
    int sequences = 0;
    bool pure = false;
    for (const CardSuit& verdict : verdicts) {
        if (verdict.isValid() && verdict.isSequence()) ++sequences;
        if (verdict.getType() == CardSuit::PURE) pure = true;
    }
    std::int64_t sum = 0;
    for (const CardSuit& verdict : verdicts) {
        // With one sequence, pure 15, set 12 and invalid 9 give 21.
        const bool counts = !pure           ? true
                            : sequences < 2 ? verdict.getType() != CardSuit::PURE
                                            : verdict.getType() == CardSuit::INVALID;
        if (counts) sum += verdict.getPoint();
    }
    // The cap applies before narrowing, so a large sum cannot wrap.
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, kCap));
}

}  // namespace Pellora
