/*
 * Numbers the connection states from 1, so zero matches none of them.
 */
#pragma once

// Connection status numbers.
class NetworkTags {
public:
    static constexpr int CONNECTED = 1;
    static constexpr int NOT_CONNECTED = 2;
    static constexpr int DISCONNECTED = 3;
};
