#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace roomserver {

// The record of one deal, in the format the deal verifier reads (docs/deal-record.md): who sat where,
// the seed and its commitment, every move with its time since the deal began, and the result.
//
// The moves are kept as compact text while the deal is played and become JSON only when the record is
// asked for: a deal has a few hundred moves, and as JSON values they took some 50 KB a table.
class DealRecorder {
public:
    struct Header {
        std::string dealId;
        std::string table;
        int gameType = 0;
        int variant = 0;
        std::int64_t stakePaise = 0;
        int decks = 1;
        std::string seed;
        std::string commitment;
        std::string gameId;  // the game the deal belongs to: the deal itself at a Points table
        int round = 1;       // the deal's number in its game
        int variantType = 0;
    };
    struct Result {
        std::string userId;
        int points = 0;
        bool winner = false;
        std::int64_t paise = 0;
        std::int64_t score = 0;  // the running total after the deal
        std::string status;      // "WINNER" or the player's state
        nlohmann::json cards;    // the final arrangement, {"INDEX","CARD_INDEX"} with -1 breaks
    };

    void begin(const Header& header, std::int64_t startMillis);
    void addPlayer(int seat, const std::string& userId, const std::string& name);
    // kind and its fields; "t" is added here.
    void move(std::int64_t nowMillis, const char* kind, nlohmann::json fields);
    void setJoker(std::int32_t face) { record_["joker"] = face; }
    void addResult(const Result& result);
    void setFee(std::int64_t paise) { record_["feePaise"] = paise; }
    nlohmann::json record() const;

private:
    nlohmann::json record_;  // all but the moves
    std::string moves_;      // the moves as JSON text, comma-separated
    std::int64_t startMillis_ = 0;
};

}  // namespace roomserver
