#pragma once
#include "server/room/Peer.h"

#include <cstdint>
#include <set>
#include <string>

namespace roomserver {

class Room;

// A user's session on the room server. It outlives its connection: when the link breaks, peer becomes
// null and the session waits for a resume until the recovery allowance runs out.
struct Session {
    std::int64_t id = 0;
    std::string userId;  // from the verified token
    Peer* peer = nullptr;
    Room* room = nullptr;  // the one joined room
    std::set<Room*> subscribedRooms;
    bool inLobby = false;
    bool lobbySubscribed = false;
    int allowanceSeconds = 120;
    std::int64_t brokenAtMillis = 0;

    void send(const Frame& frame) const {
        if (peer) peer->send(frame);
    }
};

}  // namespace roomserver
