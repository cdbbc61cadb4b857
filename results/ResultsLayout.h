#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Pellora {

// The results room's part of the table screen "GameScene": the result panel with the pool controls, the
// play-again question, the split question, answer and share table, the score board with its button and
// the round detail, and the two report forms ("ReportPlayer", "ReportGameProblem", which other panels open
// by name). Built onto the canvas GameSceneLayout made, before the screen's first frame, and wired into
// the table screen's controller where it handles the same panels.
class ResultsLayout {
public:
    static void build(engine::Node& root);
    // The whole table screen: GameSceneLayout's, then this.
    static void buildScreen(engine::Node& root);
    // "GameScene": the table screen, then this.
    static void registerScreen(engine::Engine& engine);
};

}  // namespace Pellora
