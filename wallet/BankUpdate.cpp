/*
 * Fills a bank form from the user record, locks it while the account is verified, and posts the
 * edited details. Opening fills and locks the form, then listens for refreshes of the record. A
 * successful save sets a flag and asks for a refresh, and the refresh handler uses that flag to
 * tell its own save from other refreshes.
 */
#include "wallet/BankUpdate.h"

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"

using engine::Node;

namespace Pellora {

namespace {

std::string inputText(const Node* node) { return node && node->inputField() ? node->inputField()->text : ""; }

// Written past the interactable flag: the saved details are shown in a locked form too.
void setInput(Node* node, const std::string& value) {
    if (node && node->inputField()) node->inputField()->text = value;
}

void setEditable(Node* node, bool editable) {
    if (!node) return;
    if (node->inputField()) node->inputField()->interactable = editable;
    if (node->button()) node->button()->interactable = editable;
}

// Without a user record the account counts as not verified, which leaves the form editable.
bool bankVerified() {
    const UserController* user = UserController::getInstance();
    return user && user->BankVerification == 1;
}

void showFormMessage(const std::string& title, const std::string& text) {
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show(title, text);
}

}  // namespace

void BankUpdate::OnEnable() {
    fill();
    applyLock();
    listen(GameDelegate::onRefreshDone, [this] { refreshed(); });
}

void BankUpdate::OnDisable() {
    requests_.cancelAll();
    // A flag left set would let some later refresh, after the form is opened again, overwrite what
    // the player is typing.
    fillAfterRefresh_ = false;
}

void BankUpdate::Close() { node().setActive(false); }

void BankUpdate::fill() {
    const UserController* user = UserController::getInstance();
    if (!user) return;
    setInput(AccountHolderName, user->AccountName);
    setInput(AcouontNumber, user->AccountNumber);
    // The saved number goes into both fields, so a form left unchanged passes the comparison in
    // validation.
    setInput(ConfAcouontNumber, user->AccountNumber);
    setInput(IFSC, user->IFSCCode);
}

void BankUpdate::applyLock() {
    const bool editable = !bankVerified();
    for (Node* each : {AccountHolderName, AcouontNumber, ConfAcouontNumber, IFSC, SaveButton})
        setEditable(each, editable);
    Nodes::setShown(LockedNote, !editable);
}

void BankUpdate::refreshed() {
    // A verified account shows what the server holds; otherwise only our own save refills the form.
    if (fillAfterRefresh_ || bankVerified()) fill();
    // The flag covers one refresh only. The lock is worked out again each time, as the refresh may
    // have changed the verification.
    fillAfterRefresh_ = false;
    applyLock();
}

bool BankUpdate::validation() {
    const std::string number = inputText(AcouontNumber);
    const char* problem = nullptr;
    // The first failing check wins: with numbers "12" and "13" and no IFSC code, the player sees
    // kNumbersDiffer and not kNoIfsc.
    if (inputText(AccountHolderName).empty())
        problem = kNoHolder;
    else if (number.empty())
        problem = kNoNumber;
    else if (inputText(ConfAcouontNumber).empty())
        problem = kNoConfirmation;
    else if (number != inputText(ConfAcouontNumber))
        problem = kNumbersDiffer;
    else if (inputText(IFSC).empty())
        problem = kNoIfsc;
    if (problem) showFormMessage("Error", problem);
    return problem == nullptr;
}

void BankUpdate::SaveBank() {
    // Verification is checked again here and comes first, so a verified account leaves without any
    // form message.
    if (bankVerified() || !validation()) return;
    const UserController* user = UserController::getInstance();
    requests_.post(engine(),
                   WebOperations::SAVE_BANK(user ? user->ConnectionId : "", inputText(AccountHolderName),
                                            inputText(AcouontNumber), inputText(IFSC)),
                   {.networkError = {},
                    .completed = {},
                    .answer =
                        [this](const WebAnswer& answer) {
                            if (!answer.isOk()) {
                                showFormMessage("Error", answer.message());
                                return;
                            }
                            // Set before Refresh is called, so that refreshed finds it however
                            // soon the refresh is done.
                            fillAfterRefresh_ = true;
                            if (UserController* current = UserController::getInstance()) current->Refresh();
                            showFormMessage("Success", answer.message());
                        },
                    .unreadable = {}});
}

}  // namespace Pellora
