#pragma once
#include <string>
#include <vector>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class GameBar;
class ReportPlayerRow;

// The form to complain about other players at the table: a row per seated opponent to tick, a complaint,
// and "REPORT_PLAYER" with the game's id and round from the game bar.
class ReportPlayer : public engine::Component {
public:
    engine::Node* Message = nullptr;
    engine::Node* Conatainer = nullptr;
    std::vector<ReportPlayerRow*> PlayerRow;
    // The table screen's canvas, whose opponent seats fill the rows.
    engine::Node* _gameScene = nullptr;
    GameBar* gameDetail = nullptr;

    void SubmitAction();
    void closePopUp();
    // The next hidden row, or none when all are in use.
    ReportPlayerRow* getRow();

    static constexpr int kRows = 5;
    static constexpr const char* kEmptyComplaint = "Enter your complaint!";
    static constexpr const char* kFailed = "Some error has been occured. Please try again.";

    void OnEnable() override;
    void OnDisable() override;

private:
    WebRequests requests_;
};

}  // namespace Pellora
