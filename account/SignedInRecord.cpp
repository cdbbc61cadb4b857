/*
 * Moves a sign-in answer into the app in separate steps: read() only builds a value,
 * storeIdentity() writes what must survive a restart, and applyToUser() fills the live user
 * object.
 */
#include "account/SignedInRecord.h"

#include <stdexcept>

#include "account/PrefKeys.h"
#include "account/SessionTokenStore.h"
#include "account/UserController.h"
#include "engine/Engine.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

SignedInRecord SignedInRecord::read(const nlohmann::json& record) {
    SignedInRecord out;
    out.id = MessageFields::text(record, "id");
    out.name = MessageFields::text(record, "name");
    out.email = MessageFields::text(record, "email");
    out.mobile = MessageFields::text(record, "mobile");
    out.state = MessageFields::text(record, "state");
    out.coin = MessageFields::amount(record, "coin");
    out.sessionToken = MessageFields::text(record, "session_token");
    return out;
}

// A save that is refused leaves the earlier token in the store, so a failed remember() needs
// forget() just as an empty token does.
void SignedInRecord::storeIdentity(engine::Engine& engine) const {
    engine.prefs().SetString(PrefKeys::ConnectionId, id);
    // A previous player's session must never speak for this one.
    if (sessionToken.empty() || !SessionTokenStore::remember(engine, sessionToken)) SessionTokenStore::forget(engine);
}

void SignedInRecord::applyToUser() const {
    UserController* user = UserController::getInstance();
    // Checked before the first assignment, so a missing user leaves the table balance unchanged
    // too.
    if (!user) throw std::runtime_error("there is no user record");
    user->ConnectionId = id;
    user->Email = email;
    user->Mobile = mobile;
    user->Coin = coin;
    user->State = state;
    user->Name = name;
    user->RealName = name;
    Pellora::GameController::coin = coin;
}
