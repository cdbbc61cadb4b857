#pragma once
#include <cstdint>

namespace Pellora {

// The verdict on one group of the hand: what kind of meld it is, whether it is valid and what it counts.
class CardSuit {
public:
    static constexpr std::int32_t INVALID = 1;
    static constexpr std::int32_t IMPURE = 2;
    static constexpr std::int32_t PURE = 3;
    static constexpr std::int32_t SET = 4;

    std::int32_t type = INVALID;
    bool sequence = false;
    std::int32_t point = 0;
    bool valid = false;

    bool isSequence() const { return sequence; }
    void setSequence(bool value) { sequence = value; }
    std::int32_t getPoint() const { return point; }
    void setPoint(std::int32_t value) { point = value; }
    bool isValid() const { return valid; }
    void setValid(bool value) { valid = value; }
    std::int32_t getType() const { return type; }
    void setType(std::int32_t value) { type = value; }
};

}  // namespace Pellora
