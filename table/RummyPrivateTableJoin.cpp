/*
 * Takes the typed table number through the local checks and hands it to the table search, hiding
 * the entry only once the search accepts it. Leaving takes two steps: cancel raises the question,
 * and quit or stay answers it.
 */
#include "table/RummyPrivateTableJoin.h"

#include <string>

#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "table/CreateTable.h"

namespace Pellora {

void RummyPrivateTableJoin::Start() { Nodes::setShown(quitePanel, false); }

void RummyPrivateTableJoin::JoinGame() {
    const std::string code = RoomId && RoomId->inputField() ? RoomId->inputField()->text : std::string();
    // Checked here before anything is sent: the room server only ever sees a decimal room id.
    if (code.empty()) return GameController::showToast(CreateTable::kEmptyRoomId);
    if (!CreateTable::isRoomId(code)) return GameController::showToast(CreateTable::kBadRoomId);
    if (!search) return;
    // A non-null result is the refusal to show; the entry then stays open so another number can be
    // tried.
    if (const char* refused = search->joinByCode(code)) return GameController::showToast(refused);
    node().setActive(false);
}

void RummyPrivateTableJoin::cancel() { Nodes::setShown(quitePanel, true); }

void RummyPrivateTableJoin::quit() {
    Nodes::setShown(quitePanel, false);
    node().setActive(false);
    if (search) search->BackAction();
}

void RummyPrivateTableJoin::stay() { Nodes::setShown(quitePanel, false); }

}  // namespace Pellora
