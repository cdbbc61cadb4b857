#pragma once
#include <cstdint>
#include <string>

#include "account/WebRequests.h"
#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The withdrawal form: winnings (the balance less deposits) to the player's verified bank account.
// The device checks come first, in a fixed order, each failure with its own popup; only then REDEEM
// goes out, one at a time. While the bank details are verified the bank fields are locked and carry
// the verified record, so the request always names the verified account.
class RedeemPanel : public engine::Component {
public:
    static constexpr int kMinimumRupees = 100;
    static constexpr float kSpinDegreesPerFrame = 5;
    static constexpr const char* kNotWholeRupees = "Please enter the amount in whole rupees, digits only.";
    static constexpr const char* kNoIfsc = "Please enter the IFSC code of your bank branch.";

    // Wired by the layout.
    engine::Node* totalCoin = nullptr;
    engine::Node* RedeemCoin = nullptr;
    engine::Node* AccountHolderName = nullptr;
    engine::Node* AcouontNumber = nullptr;
    engine::Node* ConfAcouontNumber = nullptr;
    engine::Node* IFSC = nullptr;
    engine::Node* loading = nullptr;
    engine::Node* Note = nullptr;
    // Says whether the bank fields are the verified account (locked) or still to be verified.
    engine::Node* bankState = nullptr;
    // The form's buttons, which rest while a request is out.
    engine::Node* submitButton = nullptr;
    engine::Node* closeButton = nullptr;
    // A bank field's ground while the player may type into it, and while it holds the verified record.
    engine::Color openField;
    engine::Color lockedField;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SubmitAction();
    // The device checks, in order; true when all pass. A failure shows its popup.
    bool validateOnline();
    void Close();

    bool waiting() const { return waiting_; }

private:
    void showBalance();
    void fillBankFields();
    void setWaiting(bool waiting);
    void answered(const WebAnswer& answer);

    // The amount the checks passed, in paise: what REDEEM sends.
    std::int64_t checkedAmount_ = 0;
    bool waiting_ = false;
    WebRequests requests_;
};

}  // namespace Pellora
