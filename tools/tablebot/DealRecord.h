#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What one table bot saw of one deal: how it ended and the result rows the table posted. The end-to-end
// test reads these (one JSON line per deal) to check every deal against the ledger and the deal records.
struct DealRecord {
    struct ResultRow {
        std::string player;
        std::string displayName;
        bool winner = false;
        std::string points;
        std::string score;
        std::string packState;
        int cards = 0;  // cards in the final hand shown, gaps not counted
    };
    struct Verdict {
        std::string player;
        bool valid = false;
    };
    struct Amount {
        std::string player;
        std::string value;
        bool won = false;
    };

    int number = 0;  // 1 for the first deal this bot played
    std::string roomId;
    std::string declarer;  // who made the show, empty when nobody did
    std::vector<Verdict> verdicts;
    std::vector<ResultRow> rows;
    std::vector<Amount> amounts;  // "WINNER" and "LOSS_GAME"
    std::string endedBy;          // the message that closed the deal
    // The table's "DECK_COMMIT" and "DECK_REVEAL" messages as they came: the same for every player at the
    // table, so they tell one deal from another, and the deck's order can be checked against them.
    std::string deckCommit;
    std::string deckReveal;
    bool dropped = false;  // this bot packed

    // Someone won: a result row marked winner, or a "WINNER" message (the last player left).
    bool hasWinner() const;
    nlohmann::json toJson(const std::string& botId) const;
};
