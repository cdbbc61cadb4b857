/*
 * Claims the single session record, keeps the push token in the preferences, logs push messages
 * and copies the room server's address out of a JSON answer. Awake claims the instance and resets
 * the link state; OnEnable connects the platform's two push events to the private handlers.
 */
#include "link/GameManager.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "link/MessageFields.h"

using engine::Debug;

namespace {
constexpr const char* kPushTokenKey = "FCM_TOKEN";
}

void GameManager::Awake() {
    // A duplicate that cannot claim the instance leaves before it writes any state.
    if (!claimInstance()) return;
    connectionState = RoomConnectionState::NoConnected;
}

void GameManager::OnEnable() {
    Debug::Log(std::string(kPushTokenKey) + " : " + engine().prefs().GetString(kPushTokenKey));
    auto& platform = engine().platform();
    listen(platform.onTokenReceived, [this](const std::string& token) { tokenReceived(token); });
    listen(platform.onMessageReceived, [](const engine::PushMessage& message) { messageReceived(message); });
}

void GameManager::tokenReceived(const std::string& token) { engine().prefs().SetString(kPushTokenKey, token); }

void GameManager::messageReceived(const engine::PushMessage& message) {
    try {
        Debug::Log("Body :" + message.body);
        Debug::Log("Title :" + message.title);
        for (const auto& [key, value] : message.data) Debug::Log(key + " :" + value);
    } catch (...) {
        // Logging a notification is a courtesy; nothing depends on it.
    }
}

void GameManager::copyRoomServer(const nlohmann::json& userInfo) {
    // If userInfo is not an object, api_key becomes empty and the port line throws, so port and
    // ipAddress keep their previous values.
    api_key = MessageFields::text(userInfo, "api_key");
    port = MessageFields::int32(userInfo, "port");
    ipAddress = MessageFields::text(userInfo, "ipAddress");
}

void GameManager::printAll() const {
    Debug::Log("GameType : " + std::to_string(GameType));
    Debug::Log("Varient : " + std::to_string(Varient));
    Debug::Log("VarientType : " + std::to_string(VarientType));
    Debug::Log("NumberofUser : " + std::to_string(NumberofUser));
}
