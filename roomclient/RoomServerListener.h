#pragma once
#include "roomclient/RoomServerTypes.h"

namespace roomclient {

// The one listener of a room-server client. Every callback runs on the thread that drains the client's
// poster (the main thread), in the order the server's answers arrived. Default bodies do nothing, so a
// listener overrides only what it needs.
class RoomServerListener {
public:
    virtual ~RoomServerListener() = default;

    // Connection: connect and resume answer here (0, 8, 9 or another code), as does a broken link (9).
    virtual void onConnectDone(int /*result*/) {}
    virtual void onDisconnectDone(int /*result*/) {}

    // Chat.
    virtual void onSendChatDone(int /*result*/) {}

    // Lobby.
    virtual void onJoinLobbyDone(const LobbyEvent&) {}
    virtual void onSubscribeLobbyDone(const LobbyEvent&) {}
    virtual void onLeaveLobbyDone(const LobbyEvent&) {}
    virtual void onUnsubscribeLobbyDone(const LobbyEvent&) {}

    // Zone.
    virtual void onCreateRoomDone(const RoomEvent&) {}
    virtual void onGetAllRoomsDone(const AllRoomsEvent&) {}

    // Room.
    virtual void onJoinRoomDone(const RoomEvent&) {}
    virtual void onSubscribeRoomDone(const RoomEvent&) {}
    virtual void onLeaveRoomDone(const RoomEvent&) {}
    virtual void onGetLiveRoomInfoDone(const LiveRoomInfoEvent&) {}

    // Notifications pushed by the server.
    virtual void onChatReceived(const ChatEvent&) {}
    virtual void onRoomCreated(const RoomData&) {}
    virtual void onUserJoinedRoom(const RoomData&, const std::string& /*userId*/) {}
    virtual void onUserLeftRoom(const RoomData&, const std::string& /*userId*/) {}
    virtual void onUserJoinedLobby(const std::string& /*userId*/) {}
    virtual void onUserLeftLobby(const std::string& /*userId*/) {}
    virtual void onRoomPropertyChanged(const RoomData&, const RoomProperties& /*properties*/,
                                       const RoomProperties& /*lockedProperties*/) {}

    // Update: peer updates are not used by this service; the hook exists so a listener of every kind
    // can be registered.
    virtual void onUpdatePeersReceived(const std::string& /*data*/) {}
};

}  // namespace roomclient
