#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The controller of the game-choice panels: the back key or button steps back through the chain (kind
// panel, kind chooser or private panel, mode chooser, then the quit question), the menu button toggles
// the menu, and a low balance reported by the room list shows the low-balance pop-up.
class SelectGameType : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* GameType = nullptr;
    engine::Node* GameTitle = nullptr;
    engine::Node* RummyType = nullptr;
    engine::Node* PointRummy = nullptr;
    engine::Node* PoolRummy = nullptr;
    engine::Node* DealRummy = nullptr;
    engine::Node* Quitpane = nullptr;
    engine::Node* MenuList = nullptr;
    engine::Node* PrivatePanel = nullptr;
    engine::Node* LowBalancePanel = nullptr;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void pressBackButton();
    void HideAll();
    void openMenu();
    void onLowBalance();
    void yes();
    void no();

private:
    bool kindPanelShown() const;
};
