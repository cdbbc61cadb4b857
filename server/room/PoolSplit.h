#pragma once
#include "server/room/GameFormat.h"
#include "server/room/GameLedger.h"
#include "server/room/SplitOffer.h"
#include "server/room/TableRoom.h"
#include "server/room/TableSeat.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace roomserver {

// A pool's split between two deals, as the table plays it: the offer to the two or three players still
// in, the proposed shares, the question to the others, their answers and the notices of each step. It
// speaks to the room itself; refusals and the end of the game it hands back to the table.
class PoolSplit {
public:
    struct Agreement {
        std::vector<GameLedger::Prize> prizes;  // seat order
        nlohmann::json record;                  // the summary's "split"
    };
    struct Reply {
        std::string refusal;              // not empty: the command is refused for this reason
        std::optional<Agreement> agreed;  // everyone agreed: the game ends with these prizes
    };
    // What a split command needs to know of the table.
    struct Table {
        const std::vector<TableSeat>& seats;
        std::int64_t prizePaise = 0;
        std::int64_t nowMillis = 0;
        bool betweenDeals = false;   // splits are made in the pause after a deal only
        bool rejoinPending = false;  // a rejoin's entry is being held: the players in may still change
    };

    // An amount as the split's table and its notices show it: rupees with exactly two decimals.
    static std::string rupeeText(std::int64_t paise);

    void useFormat(const GameFormat& format) { format_ = format; }
    bool isOpen() const { return offer_.isOpen(); }
    bool awaits(const std::string& userId) const { return offer_.awaits(userId); }
    void withdraw() { offer_.withdraw(); }

    // Offers the split to the players in (seat indices) when they are two or three, withdrawing an earlier
    // offer with "HIDE_SPLIT_BUTTON". Nothing changes while a split is open.
    void offerTo(TableRoom& room, const std::vector<TableSeat>& seats, const std::vector<int>& in);
    // Cancels an open split that waited longer than its answers may take.
    void expire(TableRoom& room, std::int64_t nowMillis);
    // Cancels an open split one of whose players no longer sits at the table.
    void checkSeated(TableRoom& room, const std::vector<TableSeat>& seats);
    void cancel(TableRoom& room, const std::string& why);
    // "CHECK_SPLIT_AMOUNT", "ASK_SPLIT", "ACCEPT_SPLIT" or "DECLINE_SPLIT" from a seated player.
    Reply command(TableRoom& room, const std::string& tag, const TableSeat& from, const Table& table);

private:
    std::vector<std::int64_t> shares(const Table& table) const;
    nlohmann::json result(bool final, const Table& table) const;
    Reply answered(TableRoom& room, SplitOffer::Answer answer, const std::string& name, const Table& table);
    Agreement agreement(const Table& table) const;

    GameFormat format_;
    SplitOffer offer_;
};

}  // namespace roomserver
