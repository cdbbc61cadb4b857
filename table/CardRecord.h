#pragma once
#include <nlohmann/json.hpp>
#include <optional>

#include "link/CardSet.h"

namespace Pellora {

// Strict reading of a card object for the table's widgets. CardSet::fromJson fills what it could read and
// leaves zeros behind, which would paint "cards/0" or put a card with id 0 in the hand; the table only acts
// on a card it could read whole, and otherwise keeps what it shows.
class CardRecord {
public:
    // All of "RANK", "CARD_INDEX", "SUIT" and "INDEX" as integers, with a face code the picture set has;
    // "JOKER" is optional and false when missing or not a flag.
    static std::optional<CardSet> read(const nlohmann::json& cardObject);
    // Only the face for a picture: "CARD_INDEX" (or another key) as a face code of the picture set, -1
    // (the back or an empty deck) included.
    static std::optional<CardSet> face(const nlohmann::json& message, const char* key = "CARD_INDEX");
    static bool isPictureCode(std::int32_t code);
};

}  // namespace Pellora
