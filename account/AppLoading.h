#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The animated "Loading." label: while shown it steps through three texts every half second. One per
// screen; a second one on the same screen removes itself.
class AppLoading : public engine::Component {
public:
    std::vector<std::string> text;
    int counter = 0;
    bool working = false;
    engine::Node* Fec = nullptr;
    engine::Node* Panel = nullptr;

    static constexpr double kStepSeconds = 0.5;

    void Show();
    void Hide();

    void Awake() override;
    void OnDisable() override;

private:
    void showCurrent();
    void next();
};
