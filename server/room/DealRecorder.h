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
    };

    void begin(const Header& header, std::int64_t startMillis);
    void addPlayer(int seat, const std::string& userId, const std::string& name);
    // kind and its fields; "t" is added here.
    void move(std::int64_t nowMillis, const char* kind, nlohmann::json fields);
    void addResult(const std::string& userId, int points, bool winner, std::int64_t paise);
    void setFee(std::int64_t paise) { record_["feePaise"] = paise; }
    nlohmann::json record() const;

private:
    nlohmann::json record_;  // all but the moves
    std::string moves_;      // the moves as JSON text, comma-separated
    std::int64_t startMillis_ = 0;
};

}  // namespace roomserver
