#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The rummy lobby screen: the resume button of an unfinished table, the lobby's pop-ups and panels,
// the invitation share and the web pages. Entering the lobby always clears the returning state.
class RummyLobyScript : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* SettingPanel = nullptr;
    engine::Node* RedeemPanel = nullptr;
    engine::Node* addCash = nullptr;
    engine::Node* GameTypePop = nullptr;
    engine::Node* LobbyPop = nullptr;
    engine::Node* WinnerPopUp = nullptr;
    engine::Node* ActiveTable = nullptr;
    engine::Node* InternetConnPopUp = nullptr;
    engine::Node* RaferalPanel = nullptr;
    engine::Node* InternetStatusText = nullptr;
    // The quit confirmation that the back key brings up.
    engine::Node* QuitPop = nullptr;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // Buttons.
    void openShareAndRefer();
    void openRedeemPannel();
    void CloseRedeemPannel();
    void ClosePopUpGame();
    void loadUnfinishedSession();
    void addCashPanel();
    void showSettingPanel();
    void shareApp();
    void Instruction();
    void HowToPlay();
    void yes();
    void no();

    // The invitation text for the signed-in player.
    std::string shareMessage() const;

private:
};
