#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace roomserver {

// The money side of a cash table, kept by the web API server: the room's game logic asks it to hold a
// deal's stakes before the deal and to settle them after. Amounts are integer paise. Every answer
// comes back later on the room server's own thread, never inside the call.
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
        std::string dealId;  // unique per deal; settling the same id twice changes nothing the second time
        std::string tableId;
        std::vector<Change> changes;
        std::int64_t feePaise = 0;  // kept by the platform: the sum of the changes is minus this
        nlohmann::json record;      // the deal record, stored with the settlement
    };

    virtual ~Settlement() = default;
    // The user's spendable balance, or a negative number when it cannot be read.
    virtual void balance(const std::string& userId, std::function<void(std::int64_t paise)> done) = 0;
    // Holds each user's amount for the deal; `refused` lists those whose balance did not cover it.
    virtual void reserve(const std::string& dealId, const std::vector<Hold>& holds,
                         std::function<void(bool ok, std::vector<std::string> refused)> done) = 0;
    // Settles the deal and releases its holds.
    virtual void settle(const Deal& deal, std::function<void(bool ok)> done) = 0;
};

}  // namespace roomserver
