#pragma once

namespace engine {
class Node;
}

namespace Pellora {
class LobbyRoomBrowser;
}

// The lobby's table list panel "RoomList" (hidden until asked for): filter buttons, column headings, a
// few reused rows and the low-balance pop-up, wired to LobbyRoomBrowser. Paths read
// "RummyLobby/Canvas/RoomList/Body/...".
class RoomListLayout {
public:
    static constexpr int kRowsShown = 6;

    static Pellora::LobbyRoomBrowser& build(engine::Node& canvas);
    // Shows the panel of this screen on a kind (1 Points, 2 Deals, 3 Pool, 4 All); any node of the
    // lobby's canvas finds it. Does nothing on a screen without one.
    static void show(engine::Node& fromCanvas, int kind);
};
