#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The referral share panel: shows the player's own referral code, shares an invitation that carries it
// through the device's share service, and opens the refer-and-earn page.
class ShareScript : public engine::Component {
public:
    engine::Node* referalCode = nullptr;

    void OnEnable() override;

    void shareCode();
    void shareRules();
    void closeAction();

    // The invitation for the signed-in player, ending with the app's download link.
    std::string invitation() const;
};
