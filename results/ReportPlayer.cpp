/*
 * Lets the player tick opponents and send one complaint about them. Opening the form hides the
 * rows, then hands them out to occupied seats in the table scene; a row's active state is what
 * marks it as taken. Submitting gathers the ids of ticked rows, and the game's name and the answer
 * handling come from ReportGameProblem.
 */
#include "results/ReportPlayer.h"

#include <nlohmann/json.hpp>

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "results/ReportGameProblem.h"
#include "results/ReportPlayerRow.h"
#include "table/GameBar.h"
#include "table/Opponent.h"

using engine::Debug;

namespace Pellora {

void ReportPlayer::OnEnable() {
    // The rows must be hidden first: getRow hands out hidden ones, so rows left from the last
    // opening would count as taken.
    for (ReportPlayerRow* row : PlayerRow)
        if (row) row->node().setActive(false);
    if (!_gameScene) return;
    std::vector<Opponent*> seats;
    _gameScene->getComponentsInChildren<Opponent>(seats, true);
    for (Opponent* seat : seats) {
        // An empty chair shows where a player left or nobody sat: there is nobody there to report.
        const bool chairShown = seat->chair && seat->chair->activeInHierarchy();
        if (chairShown || !seat->seated()) continue;
        ReportPlayerRow* row = getRow();
        // Once the rows run out, the remaining opponents are not listed.
        if (!row) break;
        row->initialize(seat->getPlayerName(), seat->player_id);
        // Showing the row claims it; otherwise the next getRow would return it again and the next
        // name would replace this one.
        row->node().setActive(true);
    }
}

void ReportPlayer::OnDisable() { requests_.cancelAll(); }

ReportPlayerRow* ReportPlayer::getRow() {
    for (ReportPlayerRow* row : PlayerRow)
        if (row && !row->node().activeSelf()) return row;
    return nullptr;
}

void ReportPlayer::SubmitAction() {
    const std::string complaint = Message && Message->inputField() ? Message->inputField()->text : std::string();
    if (complaint.empty()) {
        engine().platform().showToast(kEmptyComplaint);
        return;
    }
    nlohmann::json ids = nlohmann::json::array();
    // A hidden row may still hold a tick from an earlier opening, so it must be active to count.
    // Ticks on "7" and "9" are sent as ["7","9"], and no ticks as [].
    for (ReportPlayerRow* row : PlayerRow)
        if (row && row->node().activeSelf() && row->getSelection()) ids.push_back(row->getID());
    const UserController* user = UserController::getInstance();
    requests_.post(engine(),
                   WebOperations::REPORT_PLAYER(user ? user->ConnectionId : std::string(),
                                                ReportGameProblem::gameOf(gameDetail), ids.dump(), complaint),
                   ReportGameProblem::answerHandlers(node()));
}

void ReportPlayer::closePopUp() { node().setActive(false); }

}  // namespace Pellora
