#pragma once
#include "engine/Component.h"

// The pop-up the table screen shows when the room-server link is lost; its button asks the link to
// connect or resume again.
class InternetConnectionPopUp : public engine::Component {
public:
    // The reconnect button: hides the pop-up and asks the link to run its make-connection step. The
    // pop-up goes first, so a loss the link reports again at once shows it again.
    void reconnectInternet();
};
