#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/PointerHandlers.h"
#include "link/CardSet.h"

namespace engine {
class Node;
}

namespace Pellora {

// One card of the player's hand. The data side (face code, suit, id, rank, joker flag) is what the
// rules read; the widget side (selection by tap, the flip of a dealt card, the group colour strip)
// needs a node. A Card without a node is a plain value for the rules, the rules tool and benchmarks.
class Card : public engine::Component, public engine::IPointerDownHandler {
public:
    static constexpr std::int32_t DIAMOND = 1;
    static constexpr std::int32_t HEART = 2;
    static constexpr std::int32_t CLUB = 3;
    static constexpr std::int32_t SPADE = 4;
    static constexpr std::int32_t DIAMOND_INITIAL = 1;
    static constexpr std::int32_t HEART_INITIAL = 13;
    static constexpr std::int32_t CLUB_INITIAL = 26;
    static constexpr std::int32_t SPADE_INITIAL = 39;
    static constexpr std::int32_t kUnassigned = -2;
    static constexpr float kFlipSeconds = 0.2f;

    std::int32_t Index = -1;
    std::int32_t family = 0;
    std::int32_t CardID = -1;
    std::int32_t Number = kUnassigned;
    bool Joker = false;
    bool isSelected = false;
    // Counts every selection since the application started, so the latest selection has the largest id.
    static inline std::int32_t selectCardCounter = 0;
    std::int32_t cardSelectionID = 0;
    engine::Node* JokerIcon = nullptr;
    std::string turnID;
    bool Discarded = false;
    engine::Node* Strip = nullptr;

    Card() = default;
    // A plain card for the rules: rank, suit and joker flag.
    Card(std::int32_t rank, std::int32_t suit, bool joker = false);

    bool isJoker() const { return Joker; }
    void setJoker(bool value) { Joker = value; }
    std::int32_t getCardSuit() const { return family; }
    void setCardSuit(std::int32_t value) { family = value; }
    std::int32_t getCardRank() const { return Number; }
    void setCardRank(std::int32_t value) { Number = value; }
    std::int32_t getCardIndex() const { return Index; }
    void setCardIndex(std::int32_t value) { Index = value; }

    void assignCard(std::int32_t value, std::int32_t cardId, std::int32_t rank, std::int32_t suit, bool joker);
    // A card taken during play: face shown at once, stamped with the current turn.
    void setCardValue(const CardSet& record);
    // A card being dealt: back shown until the flip reveals the face.
    void initCard(const CardSet& record);

    // Selection and widgets.
    void OnPointerDown(const engine::PointerEvent& event) override;
    void resetCard();
    void HideStrip();
    void aniamtionStart();
    void EndRotation();
    void AnimationDone();
    void showFace();

    void OnEnable() override;

private:
    void showPicture(const std::string& sprite);
};

}  // namespace Pellora
