#pragma once

namespace engine {
class Node;
}

namespace Pellora {

class GameScene;
class LoadingScreen;
class MenuPanel;

// The table screen's overlays: the menu "MenuPanel" with the quit question "QuitGamePanel", the
// settings panel "SettingPanel" (also behind the top bar's sound button), the rules pop-up, and the
// waiting overlay "LoadingScreen". Paths read "GameScene/Canvas/<name>/...".
class TableMenuLayout {
public:
    // The waiting overlay, the menu and the panels it opens; wires the screen's menu, quit and settings
    // fields.
    static MenuPanel& build(engine::Node& canvas, GameScene& scene);
    static LoadingScreen& buildLoadingScreen(engine::Node& canvas);
};

}  // namespace Pellora
