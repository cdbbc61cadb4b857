#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "account/WebRequests.h"
#include "engine/SingleInstance.h"

// The signed-in player for the whole run: identity, balances, verification state and what the server
// announces with every refresh. Screens read the fields directly. Log-in, sign-up and the start-up
// restore fill their own subsets; Refresh() fills the whole record from USER_INFO and announces a
// fresh record with GameDelegate::refreshDone.
class UserController : public engine::SingleInstance<UserController> {
public:
    std::string ConnectionId;
    std::string Name;
    std::string RealName;
    std::string Email;
    std::string Mobile;
    std::string State;
    float Coin = 0;
    float Deposite = 0;
    std::int32_t Free_coin = 0;
    std::string ACCESS_TOKEN;
    std::string REFFERAL_CODE;
    std::int32_t FirstPayment = 0;
    std::string AppVersion;
    std::string appURL;
    bool forceUpdatePopUp = false;
    bool status = false;
    std::int32_t iCardVerification = 0;
    std::int32_t BankVerification = 0;
    std::string icard;
    std::string bank_document;
    std::string AccountName;
    std::string AccountNumber;
    std::string IFSCCode;
    bool MobileVerified = false;
    bool EmailVerified = false;
    std::string DOB;
    std::string GENDER;
    std::int32_t isWinner = 0;
    bool isDrop = false;
    bool Referrable = false;
    bool ParentRegister = false;
    std::string parentName;

    // Sends USER_INFO and applies the answer; several may be in flight, each applied as it arrives.
    void Refresh();
    // Applies one USER_INFO record (the refresh's answer handling).
    void applyRefresh(const nlohmann::json& record);

    // Signs the player out of the engine's run on this device: every stored preference and the
    // session token go.
    static void clearStoredSession(engine::Engine& engine);
    // Puts every field back to its start value, so nothing of a player who signed out stays on view.
    void forgetPlayer();

    void Awake() override;

private:
    WebRequests requests_;
};
