#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace roomserver {

// The money side of a cash table, kept by the web API server: the room's game logic asks it to hold a
// game's stakes before it starts and to settle them after. Amounts are integer paise. Every answer
// comes back later on the room server's own thread, never inside the call.
//
// A Points game is one deal: its holds, its settlement and its record share the deal id. A Pool or
// Deals game runs over several deals: the entries are held under the game id (a rejoin's entry under
// a hold id of its own), each deal's record is stored with `record` as it ends, and the game is settled
// once, under the game id, releasing every hold it names.
class Settlement {
public:
    struct Hold {
        std::string userId;
        std::int64_t paise = 0;
    };
    // One player's change at the end of a deal: negative for a loser, the net win for the winner.
    struct Change {
        std::string userId;
        std::int64_t paise = 0;
    };
    struct Deal {
        std::string dealId;  // unique per game; settling the same id twice changes nothing the second time
        std::string tableId;
        std::vector<Change> changes;
        std::int64_t feePaise = 0;  // kept by the platform: the sum of the changes is minus this
        nlohmann::json record;      // the deal record (a Points deal) or the game's summary, stored with it
        // The holds this settlement releases; empty means the one hold id `dealId`.
        std::vector<std::string> holdIds;
    };

    virtual ~Settlement() = default;
    // The user's spendable balance, or a negative number when it cannot be read.
    virtual void balance(const std::string& userId, std::function<void(std::int64_t paise)> done) = 0;
    // Holds each user's amount for the deal; `refused` lists those whose balance did not cover it.
    virtual void reserve(const std::string& dealId, const std::vector<Hold>& holds,
                         std::function<void(bool ok, std::vector<std::string> refused)> done) = 0;
    // Settles the game and releases its holds.
    virtual void settle(const Deal& deal, std::function<void(bool ok)> done) = 0;
    // Stores the record of one deal of a longer game (or of a practice deal), with no money moved.
    // Storing the same deal id twice keeps the first.
    virtual void record(const std::string& dealId, const std::string& tableId, const nlohmann::json& record,
                        std::function<void(bool ok)> done) = 0;
};

}  // namespace roomserver
