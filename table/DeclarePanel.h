#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The declaration countdown: while shown it sends the hand's arrangement once a second until the time
// is up, and it closes itself when the next deal or turn begins.
class DeclarePanel : public engine::Component {
public:
    engine::Node* Title = nullptr;
    engine::Node* timeText = nullptr;
    std::int32_t value = 0;

    // Sets the seconds and the title; a panel already counting starts again from the new value.
    void setCountdown(std::int32_t seconds, const std::string& title);
    void timeUpdate();
    bool counting() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void startCountdown();
};

}  // namespace Pellora
