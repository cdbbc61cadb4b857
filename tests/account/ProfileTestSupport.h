#pragma once
#include <string>

#include "account/AccountSharedObjects.h"
#include "account/ProfileLayout.h"
#include "account/UserController.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "tests/account/AccountTestSupport.h"

// A run with a screen "Profile" that holds the real profile panel, and a signed-in player in the
// user record. The panel is built hidden, as the lobby builds it; show() opens it.
class ProfileRun {
public:
    static constexpr const char* kPanel = "Profile/Canvas/ProfilePanel";

    ProfileRun() {
        h.registerScreen("Profile", [](engine::Node& root) {
            AccountSharedObjects::addTo(root);
            engine::Node& canvas = Widgets::backdrop(root, "Canvas");
            ProfileLayout::build(canvas);
        });
        h.open("Profile");
        user = UserController::getInstance();
        user->ConnectionId = "42";
        user->Name = "Asha Rao";
        user->RealName = "Asha Rao";
        user->Email = "asha@example.in";
        user->Mobile = "9876543210";
        user->State = "Kerala";
        user->Coin = 150.5f;
        user->Deposite = 100.25f;
        user->ACCESS_TOKEN = "page tok/1";
    }

    void show() {
        h.node(kPanel).setActive(true);
        h.frame();
    }
    // A path under the profile panel.
    static std::string at(const std::string& relative) {
        std::string path = kPanel;
        path += '/';
        path += relative;
        return path;
    }

    std::size_t requests(const std::string& tag) {
        std::size_t n = 0;
        for (const auto& call : run.h.http().calls()) n += call.field("TAG") == tag ? 1 : 0;
        return n;
    }

    AccountRun run;
    Harness& h = run.h;
    UserController* user = nullptr;
};
