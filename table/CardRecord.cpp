/*
 * Turns JSON from room messages into cards, returning either a whole card or nothing. Both readers
 * take each number through MessageFields and pass the face code through the same range check, so a
 * code without a picture never leaves here. A caller that gets an empty optional can leave its
 * widgets as they are.
 */
#include "table/CardRecord.h"

#include "link/FaceCode.h"
#include "link/MessageFields.h"

namespace Pellora {

bool CardRecord::isPictureCode(std::int32_t code) {
    return code == FaceCode::kBack || (code >= FaceCode::kFirst && code <= FaceCode::kLast);
}

std::optional<CardSet> CardRecord::read(const nlohmann::json& cardObject) {
    CardSet card;
    // The two arrays run in parallel, so their order must match: "CARD_INDEX" is the face code,
    // while "INDEX" goes to ID.
    std::int32_t* numbers[] = {&card.rank, &card.index, &card.suit, &card.ID};
    const char* keys[] = {"RANK", "CARD_INDEX", "SUIT", "INDEX"};
    for (int i = 0; i < 4; ++i) {
        const auto value = MessageFields::parseInt32(MessageFields::text(cardObject, keys[i]));
        if (!value) return std::nullopt;
        *numbers[i] = *value;
    }
    if (!isPictureCode(card.index)) return std::nullopt;
    card.joker = MessageFields::parseFlag(MessageFields::text(cardObject, "JOKER")).value_or(false);
    return card;
}

std::optional<CardSet> CardRecord::face(const nlohmann::json& message, const char* key) {
    const auto code = MessageFields::parseInt32(MessageFields::text(message, key));
    if (!code || !isPictureCode(*code)) return std::nullopt;
    CardSet card(*code);
    card.joker = MessageFields::parseFlag(MessageFields::text(message, "JOKER")).value_or(false);
    // A readable "RANK" overrides the rank the card has from its face code; a missing one is no
    // failure here, unlike in read.
    if (const auto rank = MessageFields::parseInt32(MessageFields::text(message, "RANK"))) card.rank = *rank;
    return card;
}

}  // namespace Pellora
