#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The sign-up screen "CreateAccount": the six inputs, the terms check box, the buttons, the spinner
// (named "loading"), the state panel and the location gate. Paths: "CreateAccount/Canvas/PlayerName",
// "CreateAccount/Canvas/MobileHolder/Mobile", "CreateAccount/Canvas/TermsToggle", ...
class CreateAccountLayout {
public:
    static constexpr const char* kScreen = "CreateAccount";
    static void build(engine::Node& root);
    static void registerScreen(engine::Engine& engine);
};
