#pragma once
#include "table/BasePlayer.h"

namespace Pellora {

class DisCardedCardHistory;

// An opponent's seat: the empty chair while nobody sits there, otherwise the player's avatar, name
// and money or score line. Cards the opponent draws and discards fly between the decks and the seat's
// Card point; its toss card stands at the seat.
class Opponent : public BasePlayer {
public:
    static constexpr std::size_t kShownNameLength = 6;
    static constexpr double kFlightSeconds = 1.0;

    engine::Node* chair = nullptr;
    engine::Node* Card = nullptr;
    engine::Node* selectedCard = nullptr;
    engine::Node* UserData = nullptr;
    // The drop mark over the avatar.
    engine::Node* PackIcon = nullptr;
    int totalOpponent = 0;
    // The panel of this player's discards; found next to the seats when left unset.
    DisCardedCardHistory* DisCardedHistory = nullptr;

    void updateName(const std::string& value);
    void updateCoin(const std::string& /*value*/) {}
    void clear();

    void updateStatus() override;
    void pack_player() override;
    void tossCard(const CardSet& card) override;
    void RemoveTossCard() override;
    bool DistributeCard(const nlohmann::json& cards) override;
    void addCard(const CardSet& card) override;
    void ShowCard(const CardSet& card) override;
    void TurnPlayer() override { StartTimer(); }
    void ResetPlayer() override;

    void ShowDistribution();

private:
    DisCardedCardHistory* history() const;
    // A copy of a deck's picture showing `picture`, flown from one world point to another in 1 s and
    // removed on arrival.
    engine::Node* fly(engine::Node& deck, const std::string& picture, engine::Node& from, engine::Node& to);
    void hideTossCard();
};

}  // namespace Pellora
