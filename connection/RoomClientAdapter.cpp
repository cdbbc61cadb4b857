/*
 * Registers itself with the engine under both seams and forwards each request straight to the
 * client. It keeps no queue and returns nothing, so a request's outcome has to arrive through the
 * client's listener.
 */
#include "connection/RoomClientAdapter.h"

#include "engine/Engine.h"
#include "roomclient/RoomServerClient.h"

RoomClientAdapter::RoomClientAdapter(engine::Engine& engine, roomclient::RoomServerClient& client)
    : engine_(engine), client_(client) {
    engine_.provide<RoomChat>(*this);
    engine_.provide<RoomOperations>(*this);
}

RoomClientAdapter::~RoomClientAdapter() {
    // The engine and the client are held by reference, so both must outlive the adapter; the
    // engine is still used here to take back the two registrations made in the constructor.
    engine_.withdraw<RoomChat>(*this);
    engine_.withdraw<RoomOperations>(*this);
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
