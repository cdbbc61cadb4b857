#pragma once
#include <functional>
#include <memory>
#include <string>

#include "account/RequestData.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

class WebAnswer;

// The verification screen: the player's PAN, then Aadhaar number, then bank account, each checked by
// the identity-verification service and, once it accepts, registered with our web API (PAN_CARD,
// AADHAR_CARD, ADD_BANK). The stored flags PAN_ID, AADHAR_ID and BANK_ID say which steps are done;
// the bank step opens only once PAN and Aadhaar are both verified.
//
// Each request shows Loading while it runs, and every way it can end takes Loading down again: a
// service that cannot be reached, or answers with something unreadable, is reported on the Error line.
class KYCManager : public engine::Component {
public:
    static constexpr const char* kServiceUnreachable =
        "The verification service could not be reached. Please check your connection and try again.";
    static constexpr const char* kServiceUnreadable =
        "The verification service sent an answer we could not read. Please try again.";
    static constexpr const char* kNotSaved = "Your verified details could not be saved. Please try again.";

    // Input panels, request entries and verified displays of the three steps.
    engine::Node* PanPanel = nullptr;
    engine::Node* AadharPanel = nullptr;
    engine::Node* BankPanel = nullptr;
    engine::Node* PANRequest = nullptr;
    engine::Node* AdharRequest = nullptr;
    engine::Node* BankRequest = nullptr;
    engine::Node* VerificationPanPanel = nullptr;
    engine::Node* VerificationAADharPanel = nullptr;
    engine::Node* VerificationBanlPanel = nullptr;
    engine::Node* AadharOTPPanel = nullptr;
    engine::Node* Loading = nullptr;
    // Inputs.
    engine::Node* PanNumber = nullptr;
    engine::Node* AadharNumber = nullptr;
    engine::Node* AccountName = nullptr;
    engine::Node* AccountNumber = nullptr;
    engine::Node* IFSC = nullptr;
    // Texts of the verified displays and the red message line.
    engine::Node* V_PAN = nullptr;
    engine::Node* V_P_NAME = nullptr;
    engine::Node* A_Number = nullptr;
    engine::Node* A_Name = nullptr;
    engine::Node* A_DOB = nullptr;
    engine::Node* B_Name = nullptr;
    engine::Node* B_BankName = nullptr;
    engine::Node* Error = nullptr;
    // What the bank step shows while none of its own panels is up: it waits for PAN and Aadhaar.
    engine::Node* BankLocked = nullptr;

    void OnEnable() override;
    void Update() override;

    void ClickOnPanVerification();
    void ClickOnAadharVerification();
    void ClickOnBankVerificationPanel();
    void SubmitPanNumberVerification();
    void SubmitAadharNumberForVerification();
    void SubmitBankForVerification();
    void HideOTP();
    // Back to the lobby the screen lies on.
    void backbuttonAction();
    void UpdateUI();

private:
    // What a request's answer does once it arrived and parsed; failures before that are handled alike.
    using AnswerStep = std::function<void(const WebAnswer& answer)>;
    // A completion that runs the step only while this screen still exists. A request that failed, or
    // whose answer is not a JSON object, takes Loading down and puts the given text on the Error line.
    RequestData answered(const char* unreachable, const char* unreadable, AnswerStep step);

    void onPanVerified(const WebAnswer& answer);
    void onAadharVerified(const WebAnswer& answer);
    void onBankVerified(const WebAnswer& answer);
    void onPanRegistered(const WebAnswer& answer);
    void onAadharRegistered(const WebAnswer& answer);
    void onBankRegistered(const WebAnswer& answer);

    void startLoading();
    void fail(const std::string& text);
    void showInputPanel(engine::Node* panel);
    std::string userId() const;
    std::string userEmail() const;

    // Expires with the screen, so a late answer finds nothing to write to.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
