/*
 * Both answers hide the confirmation's node; yes also sends the drop command.
 */
#include "table/DropGame.h"

#include "connection/TableCommands.h"
#include "engine/Node.h"

namespace Pellora {

void DropGame::Yes() {
    node().setActive(false);
    TableCommands::dropGame();
}

void DropGame::No() { node().setActive(false); }

}  // namespace Pellora
