/*
 * Posts the user's presence when the surviving instance wakes and again when the application
 * quits. Both reports go through one sender, which logs the answer and catches exceptions, so a
 * failed report does not disturb start or quit.
 */
#include "connection/OnlineController.h"

#include <cstdio>

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "account/WebRequests.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

using engine::Debug;

namespace {

std::string secondsSinceStart(const engine::Engine& engine) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", engine.time());
    return text;
}

}  // namespace

OnlineController::OnlineController() : requests_(std::make_unique<WebRequests>()) {}

OnlineController::~OnlineController() = default;

void OnlineController::Awake() {
    // A later copy stops here, before it could report the user online a second time.
    if (!claimInstance()) return;
    Debug::Log("Online user " + secondsSinceStart(engine()));
    sendUpdateUser("1");
}

void OnlineController::OnApplicationQuit() {
    sendUpdateUser("0");
    Debug::Log("Application ending after " + secondsSinceStart(engine()) + " seconds");
}

void OnlineController::sendUpdateUser(const std::string& status) {
    const UserController* user = UserController::getInstance();
    WebRequests::Handlers handlers;
    handlers.networkError = [](const std::string&) {};
    handlers.answer = [](const WebAnswer& answer) { Debug::Log("UPDATE_USER_STATUS " + answer.json().dump()); };
    try {
        // Without a UserController the report is still attempted, with an empty id.
        requests_->post(engine(), WebOperations::UPDATE_USER_STATUS(user ? user->ConnectionId : std::string(), status),
                        std::move(handlers));
    } catch (const std::exception& error) {
        Debug::Log(std::string("UPDATE_USER_STATUS not sent: ") + error.what());
    }
}
