#pragma once

// State of the link to the room server.
enum class RoomConnectionState {
    NoConnected = 0,
    Connected = 1,
    Recoverable = 2,
    NotRecoverable = 3,
    Connecting = 4,
    Reconnecting = 5,
};
