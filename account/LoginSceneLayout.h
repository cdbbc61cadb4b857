#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The login screen "LoginScene": login name and password, the buttons, the loading indicator, the
// error panel, the password recovery panel and the location gate. Paths: "LoginScene/Canvas/Nickname",
// "LoginScene/Canvas/LoginBtn", "LoginScene/Canvas/ErrorPanel/Box/Message", ...
class LoginSceneLayout {
public:
    static constexpr const char* kScreen = "LoginScene";
    static void build(engine::Node& root);
    static void registerScreen(engine::Engine& engine);
    // The location gate as both account screens carry it.
    static void addLocation(engine::Node& canvas);
};
