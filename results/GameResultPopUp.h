#pragma once

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The question that closes a finished game: play another (the same private Points table deals again; any
// other table is left for a new one of the same kind) or go back to the lobby. Either way off the table,
// the table hears "LEAVE_ROOM" first, as when the player quits, so the seat is not kept for a player who
// is gone. A next deal at this table closes the question: the player stayed.
class GameResultPopUp : public engine::Component {
public:
    engine::Node* userTitle = nullptr;
    engine::Node* userMessage = nullptr;

    void yesAction();
    void noAction();

    void OnEnable() override;
    void OnDisable() override;

private:
    void refreshBalance();
    void leaveTable();
    void close();

    WebRequests requests_;
};

}  // namespace Pellora
