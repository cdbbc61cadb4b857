#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The lobby's top bar: the player's name and balances, and the gates that run after every refresh of
// the user record (forced update, inactive account). Once the record is fresh and the account active
// it starts the room-server connection. It refreshes the record each time it is shown and whenever the
// application regains focus.
class RummyLobyTopPanel : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* Name = nullptr;
    engine::Node* Coin = nullptr;
    engine::Node* Free_coin = nullptr;
    engine::Node* UpdatePopUp = nullptr;
    engine::Node* InactivePop = nullptr;
    engine::Node* RedeemPanel = nullptr;
    engine::Node* rummyTypePanel = nullptr;
    engine::Node* gameTypePanel = nullptr;
    engine::Node* menuButton = nullptr;

    std::string appURL;
    std::string URL;
    float coin = 0;

    void Start() override;
    void OnEnable() override;
    void OnApplicationFocus(bool focused) override;

    // Buttons.
    void moveToGameType();
    void notVerified();
    void UpdateApp();
    void TaskOnClick();
    void InactiveUserAction();

    // The balances as the bar shows them: the currency format without a zero fraction.
    static std::string cashText(float balance);
    static std::string bonusText(int bonus);

private:
    void askForRefresh();
    void onRefreshDone();
};
