#pragma once
#include <cstdint>
#include <span>

#include "hand/CardSuit.h"

namespace Pellora {

// The hand's running point total from the verdicts of its groups, as the hand holder shows it every
// second and the rules tool prints it. Which groups count depends on the sequences the hand holds.
class HandPoints {
public:
    static constexpr std::int32_t kCap = 80;

    // Without a pure sequence every group counts; with a pure sequence as the only sequence every group
    // that is not pure counts; with a pure sequence and a second sequence only invalid groups count.
    static std::int32_t total(std::span<const CardSuit> verdicts);
};

}  // namespace Pellora
