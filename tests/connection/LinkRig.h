#pragma once
#include <memory>
#include <string>

#include "account/UserController.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "engine/Subscription.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "tests/connection/RecordingRoomServerClient.h"
#include "tests/support/Harness.h"

// A headless app with the session record, the signed-in user "1001", the lobby and table screens
// (empty), and the room-server link over a recording client that has seen the device's network.
// Counts the link's loss reports and recover requests.
struct LinkRig {
    Harness h;
    GameManager* session = nullptr;
    UserController* user = nullptr;
    RecordingRoomServerClient* client = nullptr;
    Pellora::RoomServerLink* link = nullptr;
    int losses = 0;
    int recoverRequests = 0;
    engine::Subscription lossCount;
    engine::Subscription recoverCount;

    LinkRig() {
        h.registerScreen("RummyLobby", [](engine::Node&) {});
        h.registerScreen("GameScene", [](engine::Node&) {});
        session = &h.engine().createRoot("Session").addComponent<GameManager>();
        session->api_key = "app-key";
        session->ipAddress = "127.0.0.1";
        session->port = 4000;
        user = &h.engine().createRoot("User").addComponent<UserController>();
        user->ConnectionId = "1001";
        h.open("RummyLobby");

        auto fake = std::make_unique<RecordingRoomServerClient>();
        client = fake.get();
        link = &RoomServerLinkLayout::build(h.engine().createRoot("Boot"), std::move(fake));
        link->setSessionTokenSource([] { return std::string("token-1001"); });
        // One fixed step: the link has seen the local network, so a later change is a real one.
        h.advance(0.05);
        lossCount = ListnerDelegate::onInternetDisconnected.subscribe([this] { ++losses; });
        recoverCount = Pellora::GameController::onRecoverConnection.subscribe([this] { ++recoverRequests; });
    }

    RoomConnectionState state() const { return session->connectionState; }
    roomclient::RoomServerListener& listener() const { return *client->listener; }

    // startConnection and the answer `result` to the connect it makes.
    void connectWith(int result, std::int64_t sessionId = 0) {
        client->sessionId = sessionId;
        link->startConnection();
        listener().onConnectDone(result);
    }
};
