#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class LobbyRoomBrowser;

// One row of the room list: a live table of the room server (keyed by its room id) or a table offer of
// the web API (keyed by its pre-room id). The list reuses a few rows for whatever part of it is on
// screen, so a row is refilled with updateRow whenever it is given another table.
class GameLobbyRow : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* gameName = nullptr;
    engine::Node* enterFee = nullptr;
    engine::Node* players = nullptr;
    // The row's "Join" badge, which reads "Full" on a table without a seat.
    engine::Node* joinBadge = nullptr;

    float price = 0;
    LobbyRoomBrowser* lobby = nullptr;
    std::string room;
    nlohmann::json cellData;
    bool preRoom = false;
    int preRoomID = 0;
    int number_of_player = 0;
    int total_player = 0;

    // A live room's row.
    void updateRow(const std::string& title, const std::string& fee, const std::string& seated, int total,
                   const std::string& roomId, LobbyRoomBrowser& owner);
    // A table offer's row; `entry` is its pre-room record.
    void updateRow(const std::string& title, const std::string& fee, const std::string& seated, int total,
                   int preRoomId, LobbyRoomBrowser& owner, const nlohmann::json& entry);
    bool roomExist(const std::string& id) const { return !preRoom && room == id; }
    // The row's tap: sits the player at the table when it has a seat and the balance covers it.
    void clickRow();

    // A stake as the row shows it: the rupee format without a zero fraction, never an exponent.
    static std::string feeText(float stake);

private:
    void fill(const std::string& title, const std::string& fee, const std::string& seated, int total,
              LobbyRoomBrowser& owner);
    void showBadge();
};

}  // namespace Pellora
