#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The table's waiting overlay, over the table until its first deal: a turning spinner and the table's
// status line. It hides itself on the first message of a deal (start, toss, cards, turn) or on the table's
// state for a returning player. A private table never shows it: its owner has the table number to share.
// Closing it leaves the table.
class LoadingScreen : public engine::Component {
public:
    static constexpr double kSpinSeconds = 0.01;
    static constexpr float kSpinDegrees = 2;
    static constexpr const char* kSpinCall = "Spin";

    engine::Node* Loader = nullptr;
    engine::Node* message = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void Close();

private:
    void spin();
};

}  // namespace Pellora
