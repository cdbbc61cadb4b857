/*
 * Runs the sign-up form from validation to the lobby. CreateAccountAction checks the fields
 * locally, then has the server check them; when that passes, sendSignUp posts the account, and
 * signedUp stores the player and opens the lobby. A verified OTP is a second way into sendSignUp.
 * The loading indicator is raised for each request and comes down when the request completes or
 * the network fails. Requests are cancelled when the component is disabled, since their callbacks
 * use it.
 */
#include "account/SignUpScript.h"

#include "account/AccountScreens.h"
#include "account/LocationScript.h"
#include "account/OTPDialogController.h"
#include "account/PrefKeys.h"
#include "account/SignedInRecord.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

namespace {

// A missing node or one without an input field reads as empty, so validationError reports it like
// a field left blank.
std::string inputText(const engine::Node* node) {
    return node && node->inputField() ? node->inputField()->text : std::string();
}

void showError(const std::string& text) {
    // Without a popup controller the message is dropped.
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show("Error", text);
}

// Characters, not bytes: a number typed in another script still counts one per digit.
std::size_t characterCount(const std::string& utf8) {
    std::size_t count = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are skipped.
    // Ten Devanagari digits take 30 bytes, three each, and count as 10.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Searches depth first, starting with the node itself, and returns the first match in child order,
// or null when there is none.
engine::Node* findByName(engine::Node& from, const std::string& name) {
    if (from.name() == name) return &from;
    for (const auto& child : from.children())
        if (engine::Node* found = findByName(*child, name)) return found;
    return nullptr;
}

// Climbs to the root, which is the node itself when it has no parent.
engine::Node& topOf(engine::Node& node) {
    engine::Node* top = &node;
    while (top->parent()) top = top->parent();
    return *top;
}

}  // namespace

void SignUpScript::OnEnable() {
    locationIsValid = false;
    listen(LocationScript::onLocationFetch, [this] { locationIsValid = true; });
    // Goes straight to the sign-up request, without the local checks or FORM_VALIDATION.
    listen(OTPDialogController::onVerifyOTP, [this] { sendSignUp(); });
}

void SignUpScript::Start() {
    // The search covers the whole tree from its root, so the indicator need not be a child of this
    // form. If none is found, a node assigned beforehand stays in use.
    if (engine::Node* found = findByName(topOf(node()), "loading")) loading = found;
    showLoading(false);
    Nodes::setShown(statePanel, false);
    // Flag and tick are reset together, since validationError reads the flag while the player sees
    // the tick.
    TermConditionSelected = false;
    Nodes::setShown(TermsTick, false);
    if (UserController* user = UserController::getInstance()) user->isWinner = 0;
    Nodes::setShown(MobileHolder, true);
    auto& prefs = engine().prefs();
    // Writes these four preferences each time the form starts, whatever was stored before.
    prefs.SetInt(PrefKeys::POSTER, 1);
    prefs.SetInt(PrefKeys::VIBRATION, 1);
    prefs.SetInt(PrefKeys::NOTIFICATION, 1);
    prefs.SetInt(PrefKeys::SOUND, 0);
}

void SignUpScript::Update() {
    // Turns by a fixed step per frame, so the speed follows the frame rate, and only while the
    // indicator is visible.
    if (loading && loading->activeInHierarchy()) loading->rotation += kSpinDegreesPerFrame;
}

void SignUpScript::OnDisable() { requests_.cancelAll(); }

void SignUpScript::showLoading(bool shown) { Nodes::setShown(loading, shown); }

// Returns the message for the first problem in the order of the checks, or an empty string when
// the form passes. A nine-digit number together with a bad e-mail address, for example, reports
// only the number.
std::string SignUpScript::validationError() const {
    const std::string name = inputText(playerName);
    const std::string number = inputText(mobile);
    const std::string address = inputText(email);
    const std::string secret = inputText(password);
    const std::string confirmation = inputText(confPasswsord);
    if (name.empty()) return "Please enter your name?";
    if (number.empty()) return "Please enter your mobile number?";
    // Uses characterCount because size() would give 30 for ten digits of three bytes each.
    if (characterCount(number) != 10) return "Please Enter 10 digit mobile number?";
    if (address.empty()) return "Please Enter your email id?";
    if (!Pellora::GameController::validateEmail(address)) return "Please Enter Valid email id?";
    if (secret.empty()) return "Please enter password?";
    if (confirmation.empty()) return "Please enter confirm password?";
    if (confirmation != secret) return "Confirm password does not match.";
    if (!TermConditionSelected) return "Please Accept Terms & Conditions";
    return {};
}

void SignUpScript::CreateAccountAction() {
    // Nothing is sent and the indicator stays down until the local checks pass.
    if (const std::string error = validationError(); !error.empty()) return showError(error);
    showLoading(true);
    requests_.post(engine(), WebOperations::FORM_VALIDATION(inputText(playerName), inputText(email), inputText(mobile)),
                   {.networkError = [this](const std::string& error) { networkFailed(error); },
                    .completed = [this] { showLoading(false); },
                    .answer = [this](const WebAnswer& answer) { validated(answer); },
                    .unreadable = {}});
}

void SignUpScript::networkFailed(const std::string& error) {
    Pellora::GameController::showToast(kNetworkToast + error);
    // The indicator comes down so the player can try again.
    showLoading(false);
}

void SignUpScript::validated(const WebAnswer& answer) {
    // A refusal shows the server's message and leaves the form as filled in, so the player can
    // correct it.
    if (!answer.isOk()) return showError(answer.message());
    sendSignUp();
}

// Reads the fields at the moment of sending, not copies kept from the check. The referral code
// goes along as typed and may be empty, as validationError does not look at it.
void SignUpScript::sendSignUp() {
    showLoading(true);
    requests_.post(engine(),
                   WebOperations::SIGNUP(inputText(playerName), inputText(email), inputText(password),
                                         inputText(mobile), inputText(refralCode)),
                   {.networkError = [this](const std::string& error) { networkFailed(error); },
                    .completed = [this] { showLoading(false); },
                    .answer = [this](const WebAnswer& answer) { signedUp(answer); },
                    .unreadable = {}});
}

void SignUpScript::signedUp(const WebAnswer& answer) {
    if (!answer.isOk()) return showError(answer.message());
    const auto& record = answer.record();
    const SignedInRecord player = SignedInRecord::read(record);
    // Identity is stored and the user object filled before the screen changes, so the lobby opens
    // with the player already in place.
    player.storeIdentity(engine());
    // Not used, but an answer without it is not one we understand; the stored id restores the player.
    MessageFields::int32(record, "parent_id");
    player.applyToUser();
    openScreen(engine(), "RummyLobby");
}

void SignUpScript::Terms() {
    // Each press flips the flag and shows the tick to match; CreateAccountAction refuses while it
    // is off.
    TermConditionSelected = !TermConditionSelected;
    Nodes::setShown(TermsTick, TermConditionSelected);
}

void SignUpScript::LoginAction() { openScreen(engine(), "LoginScene"); }

void SignUpScript::backAction() { openScreen(engine(), "Splash"); }

void SignUpScript::ShowTermCondition() {
    // The page opens outside the app through the platform, with its address worked out from the
    // engine's web settings.
    engine().platform().openURL(WebPages::termsOfUse(engine().service<WebSettings>()));
}

void SignUpScript::ShowPrivacyPolicy() {
    engine().platform().openURL(WebPages::privacyPolicy(engine().service<WebSettings>()));
}
