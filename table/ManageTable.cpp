#include "table/ManageTable.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "chrome/PopUpController.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/ListnerDelegate.h"
#include "link/MessageFields.h"
#include "link/RoomOperations.h"
#include "link/RoomResults.h"

using engine::Debug;

namespace Pellora {

void ManageTable::OnEnable() {
    listen(ListnerDelegate::onRoomJoinDone, [this](const RoomResult& room) { onRoomJoinDone(room); });
    listen(ListnerDelegate::onRoomSubscribeDone, [](const RoomResult&) {});
    listen(ListnerDelegate::onRoomUnSubscribeDone, [](const RoomResult&) {});
    listen(ListnerDelegate::onRoomCreatedDone, [](const RoomResult&) {});
    listen(ListnerDelegate::onRoomLeft, [](const RoomResult&) {});
    listen(ListnerDelegate::onGetRoomInfo, [](const LiveRoomInfo&) {});
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
    askForSeat();
}

void ManageTable::askForSeat() {
    try {
        TableCommands::sendGameRequest();
    } catch (...) {
        // The table commands log their own failures; a seat is asked for again on the next join.
    }
}

void ManageTable::onRoomJoinDone(const RoomResult& room) {
    const std::string table = engine().prefs().GetString(PrefKeys::TABLE_ID);
    if (room.result == 0) {
        try {
            engine().service<RoomOperations>().subscribeRoom(room.room.id);
        } catch (const std::exception& error) {
            Debug::Log(std::string("subscribe ") + room.room.id + ": " + error.what());
        }
        return;
    }
    // The link joins the table again after a fresh connection; a refusal means the room server no longer
    // has it (it restarted, or the table closed while the link was down).
    if (table.empty() || (!room.room.id.empty() && room.room.id != table)) return;
    Debug::Log("the table " + table + " could not be joined again (" + std::to_string(room.result) + ")");
    engine().prefs().SetString(PrefKeys::TABLE_ID, "");
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show("Message", kClosed);
    if (engine().hasScreen("RummyLobby")) engine().loadScreen("RummyLobby");
}

void ManageTable::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    try {
        if (message.tag() != "ROOM_META") return;
        const nlohmann::json* meta = message.object();
        const UserController* user = UserController::getInstance();
        // The table confirms a join the link made again: a seated player gets its table back.
        if (meta && user && MessageFields::text(*meta, "PLAYER") == user->ConnectionId) askForSeat();
    } catch (const std::exception& error) {
        Debug::Log(std::string("ROOM_META: ") + error.what());
    }
}

}  // namespace Pellora
