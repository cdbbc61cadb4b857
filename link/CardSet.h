#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

// One card of a server message.
class CardSet {
public:
    std::int32_t rank = -1;   // 1 ace .. 13 king, 0 printed joker, -1 not given
    std::int32_t index = -1;  // face code: picture "cards/<index>", -1 the back
    std::int32_t suit = -1;   // 1 diamond, 2 heart, 3 club, 4 spade
    std::int32_t ID = -1;     // this physical card in the deal
    bool joker = false;       // acts as a joker in this deal

    // Empty: every number -1, not a joker.
    CardSet() = default;
    // A face code alone, where only the picture matters.
    explicit CardSet(std::int32_t faceCode) : index(faceCode) {}

    // From a card object (an array element, or a message with the card keys at its top level). Keys
    // are read in the order "RANK", "CARD_INDEX", "SUIT", "INDEX", "JOKER"; the first missing or
    // unreadable one stops the reading, leaving it and the later fields at 0 (false).
    static CardSet fromJson(const nlohmann::json& cardObject);

    friend bool operator==(const CardSet&, const CardSet&) = default;
};
