#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The bank details form: account holder, account number twice and IFSC code, saved with SAVE_BANK.
//
// It shows the saved details when it opens and again once its own save has refreshed the user record;
// other refreshes (the lobby refreshes whenever the app comes back to the front) leave what the player
// is typing alone. While the bank account is verified the form shows the saved details and cannot be
// edited.
class BankUpdate : public engine::Component {
public:
    static constexpr const char* kNoHolder = "Please enter account holder name.";
    static constexpr const char* kNoNumber = "Please enter your account number.";
    static constexpr const char* kNoConfirmation = "Please re-enter your account number.";
    static constexpr const char* kNumbersDiffer = "Your account number does not match.";
    static constexpr const char* kNoIfsc = "Please enter your bank's IFSC code.";

    engine::Node* AccountHolderName = nullptr;
    engine::Node* AcouontNumber = nullptr;
    engine::Node* ConfAcouontNumber = nullptr;
    engine::Node* IFSC = nullptr;
    engine::Node* SaveButton = nullptr;
    // Says why the form cannot be edited; shown while the account is verified.
    engine::Node* LockedNote = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    void SaveBank();
    // Checks the form in order and shows the first problem; true when it may be sent.
    bool validation();
    void Close();

private:
    void fill();
    void applyLock();
    void refreshed();

    WebRequests requests_;
    // Set by a successful save: the refresh it asked for fills the form with what was saved.
    bool fillAfterRefresh_ = false;
};

}  // namespace Pellora
