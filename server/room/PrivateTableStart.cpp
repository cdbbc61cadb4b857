/*
 * Decides when a private table's next game may begin. Commands record the wish to start or a
 * player's readiness, and the start check combines these with who is seated at that moment. The
 * end of a game clears both, so readiness has to be declared after it to count for the next one.
 */
#include "server/room/PrivateTableStart.h"

#include "server/room/ServerMessages.h"

#include <algorithm>

namespace roomserver {

// Bots are left out too, so they neither count towards the two players needed nor have to be
// ready.
std::vector<std::string> PrivateTableStart::seatedPlayers(const std::vector<TableSeat>& seats) {
    std::vector<std::string> seated;
    for (const TableSeat& seat : seats)
        if (seat.occupied() && !seat.leaving && !seat.bot) seated.push_back(seat.userId);
    return seated;
}

std::string PrivateTableStart::starter(const std::vector<std::string>& seated) const {
    if (std::find(seated.begin(), seated.end(), creatorId_) != seated.end()) return creatorId_;
    // With nobody seated the creator keeps the say.
    return seated.empty() ? creatorId_ : seated.front();
}

std::optional<std::string> PrivateTableStart::command(const std::string& userId, const std::string& tag,
                                                      const std::vector<std::string>& seated) {
    if (std::find(seated.begin(), seated.end(), userId) == seated.end()) return "Take a seat at the table first";
    if (tag == "READY_FOR_NEXT_DEAL") {
        // Before the first game nobody is asked whether to play again; only the creator starts it.
        if (!firstGamePlayed_) return "The table's creator starts the first game";
        ready_.insert(userId);
        return std::nullopt;
    }
    if (userId != starter(seated)) return "Only the table's creator can start the game";
    if (started_) return "The game has already been started";
    // Holds until the game is over, so a start given by a lone player takes effect once a second
    // one sits down.
    started_ = true;
    return std::nullopt;
}

bool PrivateTableStart::mayStart(TableRoom& room, const std::vector<std::string>& seated) {
    const bool enough = seated.size() >= 2;
    // Only those seated now are asked: if A and B are ready and C is not, C's leaving lets the
    // game start, while a newcomer holds it back until ready. The first game cannot start this
    // way.
    if (!started_ && firstGamePlayed_ && enough &&
        std::all_of(seated.begin(), seated.end(), [this](const std::string& id) { return ready_.contains(id); }))
        started_ = true;
    if (started_ && enough) return true;
    // Phase 0: the table's code stays on its creator's screen while the friends gather.
    room.broadcast(ServerMessages::gameState(0));
    room.broadcast(ServerMessages::waitingForPlayer());
    room.broadcast(ServerMessages::playerWaiting(started_ ? "Waiting for another player to join"
                                                          : "Waiting for the table's creator to start the game"));
    return false;
}

void PrivateTableStart::gameOver() {
    firstGamePlayed_ = true;
    started_ = false;
    ready_.clear();
}

}  // namespace roomserver
