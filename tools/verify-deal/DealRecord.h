#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One deal as the table wrote it down: who sat where, the seed and its commitment, every move in order
// and the result. Read strictly, so that the verifier only ever sees fields of the types it expects;
// numbers may be JSON numbers or their decimal text, user ids JSON text or numbers.
class DealRecord {
public:
    struct Player {
        std::int64_t seat = 0;
        std::string userId;
        std::string name;
    };
    struct Move {
        std::int64_t t = 0;
        std::string kind;
        std::string user;                               // deal, draw, discard, drop, show, declare
        std::int64_t card = -1;                         // joker, open, draw, discard, show
        std::string from;                               // draw: "closed" or "open"
        std::vector<std::int64_t> cards;                // deal (taking order), reshuffle (bottom first)
        std::int64_t number = 0;                        // reshuffle
        std::int64_t points = 0;                        // drop
        std::vector<std::vector<std::int64_t>> groups;  // declare
        bool valid = false;                             // declare
    };
    struct ResultRow {
        std::string userId;
        std::int64_t points = 0;
        bool winner = false;
        std::int64_t paise = 0;
        std::optional<std::int64_t> score;  // the running total after the deal, when the record has it
        std::optional<std::string> status;  // the score board's state text, when the record has it
    };

    std::string dealId;
    std::string table;
    std::string gameType;
    std::string variant;
    std::string variantType;
    std::string gameId;      // empty in records from before games of several deals: the deal is its own game
    std::int64_t round = 0;  // the deal's number within its game, from 1; 0 when the record has none
    std::int64_t stakePaise = 0;
    std::int64_t decks = 0;
    std::string seed;
    std::string commitment;
    std::vector<Player> players;
    std::vector<Move> moves;
    std::vector<ResultRow> result;
    std::int64_t feePaise = 0;

    // Reads one record; false with the reason in `error` (naming the field and the move) when the value
    // is not a deal record. `record` holds what was read so far, its dealId first.
    static bool read(const nlohmann::json& value, DealRecord& record, std::string& error);
};
