#pragma once
#include <functional>

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The rummy lobby "RummyLobby": top bar, the game panels, the resume button, the bottom bar and the
// lobby's pop-ups, wired to RummyLobyScript and RummyLobyTopPanel. Paths read "RummyLobby/Canvas/...".
class RummyLobbyLayout {
public:
    static void build(engine::Node& root);
    // The same, with the rooms above adding their panels to the canvas before its components wake.
    static void buildWith(engine::Node& root, const std::function<void(engine::Node& canvas)>& addPanels);
    static void registerScreen(engine::Engine& engine);
};
