#include "account/Splash.h"

#include "account/AccountScreens.h"
#include "account/AppLoading.h"
#include "account/PrefKeys.h"
#include "account/SessionTokenStore.h"
#include "account/SignedInRecord.h"
#include "account/UserController.h"
#include "account/UserRecordFields.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"

using engine::Debug;
using json = nlohmann::json;

namespace {

UserController& user() {
    UserController* record = UserController::getInstance();
    if (!record) throw std::runtime_error("there is no user record");
    return *record;
}

}  // namespace

void Splash::Start() {
    Nodes::setText(location, "");
    Nodes::setText(MessageNew, "");
    showLoading(false);
    engine().prefs().SetInt(PrefKeys::POSTER, 1);
    // Vibration starts on, but a player who turned it off keeps it off from one launch to the next.
    if (!engine().prefs().HasKey(PrefKeys::VIBRATION)) engine().prefs().SetInt(PrefKeys::VIBRATION, 1);
    if (UserController* record = UserController::getInstance()) record->isWinner = 0;

    const std::string connectionId = engine().prefs().GetString(PrefKeys::ConnectionId);
    if (connectionId.empty()) {
        Nodes::setShown(View, false);
        return;
    }
    restore(connectionId);
}

void Splash::OnDisable() { requests_.cancelAll(); }

void Splash::restore(const std::string& connectionId) {
    showLoading(true);
    requests_.post(engine(), WebOperations::USER_INFO(connectionId),
                   {.networkError = [this](const std::string&) { showChoices(kUnreachable); },
                    .completed = {},
                    .answer =
                        [this](const WebAnswer& answer) {
                            try {
                                restored(answer);
                            } catch (...) {
                                // An answer we cannot read: the player may still sign in by hand.
                                showChoices(kServerTrouble);
                                throw;
                            }
                        },
                    .unreadable = [this] { showChoices(kServerTrouble); }});
}

void Splash::restored(const WebAnswer& answer) {
    // A server that failed did not refuse the player: keep them signed in for the next try.
    if (answer.httpStatus() >= 500) {
        Debug::Log("USER_INFO failed on the server (HTTP " + std::to_string(answer.httpStatus()) +
                   "): " + answer.message());
        return showChoices(kServerTrouble);
    }
    const json& record = answer.record();
    if (!answer.isOk() || MessageFields::int32(record, "status") != 1) {
        showLoading(false);
        Nodes::setShown(View, false);
        UserController::clearStoredSession(engine());
        return;
    }
    const UserRecordFields fields = UserRecordFields::read(record);

    engine().prefs().SetString(PrefKeys::ConnectionId, fields.id);
    if (const std::string renewed = MessageFields::text(record, "session_token"); !renewed.empty())
        SessionTokenStore::remember(engine(), renewed);
    fields.applyTo(user());
    GameManager* session = GameManager::getInstance();
    if (!session) throw std::runtime_error("there is no game session");
    session->copyRoomServer(record);
    openScreen(engine(), kScreens[3]);
}

void Splash::showChoices(const std::string& reason) {
    showLoading(false);
    Nodes::setShown(View, false);
    // On the message line under the choices, where it stays until the player moves on (a notice would
    // be gone in two seconds); the log keeps it too.
    Nodes::setText(MessageNew, reason);
    Debug::Log("Splash: " + reason);
}

void Splash::showLoading(bool shown) {
    Nodes::setShown(loading, shown);
    if (!loadingLabel) return;
    if (shown)
        loadingLabel->Show();
    else
        loadingLabel->Hide();
}

// The back key is a flag of one frame, which a frame without a fixed step would miss.
void Splash::Update() {
    if (engine().input().backPressed()) engine().platform().quit();
}

void Splash::FixedUpdate() {
    for (engine::Node* spinner : {loading, webLoading})
        if (spinner && spinner->activeInHierarchy()) spinner->rotation += kSpinDegreesPerStep;
}

void Splash::MoveToNext(int index) {
    if (index < 0 || index >= static_cast<int>(kScreens.size())) {
        Debug::Log("no screen at position " + std::to_string(index));
        return;
    }
    openScreen(engine(), kScreens[static_cast<std::size_t>(index)]);
}

void Splash::updateMessage(const std::string& value) {
    try {
        const json player = json::parse(value);
        if (!player.is_object()) throw std::invalid_argument("the user is not a JSON object");
        // The same record a sign-in answer carries, handed over by an outside sign-in flow.
        const SignedInRecord signedIn = SignedInRecord::read(player);
        MessageFields::int32(player, "parent_id");  // read for its check only
        signedIn.storeIdentity(engine());
        signedIn.applyToUser();
        openScreen(engine(), kScreens[3]);
    } catch (const std::exception& error) {
        Nodes::setText(MessageNew, std::string(kSignInError) + error.what());
    }
}
