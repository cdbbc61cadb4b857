#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;
struct RoomResult;

namespace Pellora {

// The table screen's panel once the room is joined: shown, it asks the table for a seat (the room join
// only makes the player a watcher). It keeps the room subscribed when the link joins it again, asks for
// the seat again when the table confirms such a join, and takes the player to the lobby when the room
// server no longer has the table.
class ManageTable : public engine::Component {
public:
    static constexpr const char* kClosed = "This table has closed. Please pick a table from the lobby.";

    void OnEnable() override;

    void onRoomJoinDone(const RoomResult& room);
    void onRecivedMassage(const std::string& sender, const ChatMessage& message);

private:
    static void askForSeat();
};

}  // namespace Pellora
