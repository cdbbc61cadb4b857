/*
 * Turns the score data, an array of rounds, into lines of text on the result grids. loadCell
 * empties the board and hands the data to loadContent, which fixes the lines from the first
 * round's players, then adds a column per round and fills the totals. The order matters: playerID
 * and TotalPlayer must be set before lineOf can place an entry on its line.
 */
#include "results/ScoreBoard.h"

#include <algorithm>
#include <vector>

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/MessageFields.h"
#include "results/ResultGrid.h"
#include "results/ResultRowManagement.h"

using engine::Debug;
using nlohmann::json;

namespace Pellora {

namespace {
constexpr float kMaxColumnWidth = 96;
constexpr std::int32_t kNobody = -1;

// Reads the id from its text; one that does not parse becomes kNobody, which lineOf never matches
// to a line.
std::int32_t idOf(const json& entry) {
    return MessageFields::parseInt32(MessageFields::text(entry, "player_id")).value_or(kNobody);
}
}  // namespace

// Returns a reference into the round itself, so it lasts only as long as the score data; the
// static empty array serves the other cases and outlives the call.
const json& ScoreBoard::detailOf(const json& round) {
    static const json empty = json::array();
    if (!round.is_object()) return empty;
    const auto it = round.find("detail");
    return it != round.end() && it->is_array() ? *it : empty;
}

int ScoreBoard::lineOf(const json& entry) const {
    const std::int32_t id = idOf(entry);
    // A line whose own id did not parse also holds kNobody, so without this check every unreadable
    // entry would land on that line.
    if (id == kNobody) return -1;
    for (int line = 0; line < TotalPlayer; ++line)
        if (playerID[static_cast<std::size_t>(line)] == id) return line;
    return -1;
}

void ScoreBoard::removeRoundColumns() {
    if (!RoundPanel) return;
    // The pointers are copied first, so the destroying loop does not walk a child list that may
    // change under it.
    std::vector<engine::Node*> columns;
    for (const auto& column : RoundPanel->children()) columns.push_back(column.get());
    for (engine::Node* column : columns) column->destroy();
}

void ScoreBoard::clearBoard() {
    removeRoundColumns();
    for (ResultGrid* grid : {NamePanel, ScorePanel})
        if (grid) {
            grid->clearAll();
            grid->hideAll();
        }
    playerID.fill(0);
    TotalPlayer = 0;
    if (manageRow) manageRow->initRow(0);
}

void ScoreBoard::loadCell(const json& data) {
    Nodes::setText(gameID, "Game ID:" + engine().prefs().GetString(PrefKeys::TABLE_ID));
    Nodes::setShown(PopUp, false);
    clearBoard();
    if (NamePanel) NamePanel->setTitle("Player Name");
    if (ScorePanel) ScorePanel->setTitle("Total Score");
    loadContent(data);
}

void ScoreBoard::loadContent(const json& data) {
    for (ResultGrid* grid : {NamePanel, ScorePanel})
        if (grid) grid->hideAll();
    if (!data.is_array() || data.empty()) {
        Debug::Log("No Record FFOund");
        Nodes::setShown(PopUp, true);
        return;
    }
    // The players: the first round's, at most six.
    const json& first = detailOf(data.front());
    // Eight players in the first round give six lines; the other two never enter playerID, so
    // lineOf drops their entries.
    TotalPlayer = std::min(static_cast<int>(first.size()), kMaxPlayers);
    if (TotalPlayer == 0) {
        Nodes::setShown(PopUp, true);
        return;
    }
    if (manageRow) manageRow->initRow(TotalPlayer);
    for (int line = 0; line < TotalPlayer; ++line) {
        const json& entry = first[static_cast<std::size_t>(line)];
        playerID[static_cast<std::size_t>(line)] = idOf(entry);
        if (NamePanel) NamePanel->showLine(line, MessageFields::text(entry, "name"));
    }

    // A column per round, as wide as the panel allows.
    const float panelWidth = RoundPanel ? RoundPanel->size.x : 0;
    // The data is not empty here, so the divisor is at least 1. A panel 480 wide gives 4 rounds 96
    // each (120 is capped) and 8 rounds 60 each.
    const float width = std::min(kMaxColumnWidth, panelWidth / static_cast<float>(data.size()));
    float x = 0;
    for (const json& round : data) {
        if (!RoundPanel || !Cell) break;
        engine::Node& column = RoundPanel->addChild("Round" + std::to_string(RoundPanel->childCount()));
        Cell(column, width);
        column.position = {x, 0};
        x += width;
        ResultGrid* grid = column.getComponent<ResultGrid>();
        if (!grid) continue;
        grid->setTitle(round.is_object() ? MessageFields::text(round, "round") : std::string());
        // Each line starts as a dash and the round's entries then write over it, so a player
        // absent from this round keeps the dash.
        for (int line = 0; line < TotalPlayer; ++line) grid->showLine(line, kNoEntry);
        for (const json& entry : detailOf(round))
            if (const int line = lineOf(entry); line >= 0) grid->showLine(line, MessageFields::text(entry, "point"));
    }

    // The totals: the last round's, or the one before when the last has no details yet.
    const json* totals = &detailOf(data.back());
    if (totals->empty() && data.size() > 1) totals = &detailOf(data[data.size() - 2]);
    if (!ScorePanel) return;
    for (int line = 0; line < TotalPlayer; ++line) ScorePanel->showLine(line, kNoEntry);
    for (const json& entry : *totals)
        if (const int line = lineOf(entry); line >= 0) ScorePanel->showLine(line, MessageFields::text(entry, "score"));
}

void ScoreBoard::ClosePopUp() {
    Nodes::setShown(PopUp, false);
    node().setActive(false);
}

}  // namespace Pellora
