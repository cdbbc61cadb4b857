#include "wallet/RedeemPanel.h"

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"
#include "wallet/Paise.h"
#include "wallet/WalletFields.h"

namespace Pellora {

namespace {

bool bankIsVerified(const UserController& user) { return user.BankVerification == 1; }

// One failed check: its popup, and the form stops there.
bool refuseWithdrawal(const char* title, const std::string& text) {
    WalletFields::popup(title, text);
    return false;
}

}  // namespace

void RedeemPanel::Start() {
    showBalance();
    Nodes::setShown(loading, waiting_);
}

void RedeemPanel::OnEnable() {
    showBalance();
    WalletFields::put(RedeemCoin, "");
    fillBankFields();
    // A refresh while the form is open (after a request, or on coming back to the app) shows at once.
    listen(GameDelegate::onRefreshDone, [this] {
        showBalance();
        // Fields the player is typing into stay as typed; locked ones follow the verified record.
        const UserController* user = UserController::getInstance();
        if ((user && bankIsVerified(*user)) || WalletFields::locked(IFSC)) fillBankFields();
    });
}

void RedeemPanel::OnDisable() {
    // The answer of a form that is gone is dropped; the server still refuses a second request.
    requests_.cancelAll();
    setWaiting(false);
}

void RedeemPanel::Update() {
    if (loading && loading->activeInHierarchy()) loading->rotation += kSpinDegreesPerFrame;
}

void RedeemPanel::showBalance() {
    const UserController* user = UserController::getInstance();
    Nodes::setText(totalCoin, Paise::currencyText(user ? Paise::withdrawable(user->Coin, user->Deposite) : 0));
}

void RedeemPanel::fillBankFields() {
    const UserController* user = UserController::getInstance();
    if (!user) return;
    const bool verified = bankIsVerified(*user);
    WalletFields::put(AccountHolderName, user->AccountName);
    WalletFields::put(AcouontNumber, user->AccountNumber);
    WalletFields::put(ConfAcouontNumber, user->AccountNumber);
    WalletFields::put(IFSC, user->IFSCCode);
    for (engine::Node* field : {AccountHolderName, AcouontNumber, ConfAcouontNumber, IFSC}) {
        WalletFields::lock(field, verified);
        if (field && field->image()) field->image()->tint = verified ? lockedField : openField;
    }
    Nodes::setText(bankState, verified ? "\u2713 Verified bank account" : "Verify your bank account to withdraw");
    if (bankState && bankState->text()) bankState->text()->color = verified ? Palette::groupPure : Palette::danger;
}

bool RedeemPanel::validateOnline() {
    const UserController* user = UserController::getInstance();
    if (!user) return false;
    if (user->FirstPayment != 1) return refuseWithdrawal("Opps!", "Please make a payment first.");
    if (user->AccountName.empty()) return refuseWithdrawal("Opps!", "Update your bank detail first.");
    if (!bankIsVerified(*user)) return refuseWithdrawal("Opps!", "Your Bank details is not varified.");

    // The amount is read once, in paise, and that value is compared and sent.
    const std::string typed = WalletFields::text(RedeemCoin);
    if (typed.empty()) return refuseWithdrawal("Error", "Please enter cash you want to withdraw.");
    const auto amount = Paise::parseWholeRupees(typed);
    if (!amount) return refuseWithdrawal("Error", kNotWholeRupees);
    if (Paise::withdrawable(user->Coin, user->Deposite) < *amount)
        return refuseWithdrawal("Error", "You do not have enough cash to withdraw.");
    if (*amount <= 0) return refuseWithdrawal("Error", "Please enter cash you want to withdraw.");
    if (*amount < kMinimumRupees * Paise::kPerRupee)
        return refuseWithdrawal("Error", "You can not withdraw less than Rs. 100.");

    if (WalletFields::text(AccountHolderName).empty())
        return refuseWithdrawal("Error", "Please enter account holder name.");
    if (WalletFields::text(AcouontNumber).empty())
        return refuseWithdrawal("Error", "Please enter your account number.");
    if (WalletFields::text(ConfAcouontNumber).empty())
        return refuseWithdrawal("Error", "Please re-enter your account number.");
    if (WalletFields::text(AcouontNumber) != WalletFields::text(ConfAcouontNumber))
        return refuseWithdrawal("Error", "Your account number does not match.");
    if (WalletFields::text(IFSC).empty()) return refuseWithdrawal("Error", kNoIfsc);
    checkedAmount_ = *amount;
    return true;
}

void RedeemPanel::SubmitAction() {
    // One request at a time: a second tap while one is out would ask for the money twice.
    if (waiting_) return;
    const UserController* user = UserController::getInstance();
    if (!user) return;
    // A verified account is the one the money goes to, whatever the fields were made to say.
    if (bankIsVerified(*user)) fillBankFields();
    if (!validateOnline()) return;
    setWaiting(true);
    requests_.post(engine(),
                   WebOperations::REDEEM(user->ConnectionId, WalletFields::text(AccountHolderName),
                                         WalletFields::text(AcouontNumber), WalletFields::text(IFSC),
                                         Paise::wholeRupeesText(checkedAmount_)),
                   {.networkError = [this](const std::string&) { setWaiting(false); },
                    // Whatever came back (an envelope or not), the indicator comes down.
                    .completed = [this] { setWaiting(false); },
                    .answer = [this](const WebAnswer& answer) { answered(answer); },
                    .unreadable = {}});
}

void RedeemPanel::answered(const WebAnswer& answer) {
    if (!answer.isOk()) {
        WalletFields::popup("Error", answer.message());
        return;
    }
    WalletFields::put(RedeemCoin, "");
    if (UserController* user = UserController::getInstance()) user->Refresh();
    WalletFields::popup("Success", "Your withdrawal request is successful.");
}

void RedeemPanel::setWaiting(bool waiting) {
    waiting_ = waiting;
    Nodes::setShown(loading, waiting);
    for (engine::Node* button : {submitButton, closeButton})
        if (button && button->button()) button->button()->interactable = !waiting;
}

void RedeemPanel::Close() {
    if (waiting_) return;
    node().setActive(false);
}

}  // namespace Pellora
