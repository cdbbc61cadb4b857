/*
 * Fills a card from JSON, reading each field through its text form.
 */
#include "link/CardSet.h"

#include "link/MessageFields.h"

CardSet CardSet::fromJson(const nlohmann::json& cardObject) {
    CardSet card;
    // Zeroed first because the defaults are -1: an object without "SUIT" keeps its rank and index
    // but returns suit and ID 0.
    card.rank = card.index = card.suit = card.ID = 0;
    card.joker = false;
    std::int32_t* numbers[] = {&card.rank, &card.index, &card.suit, &card.ID};
    const char* keys[] = {"RANK", "CARD_INDEX", "SUIT", "INDEX"};
    for (int i = 0; i < 4; ++i) {
        const auto value = MessageFields::parseInt32(MessageFields::text(cardObject, keys[i]));
        if (!value) return card;
        *numbers[i] = *value;
    }
    if (const auto joker = MessageFields::parseFlag(MessageFields::text(cardObject, "JOKER"))) card.joker = *joker;
    return card;
}
