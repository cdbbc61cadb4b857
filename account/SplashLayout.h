#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The start screen "Splash": the sign-in choices under a cover with the logo, the spinner and the
// loading label. Paths: "Splash/Canvas/Choices/LoginBtn", "Splash/Canvas/View/Loading", ...
class SplashLayout {
public:
    static constexpr const char* kScreen = "Splash";
    static void build(engine::Node& root);
    static void registerScreen(engine::Engine& engine);
};
