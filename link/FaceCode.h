#pragma once
#include <cstdint>
#include <string>

// The face-code layout shared by the room server's dealer and the app's picture set. A face code names
// the picture "cards/<code>": diamonds 1..13, hearts 14..26, clubs 27..39, spades 40..52 (ace to king
// within each suit), the printed joker 53, the card back -1.
class FaceCode {
public:
    static constexpr std::int32_t kBack = -1;
    static constexpr std::int32_t kPrintedJoker = 53;
    static constexpr std::int32_t kFirst = 1;
    static constexpr std::int32_t kLast = 53;

    // rank 1..13 with suit 1..4 (diamond, heart, club, spade); rank 0 is the printed joker.
    static constexpr std::int32_t of(std::int32_t rank, std::int32_t suit) {
        if (rank == 0) return kPrintedJoker;
        return (suit - 1) * 13 + rank;
    }
    static constexpr std::int32_t rankOf(std::int32_t code) { return code == kPrintedJoker ? 0 : (code - 1) % 13 + 1; }
    static constexpr std::int32_t suitOf(std::int32_t code) { return code == kPrintedJoker ? 0 : (code - 1) / 13 + 1; }
    static std::string pictureName(std::int32_t code) { return "cards/" + std::to_string(code); }
};
