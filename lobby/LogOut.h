#pragma once
#include "engine/Component.h"

// The log-out question. Yes tells the server to end the session (LOGOUT, its answer not awaited) and signs
// the player out on this device: every stored preference goes, and with
// them the user record, the balance shown, the tokens and the withdrawal right; the room-server
// connection closes and the login screen opens. No keeps them signed in.
class LogOut : public engine::Component {
public:
    static constexpr const char* kQuestion = "Do you want to log out?";

    void Yes();
    void No();
};
