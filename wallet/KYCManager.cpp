/*
 * Takes the player through verifying a PAN, an Aadhaar number and a bank account. The three follow
 * one pattern: a Submit method sends the typed values to the verification service, the Verified
 * handler stores the result in the preferences and sends it on to be registered, and the
 * Registered handler sets the step's flag to 1. UpdateUI then redraws the screen from those
 * preferences, which are its only record of finished steps. The bank step appears only once both
 * other flags are set. Answers arrive through answered, which deals with failures before a handler
 * sees them.
 */
#include "wallet/KYCManager.h"

#include <utility>

#include "account/APIManager.h"
#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebAPIManager.h"
#include "account/WebAnswer.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/MessageFields.h"

using engine::Debug;
using engine::Node;

namespace {

// Reads an input field or a plain label alike, the input field first. A missing node gives an
// empty text, which the Submit methods treat as nothing typed.
std::string textIn(const Node* node) {
    if (!node) return {};
    if (node->inputField()) return node->inputField()->text;
    return node->text() ? node->text()->text : std::string();
}

// The verification service's "data" is an object; anything else reads as one without fields.
const nlohmann::json& dataObject(const WebAnswer& answer) {
    // Static because the function returns a reference, which must outlive the call. In the other
    // case the reference points into the answer and is good only as long as the answer is.
    static const nlohmann::json empty = nlohmann::json::object();
    return answer.data().is_object() ? answer.data() : empty;
}

void showPopup(const std::string& title, const std::string& text) {
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show(title, text);
}

}  // namespace

void KYCManager::OnEnable() { UpdateUI(); }

void KYCManager::Update() {
    // The bank step counts as up while its request, input or verified panel is active.
    const bool bankStepUp = (BankRequest && BankRequest->activeSelf()) || (BankPanel && BankPanel->activeSelf()) ||
                            (VerificationBanlPanel && VerificationBanlPanel->activeSelf());
    // BankLocked must be the opposite of bankStepUp. When the two are equal it is wrong and gets
    // flipped; otherwise setActive is not called at all.
    if (BankLocked && BankLocked->activeSelf() == bankStepUp) BankLocked->setActive(!bankStepUp);
}

std::string KYCManager::userId() const {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

std::string KYCManager::userEmail() const {
    const UserController* user = UserController::getInstance();
    return user ? user->Email : std::string();
}

// Rebuilds the screen from the stored flags, first closing the PAN and Aadhaar input panels, the
// OTP panel and the loading sign and clearing the error. A step whose flag is not 1 keeps its
// request and verified panels as they were.
void KYCManager::UpdateUI() {
    auto& prefs = engine().prefs();
    Nodes::setShown(AadharPanel, false);
    Nodes::setShown(PanPanel, false);
    Nodes::setShown(AadharOTPPanel, false);
    Nodes::setShown(Loading, false);
    Nodes::setText(Error, "");

    const bool pan = prefs.GetInt(PrefKeys::PAN_ID) == 1;
    const bool aadhar = prefs.GetInt(PrefKeys::AADHAR_ID) == 1;
    if (pan) {
        Nodes::setText(V_PAN, prefs.GetString(PrefKeys::PAN_NUMBER));
        Nodes::setText(V_P_NAME, prefs.GetString(PrefKeys::PAN_NAME));
        Nodes::setShown(VerificationPanPanel, true);
        Nodes::setShown(PanPanel, false);
        Nodes::setShown(PANRequest, false);
    }
    if (aadhar) {
        Nodes::setText(A_Number, prefs.GetString(PrefKeys::AADHAR_NUMBER));
        Nodes::setText(A_Name, prefs.GetString(PrefKeys::AADHAR_NAME));
        Nodes::setText(A_DOB, prefs.GetString(PrefKeys::AADHAR_DOB));
        Nodes::setShown(AadharOTPPanel, false);
        Nodes::setShown(VerificationAADharPanel, true);
        Nodes::setShown(AdharRequest, false);
    }
    // The bank account is registered under the name on the PAN, so its step waits for both.
    if (!pan || !aadhar) return;
    const bool bank = prefs.GetInt(PrefKeys::BANK_ID) == 1;
    if (bank) {
        Nodes::setText(B_Name, prefs.GetString(PrefKeys::BANK_USER_NAME));
        Nodes::setText(B_BankName, prefs.GetString(PrefKeys::BANK_NAME));
    }
    // From here exactly one of two things is offered: the request for a bank account while the
    // flag is unset, or the verified panel once it is 1. The input panel is closed in both cases.
    Nodes::setShown(BankPanel, false);
    Nodes::setShown(BankRequest, !bank);
    Nodes::setShown(VerificationBanlPanel, bank);
}

// Opening one input panel closes the other two, so the player fills in one form at a time.
void KYCManager::showInputPanel(Node* panel) {
    for (Node* each : {PanPanel, AadharPanel, BankPanel}) Nodes::setShown(each, each == panel);
}

void KYCManager::ClickOnPanVerification() { showInputPanel(PanPanel); }
void KYCManager::ClickOnAadharVerification() { showInputPanel(AadharPanel); }
void KYCManager::ClickOnBankVerificationPanel() { showInputPanel(BankPanel); }
void KYCManager::HideOTP() { Nodes::setShown(AadharOTPPanel, false); }
void KYCManager::backbuttonAction() { node().setActive(false); }

// Clears the previous error as well, so an old message does not stand beside a new attempt.
void KYCManager::startLoading() {
    Nodes::setShown(Loading, true);
    Nodes::setText(Error, "");
}

void KYCManager::fail(const std::string& text) {
    Nodes::setShown(Loading, false);
    Nodes::setText(Error, text);
}

// Wraps a handler so that it runs only with an answer that could be parsed. A failed request shows
// the first text and an unreadable answer the second, and fail takes the loading sign down in both
// cases. After a parsed answer the handler has to do that itself. The texts are kept as bare
// pointers, so they must outlive the request, as string constants do.
RequestData KYCManager::answered(const char* unreachable, const char* unreadable, AnswerStep step) {
    std::weak_ptr<int> alive = alive_;
    return [this, alive, unreachable, unreadable, step = std::move(step)](bool status, const std::string& text) {
        // An answer can arrive after the component is gone; nothing of it may be touched before
        // this check.
        if (alive.expired() || destroyed()) return;
        if (!status) {
            // The raw error goes to the log, while the player sees the fixed text.
            Debug::Log("KYC request failed: " + text);
            fail(unreachable);
            return;
        }
        const auto answer = WebAnswer::parse(text);
        if (!answer) {
            Debug::Log("KYC answer is not a JSON object");
            fail(unreadable);
            return;
        }
        step(*answer);
    };
}

// PAN.

void KYCManager::SubmitPanNumberVerification() {
    const std::string number = textIn(PanNumber);
    if (number.empty()) return;
    WebAPIManager* service = WebAPIManager::getInstance();
    // Checked before startLoading, because without a service no answer would come to take the
    // loading sign down.
    if (!service) return;
    startLoading();
    service->StartPostRequest(
        WebOperations::PAN_VERIFICATION_PAGE, WebOperations::PAN_VERIFICATION(number, userEmail()),
        answered(kServiceUnreachable, kServiceUnreadable, [this](const WebAnswer& a) { onPanVerified(a); }));
}

// First of the two answers in the PAN step. A refusal ends here with a pop-up and leaves the input
// panel open for another try.
void KYCManager::onPanVerified(const WebAnswer& answer) {
    Nodes::setShown(Loading, false);
    if (!answer.isOk()) {
        showPopup("Error", answer.message());
        return;
    }
    const nlohmann::json& data = dataObject(answer);
    const std::string number = MessageFields::text(data, "number");
    const std::string name = MessageFields::text(data, "name");
    // These labels must be filled before the registration request is built, since it reads the
    // number and name back from them.
    Nodes::setText(V_PAN, number);
    Nodes::setText(V_P_NAME, name);
    // Stored before registration has succeeded, but UpdateUI shows the values only when PAN_ID is
    // 1, so a refused registration does not make the step look finished.
    engine().prefs().SetString(PrefKeys::PAN_NUMBER, number);
    engine().prefs().SetString(PrefKeys::PAN_NAME, name);
    APIManager* api = APIManager::getInstance();
    if (!api) return;
    // Registering is a second round trip: the screen waits for it too rather than look idle.
    Nodes::setShown(Loading, true);
    api->StartPostRequest(WebOperations::PAN_CARD(userId(), textIn(V_PAN), userEmail(), textIn(V_P_NAME)),
                          answered(kNotSaved, kNotSaved, [this](const WebAnswer& a) { onPanRegistered(a); }));
}

void KYCManager::onPanRegistered(const WebAnswer& answer) {
    Nodes::setShown(Loading, false);
    // A refused registration leaves the flag unset and the request panel in place, so the step can
    // be submitted again.
    if (!answer.isOk()) return;
    Nodes::setShown(VerificationPanPanel, true);
    Nodes::setShown(PanPanel, false);
    Nodes::setShown(PANRequest, false);
    // The flag must be written before UpdateUI, which reads it to decide whether this step is done
    // and whether the bank step may open.
    engine().prefs().SetInt(PrefKeys::PAN_ID, 1);
    UpdateUI();
}

// Aadhaar.

void KYCManager::SubmitAadharNumberForVerification() {
    const std::string number = textIn(AadharNumber);
    if (number.empty()) return;
    WebAPIManager* service = WebAPIManager::getInstance();
    if (!service) return;
    startLoading();
    service->StartPostRequest(
        WebOperations::AADHAR_VERIFICATION_PAGE, WebOperations::AADHAR_VERIFICATION(number, userEmail()),
        answered(kServiceUnreachable, kServiceUnreadable, [this](const WebAnswer& a) { onAadharVerified(a); }));
}

void KYCManager::onAadharVerified(const WebAnswer& answer) {
    Nodes::setShown(Loading, false);
    // Here a refusal is written in the error line on the screen, where the PAN and bank steps use
    // a pop-up.
    if (!answer.isOk()) {
        Nodes::setText(Error, answer.message());
        return;
    }
    // The Aadhaar is kept under the name the PAN step read.
    const std::string number = textIn(AadharNumber);
    // The name comes from the label that the PAN step or UpdateUI filled, not from this answer.
    const std::string name = textIn(V_P_NAME);
    Nodes::setText(A_Number, number);
    Nodes::setText(A_Name, name);
    engine().prefs().SetString(PrefKeys::AADHAR_NUMBER, number);
    engine().prefs().SetString(PrefKeys::AADHAR_NAME, name);
    APIManager* api = APIManager::getInstance();
    if (!api) return;
    // The input panel closes as soon as the number is verified, without waiting for the
    // registration.
    Nodes::setShown(AadharPanel, false);
    Nodes::setShown(Loading, true);
    api->StartPostRequest(WebOperations::AADHAR_CARD(userId(), textIn(A_Number), userEmail()),
                          answered(kNotSaved, kNotSaved, [this](const WebAnswer& a) { onAadharRegistered(a); }));
}

void KYCManager::onAadharRegistered(const WebAnswer& answer) {
    Nodes::setShown(Loading, false);
    if (!answer.isOk()) return;
    Nodes::setShown(AadharOTPPanel, false);
    Nodes::setShown(VerificationAADharPanel, true);
    Nodes::setShown(AdharRequest, false);
    // With the PAN flag also at 1, the UpdateUI call that follows goes on to open the bank step.
    engine().prefs().SetInt(PrefKeys::AADHAR_ID, 1);
    UpdateUI();
}

// Bank account.

void KYCManager::SubmitBankForVerification() {
    const std::string name = textIn(AccountName);
    const std::string number = textIn(AccountNumber);
    const std::string ifsc = textIn(IFSC);
    // The check needs all three values, so one empty field stops the submission before anything is
    // sent or shown.
    if (name.empty() || number.empty() || ifsc.empty()) return;
    WebAPIManager* service = WebAPIManager::getInstance();
    if (!service) return;
    startLoading();
    service->StartPostRequest(
        WebOperations::BANK_VERIFICATION_PAGE, WebOperations::BANK_VERIFICATION(name, number, ifsc, userEmail()),
        answered(kServiceUnreachable, kServiceUnreadable, [this](const WebAnswer& a) { onBankVerified(a); }));
}

// Handles the service's verdict on the account. Only an accepted one is stored and sent on; a
// refusal shows the service's message and leaves the form as it was.
void KYCManager::onBankVerified(const WebAnswer& answer) {
    Nodes::setShown(Loading, false);
    if (!answer.isOk()) {
        showPopup("Alert", answer.message());
        return;
    }
    // The account is registered under the PAN's name; the holder typed here only went to the check.
    const std::string holder = textIn(V_P_NAME);
    const std::string number = textIn(AccountNumber);
    Nodes::setText(B_Name, holder);
    Nodes::setText(B_BankName, number);
    // Both values repeat what the labels show, because UpdateUI fills the labels from these
    // preferences the next time.
    engine().prefs().SetString(PrefKeys::BANK_USER_NAME, holder);
    engine().prefs().SetString(PrefKeys::BANK_NAME, number);
    APIManager* api = APIManager::getInstance();
    if (!api) return;
    // Taken from the service's answer and not from the form. If the answer's data is no object,
    // dataObject supplies an empty one to look in.
    const std::string bankName = MessageFields::text(dataObject(answer), "beneName");
    // Up before the send: a request that cannot even start reports at once and takes it down.
    Nodes::setShown(Loading, true);
    // The account number and the name used here were read when the answer came, while the IFSC is
    // read from its input field only now.
    api->StartPostRequest(WebOperations::ADD_BANK(userId(), holder, number, bankName, textIn(IFSC)),
                          answered(kNotSaved, kNotSaved, [this](const WebAnswer& a) { onBankRegistered(a); }));
}

void KYCManager::onBankRegistered(const WebAnswer& answer) {
    Nodes::setShown(Loading, false);
    if (!answer.isOk()) return;
    Nodes::setShown(BankPanel, false);
    Nodes::setShown(VerificationBanlPanel, true);
    Nodes::setShown(BankRequest, false);
    // Set only after the registration is accepted, so the UpdateUI call below shows the verified
    // panel and no longer the request.
    engine().prefs().SetInt(PrefKeys::BANK_ID, 1);
    UpdateUI();
}
