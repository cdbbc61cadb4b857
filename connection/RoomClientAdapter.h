#pragma once
#include <string>

#include "link/RoomChat.h"
#include "link/RoomOperations.h"

namespace engine {
class Engine;
}
namespace roomclient {
class RoomServerClient;
}

// Puts one room-server client behind the app's two seams, RoomChat (the table's messages) and
// RoomOperations (the screens' room requests), as the engine's services for as long as the adapter
// lives. The client is not owned; whatever it throws reaches the caller unchanged.
class RoomClientAdapter final : public RoomChat, public RoomOperations {
public:
    RoomClientAdapter(engine::Engine& engine, roomclient::RoomServerClient& client);
    ~RoomClientAdapter() override;
    RoomClientAdapter(const RoomClientAdapter&) = delete;
    RoomClientAdapter& operator=(const RoomClientAdapter&) = delete;

    void sendChat(const std::string& text) override;

    void getAllRooms() override;
    void getLiveRoomInfo(const std::string& roomId) override;
    void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                    const Properties& properties) override;
    void joinRoom(const std::string& roomId) override;
    void joinRoomWithProperties(const Properties& properties) override;
    void subscribeRoom(const std::string& roomId) override;
    void leaveRoom(const std::string& roomId) override;

private:
    engine::Engine& engine_;
    roomclient::RoomServerClient& client_;
};
