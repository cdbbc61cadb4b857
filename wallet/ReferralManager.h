#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The referral panel: the player's own code and the invitation that carries it, the code of the
// player who referred them (UPDATE_PARENT_CODE; "123" when nobody did), the registration of their own
// code on the payment page, and the refer-and-earn and friend-list pages. Its two switches, own code
// active and referrer registered, follow the user record.
class ReferralManager : public engine::Component {
public:
    static constexpr const char* kNoReferrer =
        "Enter Referral code of your referrer. If no one has referred then enter 123";

    engine::Node* MyUniqueCode = nullptr;
    engine::Node* ReferrName = nullptr;
    engine::Node* ParentReferrCode = nullptr;
    engine::Node* RegisterPanel = nullptr;
    engine::Node* AfterRegisterPanel = nullptr;
    engine::Node* BeforeRegisterParent = nullptr;
    engine::Node* AfterRegisterParent = nullptr;
    engine::Node* InitailPanel = nullptr;
    engine::Node* FriendListPanel = nullptr;

    // Shown: the switches follow the record now and after each refresh; the panel opens at its start.
    void OnEnable() override;
    void OnDisable() override;

    void UpdateUI();
    void SubmitParentReferCode();
    void ReadyForRegisterAction();
    void ShareReferCode();
    void showDetails();
    void ShowFriendList();
    void ShowInitialPanel();
    // The friends list inside the panel.
    void ShowFriendListPanel();
    void CloseAction();

    // The invitation for the signed-in player, ending with the app's download address.
    std::string invitation() const;
    // The payment page that registers the player's own code, with the page token; empty for nobody
    // signed in.
    std::string registrationPage() const;

private:
    WebRequests requests_;
};
