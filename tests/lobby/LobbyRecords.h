#pragma once
#include <memory>

#include "account/UserController.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"

// The run's records the lobby reads (the session and the user) and a room-server link whose client only
// records, kept across screens as the app keeps them.
struct LobbyRecords {
    GameManager* session = nullptr;
    UserController* user = nullptr;
    RecordingRoomClient* client = nullptr;

    static LobbyRecords build(Harness& h) {
        LobbyRecords made;
        engine::Node& records = h.engine().createRoot("Records");
        made.session = &records.addChild("GameManager").addComponent<GameManager>();
        made.user = &records.addChild("UserController").addComponent<UserController>();
        auto owned = std::make_unique<RecordingRoomClient>();
        made.client = owned.get();
        RoomServerLinkLayout::build(records, std::move(owned));
        h.engine().dontDestroyOnLoad(records);
        return made;
    }
};
