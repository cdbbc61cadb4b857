#pragma once
#include "server/room/DealDeck.h"

#include <cstdint>
#include <string>
#include <vector>

namespace roomserver {

// One seat at a rummy table and what its player holds and has done in the current deal.
struct TableSeat {
    static constexpr int kPlaying = 1;
    static constexpr int kDropped = 3;
    static constexpr int kEmpty = 5;

    std::string userId;
    std::string name;
    bool bot = false;
    bool inDeal = false;   // dealt into the current deal and not yet out of it
    int status = kEmpty;   // as "PLAYER_STATUS" shows it
    bool leaving = false;  // left the room: the seat empties when the deal ends
    std::vector<DealDeck::Card> hand;
    // The player's latest arrangement ("UPDATE_CARD"): card ids per group, checked against the hand.
    std::vector<std::vector<std::int32_t>> groups;
    bool drew = false;  // took a card in this deal: a drop then costs the middle-drop points
    int missedTurns = 0;
    std::int64_t extraMillis = 0;
    bool autoDrop = false;
    bool finalSent = false;  // sent its final groups after a show
    int points = 0;          // this deal's points, known when the deal ends for it
    bool invalidShow = false;
    std::int64_t score = 0;  // points over the deals at this table; in Pool its game's points, in Deals its chips
    // Pool and Deals: a player of the game under way; out of it once eliminated (Pool) or while it sits
    // out a tie-break deal it has no part in (Deals).
    bool inGame = false;
    bool eliminated = false;
    bool sitsOut = false;
    bool rejoinOffered = false;  // may buy back into the pool during this pause
    bool rejoinPending = false;  // its rejoin entry is being held
    // Refusal budget: one player cannot make the table talk without limit.
    double refusalTokens = 0;
    std::int64_t refusalRefilledAt = 0;
    std::int64_t resyncedAt = 0;

    bool occupied() const { return !userId.empty(); }
};

}  // namespace roomserver
