#pragma once
#include "server/room/TableRoom.h"
#include "server/room/TableSeat.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace roomserver {

// When a private table may deal its next game. Friends gather at a private table before they play, so
// the first game waits for the table's creator to say "START_GAME" instead of starting as soon as two
// players sit; after each game it waits again, until every seated player has said "READY_FOR_NEXT_DEAL"
// or the creator starts it. A creator who has left hands the say to the player in the first seat, so a
// table is never stuck waiting for somebody who is gone.
class PrivateTableStart {
public:
    explicit PrivateTableStart(std::string creatorId) : creatorId_(std::move(creatorId)) {}

    // The commands this rule takes at a private table.
    static bool takes(const std::string& tag) { return tag == "START_GAME" || tag == "READY_FOR_NEXT_DEAL"; }

    // A player's "START_GAME" or "READY_FOR_NEXT_DEAL", with the seated players in seat order. Returns
    // why it was refused, or nothing when it was taken.
    std::optional<std::string> command(const std::string& userId, const std::string& tag,
                                       const std::vector<std::string>& seated);

    // Whether the next game may start now: it has been started and two or more are seated. When it may
    // not, the seated players are told whom they wait for (the table's waiting messages in phase 0, which
    // keeps the creator's code pop-up open).
    bool mayStart(TableRoom& room, const std::vector<std::string>& seated);

    // A game has ended: the next one waits for the players again.
    void gameOver();

    bool started() const { return started_; }
    const std::string& creatorId() const { return creatorId_; }
    // The people seated for the next game, in seat order (a leaving player is not).
    static std::vector<std::string> seatedPlayers(const std::vector<TableSeat>& seats);
    // Who may start the table now: its creator while seated, else the player in the first seat.
    std::string starter(const std::vector<std::string>& seated) const;

private:
    std::string creatorId_;
    bool started_ = false;
    bool firstGamePlayed_ = false;
    std::set<std::string> ready_;
};

}  // namespace roomserver
