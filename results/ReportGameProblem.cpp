/*
 * Sends a complaint about the current game and holds the parts that the player report shares with
 * it. Opening the form copies the id and round from the game bar into its labels; submitting reads
 * the bar again through gameOf and posts the text. The outcome comes back through answerHandlers
 * as a toast, and hiding the form cancels what is still pending.
 */
#include "results/ReportGameProblem.h"

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "results/ReportPlayer.h"
#include "table/GameBar.h"

using engine::Debug;

namespace Pellora {

// With id "T12" and round "3" this gives "T12-3"; without a bar it gives a lone "-".
std::string ReportGameProblem::gameOf(const GameBar* bar) {
    if (!bar) return "-";
    return bar->getGameID() + "-" + bar->getRoundNumber();
}

WebRequests::Handlers ReportGameProblem::answerHandlers(engine::Node& form) {
    // The handlers keep this pointer after the call returns, so the form's node must outlive the
    // request they are posted with.
    engine::Node* shown = &form;
    return {.networkError =
                [shown](const std::string& error) {
                    Debug::Log("report not sent: " + error);
                    shown->engine().platform().showToast(ReportPlayer::kFailed);
                },
            .completed = {},
            .answer =
                [shown](const WebAnswer& answer) {
                    Debug::Log("response " + answer.json().dump());
                    shown->engine().platform().showToast(answer.message());
                    // A refused report leaves the form open with its text, so the player can send
                    // it again.
                    if (answer.isOk()) shown->setActive(false);
                },
            // A body that is not an answer is a failure the player can retry, like a lost connection.
            .unreadable = [shown] { shown->engine().platform().showToast(ReportPlayer::kFailed); }};
}

void ReportGameProblem::OnEnable() {
    const GameBar* bar = gameDetail;
    Nodes::setText(gameID, "Game ID : " + (bar ? bar->getGameID() : std::string()));
    Nodes::setText(Round, "Round No : " + (bar ? bar->getRoundNumber() : std::string()));
}

void ReportGameProblem::OnDisable() { requests_.cancelAll(); }

void ReportGameProblem::SubmitAction() {
    // A missing node or input field counts as an empty complaint and ends in the same toast.
    const std::string complaint = Message && Message->inputField() ? Message->inputField()->text : std::string();
    if (complaint.empty()) {
        engine().platform().showToast(ReportPlayer::kEmptyComplaint);
        return;
    }
    const UserController* user = UserController::getInstance();
    requests_.post(engine(),
                   WebOperations::REPORT_GAME(user ? user->ConnectionId : std::string(), gameOf(gameDetail), complaint),
                   answerHandlers(node()));
}

void ReportGameProblem::closePopUp() { node().setActive(false); }

}  // namespace Pellora
