#pragma once
#include <vector>

#include "table/BasePlayer.h"

namespace Pellora {

class Card;
class CardHolderScript;

// The device's own seat: the user's name and balance, and the player's card actions (draw from the
// closed or open deck, discard, drop, finish). Its cards are the hand on the table screen, found by
// name ("Hand/CardHolder") next to the seat.
class Player : public BasePlayer {
public:
    static constexpr int kFullHand = 14;
    static constexpr int kDealtHand = 13;
    static constexpr double kFlipGapSeconds = 0.1;
    static constexpr double kSortAfterFlipSeconds = 1.0;
    static constexpr double kDiscardFlightSeconds = 0.5;
    static constexpr double kDiscardShowSeconds = 0.5;
    static constexpr double kDiscardSendSeconds = 1.0;

    // Widgets; the table screen's layout sets the ones it owns (Discard, Show, Sort), the rest are
    // found next to the seat when left unset (the hand, the decks).
    CardHolderScript* cards = nullptr;
    engine::Node* cardPack = nullptr;
    engine::Node* openDeck = nullptr;
    engine::Node* Discard = nullptr;
    engine::Node* Show = nullptr;
    engine::Node* DropPanel = nullptr;
    engine::Node* Sort = nullptr;
    engine::Node* Mycard = nullptr;
    engine::Node* AutoDropBtn = nullptr;
    engine::Node* PackIcon = nullptr;
    int timerLimit = 0;
    int timerAttempt = 0;

    // The local player's turn is running (set by TurnPlayer and the table screen's "TIME").
    static inline bool isTurnOn = false;

    void RemoveTossCard() override;
    void tossCard(const CardSet& card) override;
    void pack_player() override;
    bool DistributeCard(const nlohmann::json& cards) override;
    void TurnPlayer() override;
    void addCard(const CardSet& card) override;
    void addDealCard(const CardSet& card) override;
    void UpdatePlayer(const nlohmann::json& data) override;
    void ResetPlayer() override;
    // The server's word on the local discard: the open deck shows it even when the server made it (a
    // turn that ran out after the draw), which no flight from the hand put there.
    void ShowCard(const CardSet& card) override;
    void DiscardExtraCard(const std::string& extraCard, const std::string& cardPosition) override;

    // Controls.
    void CloseDeckAction();
    void OpenDeckAction();
    void DiscardCard();
    void DropGame();
    void FinishGame();

    // The hand's cards that are shown (in the row or lifted by a drag), in pool order.
    std::vector<Card*> heldCards() const;
    int handCount() const;
    CardHolderScript* holder() const;

    void Start() override;
    void OnEnable() override;
    void OnApplicationFocus(bool focused) override;

protected:
    bool isLocal() const override { return true; }
    void applyBalance() override;
    void onUpdateCoin() override;

private:
    void hideHand();
    bool holds(std::int32_t cardId) const;
    engine::Node* closeDeckNode() const;
    engine::Node* openDeckNode() const;
    void flipDealtCards();
    void landDiscard(Card& card);
    // Puts a card that left the row (discarded, dropped on a deck) back in the hand's pool, hidden.
    void returnToPool(Card& card);

    bool discarding_ = false;
    // This deal's cards have come; cleared by the next deal's start and whenever the hand is emptied.
    bool dealt_ = false;
};

}  // namespace Pellora
