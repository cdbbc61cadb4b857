#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class GameBar;

// The form to complain about a game: it names the game and round from the game bar and posts
// "REPORT_GAME" with the complaint.
class ReportGameProblem : public engine::Component {
public:
    engine::Node* gameID = nullptr;
    engine::Node* Round = nullptr;
    engine::Node* Message = nullptr;
    GameBar* gameDetail = nullptr;

    void SubmitAction();
    void closePopUp();

    // "<game id>-<round>", as both reports name the game.
    static std::string gameOf(const GameBar* bar);
    // Both forms answer alike: a toast of the server's message, closing the form on "OK".
    static WebRequests::Handlers answerHandlers(engine::Node& form);

    void OnEnable() override;
    void OnDisable() override;

private:
    WebRequests requests_;
};

}  // namespace Pellora
