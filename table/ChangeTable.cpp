/*
 * Turns the ring on each fixed step and repeats the leave request when a room event calls for it.
 * Both listeners end in leaveAgain, which shares one retry counter between them, and showing the
 * overlay again resets that counter.
 */
#include "table/ChangeTable.h"

#include <exception>
#include <string>

#include "account/PrefKeys.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ListnerDelegate.h"
#include "link/RoomOperations.h"

using engine::Debug;

namespace Pellora {

void ChangeTable::OnEnable() {
    retries_ = 0;
    listen(ListnerDelegate::onRoomLeft, [this](const RoomResult& room) {
        // The two events read the result in opposite senses: here a non-zero value asks again,
        // below a zero does.
        if (room.result != 0) leaveAgain();
    });
    listen(ListnerDelegate::onRoomUnSubscribeDone, [this](const RoomResult& room) {
        if (room.result == 0) leaveAgain();
    });
}

void ChangeTable::FixedUpdate() {
    if (Ring) Ring->rotation += kDegreesPerStep;
}

void ChangeTable::leaveAgain() {
    if (retries_ >= kMaxLeaveRetries) return;
    // Counted before the request, so one that throws uses up a try too.
    ++retries_;
    const std::string table = engine().prefs().GetString(PrefKeys::TABLE_ID);
    try {
        engine().service<RoomOperations>().leaveRoom(table);
    } catch (const std::exception& error) {
        Debug::Log("ChangeTable: leave " + table + ": " + error.what());
    }
}

}  // namespace Pellora
