#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The mode chooser: cash games, practice, tournaments (not offered yet) or a private table.
class GameScript : public engine::Component {
public:
    // Wired by the layout: the kind chooser and the private-table panel it leads to.
    engine::Node* RummyTypePanel = nullptr;
    engine::Node* PrivatePanel = nullptr;

    void Start() override;

    void playCashGame();
    void playPracticeGame();
    void playTournamentGame();
    void privateGame();

private:
    void showKinds();
};
