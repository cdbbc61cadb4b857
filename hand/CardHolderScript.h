#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "link/CardSet.h"

namespace engine {
class Node;
}

namespace Pellora {

class Card;
class CardGroupManager;

// The local player's hand: one row of slots, cards and separators ("spaces"), where a group is a run
// of cards between separators. Hidden slots stay in the row as spare widgets. The holder takes dealt
// and drawn cards, sorts by suit, groups the selected cards, keeps the group strips in step with the
// row, counts the hand's points every second and sends the arrangement to the room server.
class CardHolderScript : public engine::Component {
public:
    static constexpr int kCards = 14;
    static constexpr int kSpaceSlots = 7;
    static constexpr int kSpaces = 6;
    static constexpr double kPointSeconds = 1.0;
    static constexpr double kMaxGroupSeconds = 2.0;

    using Builder = std::function<void(engine::Node&)>;

    // Widget pools, created under the holder when it first starts; the seventh space slot stays empty.
    std::array<Card*, kCards> CardArray{};
    std::array<engine::Node*, kSpaceSlots> SpaceArray{};
    Card* lastCard = nullptr;
    CardGroupManager* _cardManager = nullptr;
    engine::Node* maxGroup = nullptr;
    // Builders of one card widget and one separator widget, set by the layout.
    Builder cardSample;
    Builder spaceSample;

    // True once the hand is sorted or found grouped; group labels show only then.
    static inline bool Sort = false;
    static inline engine::Event<std::int32_t> onUpdateGamePoint;

    void AddCardFinish(const CardSet& cardNumber, bool distribution);
    void removeLastCard();
    void onArrangeGroup();
    std::vector<Card*> sortedGroup(std::vector<Card*> cards) const;
    bool addSpaceAtPosition(int position);
    void addSpace();
    void onSortCard();
    void onRemoveAllCard();
    void onSendGroupData();
    void CalculatePoint();
    void ResetCardValue();
    void ManagerGroup();
    void onArrangeCard() {}

    // The shown slots of the row, left to right.
    std::vector<engine::Node*> shownSlots() const;
    int shownCardCount() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void createPools();
    // Shows the first free separator widget and returns it; nullptr when all are in use.
    engine::Node* takeFreeSpace();
    // The card a shown slot stands for: a card of the row, or the card being dragged for its placeholder.
    Card* cardFor(engine::Node& slot) const;
    bool isSpace(const engine::Node& slot) const;
    std::vector<Card*> shownCards() const;
    void placeBefore(engine::Node& slot, const engine::Node& target);
    void markNotLeavable() const;
    void clearSelections();

    bool poolsCreated_ = false;
    bool groupRebuildQueued_ = false;
};

}  // namespace Pellora
