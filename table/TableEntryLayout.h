#pragma once

namespace engine {
class Node;
}

namespace Pellora {

class GameScene;

// How the table screen reaches its room, drawn on its canvas: the table search ("CreateRoom": a turning
// ring, its status line, retry and back), the joined table's panel ("ManageRoom"), the private table's
// code pop-up ("TableIDPopUp") and the join-by-code entry ("TableJoinPopUp"), wired to the screen and to
// the table commands' controls. Built after the table commands, whose controls these panels are.
class TableEntryLayout {
public:
    static void build(engine::Node& canvas, GameScene& scene);
};

}  // namespace Pellora
