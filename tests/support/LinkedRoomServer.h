#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "account/UserController.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "roomclient/BeastRoomServerClient.h"
#include "server/auth/SessionToken.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "tests/support/Harness.h"
#include "tests/support/PostSignal.h"

// The real room server on 127.0.0.1 (port 0) and the app's real link and client to it, on a harness: the
// base of the tests that drive a screen against the server. The members keep the order in which they
// must be made and undone: the server outlives the harness, whose records hold the link.
class LinkedRoomServer {
protected:
    // Starts the server and puts the session records and the link on the harness; connects nothing.
    void startServerAndLink(const std::string& secret, const std::string& apiKey, const std::string& userId,
                            const std::function<void(roomserver::RoomServerSettings&)>& tune = {}) {
        secret_ = secret;
        roomserver::RoomServerSettings settings;
        settings.tokenSecret = secret;
        settings.apiKey = apiKey;
        settings.tickMillis = 20;
        if (tune) tune(settings);
        server = std::make_unique<roomserver::RoomServer>(settings, clock);
        port = server->port();
        server->start();

        engine::Node& records = h.engine().createRoot("Records");
        session = &records.addChild("GameManager").addComponent<GameManager>();
        session->api_key = apiKey;
        session->ipAddress = "127.0.0.1";
        session->port = port;
        user = &records.addChild("UserController").addComponent<UserController>();
        user->ConnectionId = userId;
        link = &RoomServerLinkLayout::build(records, newClient());
        link->setSessionTokenSource([this, userId] { return token(userId); });
        h.engine().dontDestroyOnLoad(records);
    }
    void stopServerAndLink() {
        link->Close();
        server->stop();
    }

    // Another player's own client, posting to the same main thread.
    std::unique_ptr<roomclient::BeastRoomServerClient> newClient() {
        return std::make_unique<roomclient::BeastRoomServerClient>(signal.poster(h.engine().mainThread()));
    }
    std::string token(const std::string& userId) const {
        return SessionToken::issue(userId, clock.nowSeconds() + 3600, secret_);
    }
    // Frames in virtual time (dt each) until the condition holds or the real-time deadline passes.
    bool until(const std::function<bool()>& done, double dt = 0,
               std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (true) {
            const long seen = signal.count();
            h.frame(dt);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            signal.waitForPost(seen, std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
        }
    }

    roomserver::ManualClock clock;
    std::unique_ptr<roomserver::RoomServer> server;
    int port = 0;
    PostSignal signal;
    Harness h;
    GameManager* session = nullptr;
    UserController* user = nullptr;
    Pellora::RoomServerLink* link = nullptr;

private:
    std::string secret_;
};
