#include "connection/RoomClientAdapter.h"

#include "roomclient/RoomServerClient.h"

RoomClientAdapter::RoomClientAdapter(roomclient::RoomServerClient& client) : client_(client) {
    RoomChat::install(this);
    RoomOperations::install(this);
}

RoomClientAdapter::~RoomClientAdapter() {
    RoomChat::uninstall(this);
    RoomOperations::uninstall(this);
}

void RoomClientAdapter::sendChat(const std::string& text) { client_.sendChat(text); }
void RoomClientAdapter::getAllRooms() { client_.getAllRooms(); }
void RoomClientAdapter::getLiveRoomInfo(const std::string& roomId) { client_.getLiveRoomInfo(roomId); }

void RoomClientAdapter::createRoom(const std::string& name, const std::string& owner, int maxUsers,
                                   const Properties& properties) {
    client_.createRoom(name, owner, maxUsers, properties);
}

void RoomClientAdapter::joinRoom(const std::string& roomId) { client_.joinRoom(roomId); }
void RoomClientAdapter::joinRoomWithProperties(const Properties& properties) {
    client_.joinRoomWithProperties(properties);
}
void RoomClientAdapter::subscribeRoom(const std::string& roomId) { client_.subscribeRoom(roomId); }
void RoomClientAdapter::leaveRoom(const std::string& roomId) { client_.leaveRoom(roomId); }
