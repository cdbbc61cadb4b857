#pragma once
#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The coin panel: the balance and practice chips, and a purchase through the payment page. It keeps its
// own copy of the player (stored name, real name, e-mail, balance) and refreshes it with GET_COIN
// whenever the app regains focus while online.
//
// The payment page trusts only the page token, so the address carries "&token=" and the player's
// ACCESS_TOKEN; it opens only for a signed-in player whose stored name is known and for a positive
// whole amount of rupees.
class UserProfile : public engine::Component {
public:
    static constexpr const char* kBadAmount = "Please enter a whole amount of rupees above 0.";
    static constexpr const char* kNotReady = "Your account is still loading. Please try again in a moment.";

    engine::Node* coinText = nullptr;
    engine::Node* practicCoin = nullptr;
    engine::Node* PopUp = nullptr;
    engine::Node* coin = nullptr;

    void OpenURL();
    void Proceed();
    void getdata();

    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnDisable() override;

private:
    void answered(const WebAnswer& answer);
    void showStored();

    WebRequests requests_;
};
