#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The summary a Pool or Deals game leaves under its game id ("kind": "game", no moves): who played and
// how many entries each paid, its deals in round order, its winner or its split, the prizes and the fee.
// Read as strictly as a deal record; numbers may be JSON numbers or their decimal text.
class GameSummary {
public:
    struct Player {
        std::string userId;
        std::string name;
        std::int64_t entries = 0;
    };
    struct Share {
        std::string userId;
        std::int64_t score = 0;
        std::int64_t dropsLeft = 0;
        std::int64_t paise = 0;
    };
    struct Prize {
        std::string userId;
        std::int64_t paise = 0;
    };

    std::string gameId;
    std::string table;
    std::string variant;
    std::string variantType;
    std::int64_t entryPaise = 0;
    std::vector<Player> players;
    std::vector<std::string> deals;
    std::optional<std::string> winner;        // null after a split
    std::optional<std::vector<Share>> split;  // null unless a split ended the game
    std::vector<Prize> prizes;
    std::int64_t feePaise = 0;

    // A value is a summary when it is an object whose "kind" is "game".
    static bool isSummary(const nlohmann::json& value);
    // False, with the reason in `error`, when the value is not a summary of this shape; `summary.gameId`
    // is read first.
    static bool read(const nlohmann::json& value, GameSummary& summary, std::string& error);
};
