/*
 * Turns a USER_INFO record into the live player fields and the stored preferences, and wipes both
 * at sign-out. Refresh() posts the request and hands the record to applyRefresh(), which takes
 * account status first, then identity and verification, then room server and bank details, and
 * announces last. A throw on the way leaves earlier writes in place, so the order of the steps
 * decides what a bad record can change. Signing out takes two separate calls, clearStoredSession()
 * for the device and forgetPlayer() for the fields in memory.
 */
#include "account/UserController.h"

#include "account/PrefKeys.h"
#include "account/SessionTokenStore.h"
#include "account/UserRecordFields.h"
#include "account/WebOperations.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"

using engine::Debug;
using json = nlohmann::json;

namespace {

// Just the number 1 counts as yes: 0 and 2 both give false.
bool isOne(const json& record, const char* key) { return MessageFields::int32(record, key) == 1; }

// The referral switches are flags written "1"/"0"; a record without them leaves them off.
void readReferral(const json& record, UserController& user) {
    // Compared as text, unlike the isOne() flags: "1" switches it on, "01" or "true" leaves it
    // off.
    user.Referrable = MessageFields::text(record, "referable") == "1";
    user.ParentRegister = MessageFields::text(record, "parent_register") == "1";
    user.parentName = MessageFields::text(record, "parent_name");
}

}  // namespace

void UserController::Awake() { claimInstance(); }

// Leaves the fields of a live UserController alone. DeleteAll also drops settings such as
// VIBRATION, which Splash::Start then sets back to 1.
void UserController::clearStoredSession(engine::Engine& engine) {
    engine.prefs().DeleteAll();
    SessionTokenStore::forget(engine);
}

// Resets field by field: a field added to the class must be added here too, or the next player
// inherits its value.
void UserController::forgetPlayer() {
    // Answers still on their way belong to the player who left.
    requests_.cancelAll();
    ConnectionId.clear();
    Name.clear();
    RealName.clear();
    Email.clear();
    Mobile.clear();
    State.clear();
    Coin = 0;
    Deposite = 0;
    Free_coin = 0;
    ACCESS_TOKEN.clear();
    REFFERAL_CODE.clear();
    FirstPayment = 0;
    AppVersion.clear();
    appURL.clear();
    forceUpdatePopUp = false;
    status = false;
    iCardVerification = 0;
    BankVerification = 0;
    icard.clear();
    bank_document.clear();
    AccountName.clear();
    AccountNumber.clear();
    IFSCCode.clear();
    MobileVerified = false;
    EmailVerified = false;
    DOB.clear();
    GENDER.clear();
    isWinner = 0;
    isDrop = false;
    Referrable = false;
    ParentRegister = false;
    parentName.clear();
}

void UserController::Refresh() {
    const auto& prefs = engine().prefs();
    std::optional<std::string> pushToken;
    if (prefs.HasKey(PrefKeys::FCM_TOKEN)) pushToken = prefs.GetString(PrefKeys::FCM_TOKEN);
    // The envelope's status is not looked at: an inactive account's record says so itself.
    requests_.post(engine(), WebOperations::USER_INFO(ConnectionId, pushToken),
                   {.networkError = {},
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { applyRefresh(answer.record()); },
                    .unreadable = {}});
}

void UserController::applyRefresh(const json& record) {
    auto& prefs = engine().prefs();

    // An inactive record stops here: the other fields and the preferences keep their earlier
    // values, and refreshDone is not raised.
    status = isOne(record, "status");
    if (!status) return;

    AppVersion = MessageFields::text(record, "app_version");
    appURL = MessageFields::text(record, "app_url");
    forceUpdatePopUp = isOne(record, "update_pop");

    // Read into a local copy, so a number that does not parse throws before identity or balances
    // change; the app version fields above are already set by then.
    const UserRecordFields fields = UserRecordFields::read(record);

    iCardVerification = MessageFields::int32(record, "icard_verify");
    BankVerification = MessageFields::int32(record, "bank_verify");

    // An unverified document overwrites the stored details, so an earlier verified state does not
    // linger: with icard_verify 2, PAN_NUMBER becomes "" and PAN_ID 0.
    const bool panVerified = iCardVerification == 1;
    prefs.SetString(PrefKeys::PAN_NUMBER, panVerified ? MessageFields::text(record, "pan_number") : "");
    prefs.SetString(PrefKeys::PAN_NAME, panVerified ? MessageFields::text(record, "kyc_name") : "");
    prefs.SetInt(PrefKeys::PAN_ID, panVerified ? 1 : 0);

    const bool aadharVerified = isOne(record, "aadhar_verification");
    prefs.SetString(PrefKeys::AADHAR_NUMBER, aadharVerified ? MessageFields::text(record, "aadhar_number") : "");
    prefs.SetString(PrefKeys::AADHAR_NAME, aadharVerified ? MessageFields::text(record, "kyc_name") : "");
    prefs.SetInt(PrefKeys::AADHAR_ID, aadharVerified ? 1 : 0);

    MessageFields::int32(record, "prime");  // read for its check only
    prefs.SetString(PrefKeys::ConnectionId, fields.id);
    bank_document = MessageFields::text(record, "Bank");
    icard = MessageFields::text(record, "Identitycard");
    MobileVerified = isOne(record, "mobile_v");
    EmailVerified = isOne(record, "email_v");

    fields.applyTo(*this);
    readReferral(record, *this);

    // A renewed session keeps the player signed in past the old token's expiry.
    if (const std::string renewed = MessageFields::text(record, "session_token"); !renewed.empty())
        SessionTokenStore::remember(engine(), renewed);

    // The room server's address and the bank details: a fault here skips the rest of this block and
    // the withdrawal flag, but the record is still announced.
    bool blockDone = false;
    try {
        GameManager* session = GameManager::getInstance();
        if (!session) throw std::runtime_error("there is no game session");
        // Comes before the bank details, so if it throws they keep their previous values.
        session->copyRoomServer(record);
        AccountName = MessageFields::text(record, "account_name");
        AccountNumber = MessageFields::text(record, "account_number");
        IFSCCode = MessageFields::text(record, "ifsc");
        const bool bankVerified = BankVerification == 1;
        prefs.SetString(PrefKeys::BANK_USER_NAME, bankVerified ? AccountName : "");
        prefs.SetString(PrefKeys::BANK_NAME, bankVerified ? AccountNumber : "");
        prefs.SetInt(PrefKeys::BANK_ID, bankVerified ? 1 : 0);
        blockDone = true;
    } catch (const std::exception& error) {
        Debug::Log(std::string("USER_INFO room server or bank details not used: ") + error.what());
    }
    // blockDone implies the session was found above, hence no second null check. A first payment
    // of 0 gives false, 1 gives true.
    if (blockDone) GameManager::getInstance()->Withdrawal = fields.firstPayment > 0;

    // Raised last, so listeners find the fields already updated.
    GameDelegate::refreshDone();
}
