#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The table screen's menu: leave (through the quit question), settings, add cash, the two report
// forms, how to play. While it is shown its leave button follows whether the table lets the player
// go: a Points table always does when the menu opens, Pool and Deals only while the turn state says
// so, and every later can-leave event sets it from the turn state alone.
class MenuPanel : public engine::Component {
public:
    static constexpr const char* kQuitMessage = "Are you sure you want to quit from the game?";
    static constexpr int kOnTop = 200;
    // The report forms sit under the table's canvas by these names when the screen has them.
    static constexpr const char* kReportPlayer = "ReportPlayer";
    static constexpr const char* kReportGameProblem = "ReportGameProblem";

    // Wired by the layout (the report panels are found by name when first asked for).
    engine::Node* QuitGamePanel = nullptr;
    engine::Node* SettingPanel = nullptr;
    engine::Node* addCoinPanel = nullptr;
    engine::Node* LeaveGameButton = nullptr;
    engine::Node* ReportPlayerPanel = nullptr;
    engine::Node* ReportGameProblemPanel = nullptr;
    // Leaving for another table is a leave too, so it follows the same rule.
    engine::Node* ChangeTableButton = nullptr;
    engine::Node* InfoPanel = nullptr;

    void Start() override;
    void OnEnable() override;

    void Quit();
    void Exit();
    void Setting();
    void AddCoin();
    void HowToPlay();
    void reportPlayer();
    void reportGame();
    void Rules();

private:
    void setLeave(bool allowed);
    void openPanel(engine::Node* panel);
    // The report form of that name, looked up under the canvas until it is found.
    engine::Node* reportPanel(engine::Node*& field, const char* name);
};

}  // namespace Pellora
