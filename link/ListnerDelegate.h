/*
 * Relays room results, lobby signals and network status from the caller of a static function to
 * the listeners of the matching static event. Each function raises exactly one event and does not
 * look at its arguments, so a failed result takes the same path as a success and the listener must
 * check the result field itself. QuickPlay does this for the join and create events.
 */
#pragma once
#include <string>

#include "engine/Event.h"
#include "link/RoomResults.h"

// Fan-out of the room-server client's room and lobby results and of the link's network status.
class ListnerDelegate {
public:
    template <class... Args>
    using Event = engine::Event<Args...>;

    // These five events share one payload type, so a handler cannot tell from the RoomResult which
    // operation it answers; only the event it listens on says that.
    static inline Event<const RoomResult&> onRoomJoinDone;
    static inline Event<const RoomResult&> onRoomSubscribeDone;
    static inline Event<const RoomResult&> onRoomUnSubscribeDone;
    static inline Event<const RoomResult&> onRoomCreatedDone;
    static inline Event<const RoomResult&> onRoomLeft;
    static inline Event<const LiveRoomInfo&> onGetRoomInfo;
    static inline Event<const AllRoomsResult&> onGetAllRoom;
    static inline Event<> onLobbyJoin;
    static inline Event<> onLobbyLeft;
    static inline Event<> onRefreshLobby;
    static inline Event<> onGameConnected;
    static inline Event<> onInternetDisconnected;
    static inline Event<> onMakeInternetConnection;
    static inline Event<const std::string&, int> onInternetConnectionStatus;

    static void roomJoinDone(const RoomResult& room) { onRoomJoinDone.raise(room); }
    static void roomSubscribeDone(const RoomResult& room) { onRoomSubscribeDone.raise(room); }
    static void roomUnSubscribeDone(const RoomResult& room) { onRoomUnSubscribeDone.raise(room); }
    static void roomCreatedDone(const RoomResult& room) { onRoomCreatedDone.raise(room); }
    static void roomleft(const RoomResult& room) { onRoomLeft.raise(room); }
    static void getRoomInfoDone(const LiveRoomInfo& info) { onGetRoomInfo.raise(info); }
    static void getAllRoom(const AllRoomsResult& rooms) { onGetAllRoom.raise(rooms); }
    static void lobbyJoin() { onLobbyJoin.raise(); }
    static void lobbyLeft() { onLobbyLeft.raise(); }
    static void refreshLobby() { onRefreshLobby.raise(); }
    static void gameConnect() { onGameConnected.raise(); }
    static void internetDisconnect() { onInternetDisconnected.raise(); }
    static void makeConnection() { onMakeInternetConnection.raise(); }
    // Text and number are passed on as given; nothing here checks that they agree.
    static void internetStatus(const std::string& status, int number) {
        onInternetConnectionStatus.raise(status, number);
    }
};
