#pragma once
#include "roomclient/RoomServerListener.h"
#include "roomclient/RoomServerTypes.h"

#include <cstdint>
#include <string>

namespace roomclient {

// What the app needs of the room server. Every operation returns at once and reports through the
// registered listener; an operation called in a wrong state (before initialise, while not connected,
// ...) throws std::logic_error, which callers catch and log.
class RoomServerClient {
public:
    virtual ~RoomServerClient() = default;

    // host may be a plain name or address, or "ws://name" / "wss://name" (wss means TLS).
    virtual void initialize(const std::string& appKey, const std::string& host, int port) = 0;
    // Seconds the server keeps a broken session resumable; sent with connect and resume.
    virtual void setRecoveryAllowance(int seconds) = 0;
    // One listener for connection, chat, lobby, notification, room, update and zone events; not owned.
    virtual void registerListener(RoomServerListener* listener) = 0;

    // authData is the signed session token issued by the web API.
    virtual void connect(const std::string& userName, const std::string& authData) = 0;
    // Resumes with the authentication data of the last connect.
    virtual void resumeSession(std::int64_t sessionId, const std::string& userName) = 0;
    virtual std::int64_t currentSessionId() const = 0;
    virtual void disconnect() = 0;

    virtual void joinLobby() = 0;
    virtual void subscribeLobby() = 0;
    virtual void getAllRooms() = 0;
    virtual void getLiveRoomInfo(const std::string& roomId) = 0;
    virtual void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                            const RoomProperties& properties) = 0;
    virtual void joinRoom(const std::string& roomId) = 0;
    virtual void joinRoomWithProperties(const RoomProperties& properties) = 0;
    virtual void subscribeRoom(const std::string& roomId) = 0;
    virtual void leaveRoom(const std::string& roomId) = 0;
    virtual void sendChat(const std::string& text) = 0;
};

}  // namespace roomclient
