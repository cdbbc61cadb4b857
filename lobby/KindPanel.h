#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class GameManager;
class StakeOffers;

namespace engine {
class Node;
}

// What the three kind panels (Points, Pool, Deals) share: the titles, the price bar with its sliding
// marker, the low-balance notice and the play button. A panel runs its first-show steps once per visit
// of the lobby and its every-show steps each time it is shown; in practice the stake is fixed and shown
// in chips.
class KindPanel : public engine::Component {
public:
    static constexpr const char* RupeeImage = "coin";
    static constexpr const char* CoinImage = "chips";
    static constexpr const char* kTableScreen = "GameScene";
    static constexpr double kRollerSeconds = 1.0;
    // A Points table asks for this many points' worth of balance: the most a deal can cost.
    static constexpr int kPointsCover = 86;

    // Wired by the layout.
    engine::Node* rupeeSymbol = nullptr;
    engine::Node* gameType = nullptr;
    engine::Node* rummyType = nullptr;
    engine::Node* Pricebar = nullptr;
    engine::Node* roller = nullptr;
    engine::Node* lowbal = nullptr;
    // The mode and kind choosers that the back arrows return to.
    engine::Node* GameTypePanel = nullptr;
    engine::Node* RummyTypePanel = nullptr;
    // The web API's offers, and the line that says when the panel shows the usual stakes instead.
    StakeOffers* offers = nullptr;
    engine::Node* notice = nullptr;

    int rollerCount = 1;
    std::vector<float> values;

    void OnEnable() override;
    void Start() override;

    // Buttons.
    void PlayNow();
    void ok();
    virtual void AddPointAction() = 0;
    virtual void SubstractPointAction() = 0;
    void moveToGameType(engine::Node* panel);
    void moveToRummyType(engine::Node* panel);

    // Whether a balance covers a table: Points asks 86 times the point value, Pool and Deals the entry;
    // practice is free. Compared in paise, so 86 x 0.1 is exactly 8.60.
    static bool canAfford(int gameType, int varient, float price, float balance);

protected:
    // The value text beside the price bar (ShowPointValue, ShowPoolValue, ShowDealValue).
    virtual engine::Node* valueText() const = 0;
    virtual void firstShow() = 0;
    virtual void everyShow() = 0;
    // The offers changed while shown: the stake list is made again.
    virtual void refreshStakes() = 0;

    // The stakes a cash table of that kind offers now; the usual ones while no offer is known.
    std::vector<float> offeredStakes(const std::vector<float>& usual, int varient, int varientType, int seats);

    void setTexts();
    // Slides the marker to the target, shows the price and makes it the session's stake.
    void MoveRoller(engine::Node* target, const std::string& priceText);
    // Hides the price bar and shows the fixed practice stake.
    void showPracticeStake(float chips);
    static bool practice();
    static GameManager* session();

private:
    bool started_ = false;
};
