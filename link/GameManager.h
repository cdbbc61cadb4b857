#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Platform.h"
#include "engine/SingleInstance.h"
#include "link/RoomConnectionState.h"
#include "link/TableType.h"

// The one record of the game session for the whole run: the chosen table, how the table screen was
// entered, the room server's address and key, the link's state and a few shared flags. Plain fields:
// the screens named with each one write it directly.
class GameManager : public engine::SingleInstance<GameManager> {
public:
    std::int32_t GameType = 0;
    std::int32_t Varient = 0;
    std::int32_t VarientType = 0;
    std::int32_t NumberofUser = 0;
    float Price = 0;
    TableType Table = TableType::None;
    bool isPreRoom = false;
    std::int32_t preRoomID = 0;
    bool ChangeRoom = false;
    std::int32_t MyTable = 0;
    std::string ipAddress;
    std::int32_t port = 0;
    std::string api_key;
    RoomConnectionState connectionState = RoomConnectionState::NoConnected;
    bool Withdrawal = false;
    std::string AccessToken;

    // Copies the room server's key, port and host from a user-info answer, in that order. A port
    // that is missing or not a number throws FieldError there, after the key was copied.
    void copyRoomServer(const nlohmann::json& userInfo);
    void printAll() const;

    void Awake() override;
    void OnEnable() override;

private:
    void tokenReceived(const std::string& token);
    static void messageReceived(const engine::PushMessage& message);
};
