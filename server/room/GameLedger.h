#pragma once
#include "server/room/Settlement.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace roomserver {

// The money and the paper trail of one Pool or Deals game: who paid how many entries under which holds,
// the deals played, and at the end the changes that pay the prizes and the game's summary record
// (docs/pool-and-deals.md).
class GameLedger {
public:
    struct Header {
        std::string gameId;
        std::string table;
        int gameType = 0;
        int variant = 0;
        int variantType = 0;
        std::int64_t entryPaise = 0;
    };
    struct Prize {
        std::string userId;
        std::int64_t paise = 0;
    };

    explicit GameLedger(Header header) : header_(std::move(header)) {}

    const std::string& gameId() const { return header_.gameId; }
    std::int64_t entryPaise() const { return header_.entryPaise; }
    // A player of the game's first deal, with its first entry (held under the game id).
    void addPlayer(const std::string& userId, const std::string& name);
    // The hold id for the next rejoin's entry; each is used once even when its hold is refused.
    std::string nextRejoinHoldId();
    void addRejoin(const std::string& userId, const std::string& holdId);
    void addDeal(const std::string& dealId) { deals_.push_back(dealId); }
    int entriesOf(const std::string& userId) const;
    bool hasPlayer(const std::string& userId) const;

    std::int64_t poolPaise() const;
    std::int64_t feePaise(int feePercent) const { return poolPaise() * feePercent / 100; }
    std::int64_t prizePaise(int feePercent) const { return poolPaise() - feePaise(feePercent); }
    // The game id and every rejoin hold taken.
    std::vector<std::string> holdIds() const;
    // Each player's change: its prize less the entries it paid; they add up to minus the fee.
    std::vector<Settlement::Change> changes(const std::vector<Prize>& prizes) const;
    nlohmann::json summary(const std::optional<std::string>& winner, const nlohmann::json& split,
                           const std::vector<Prize>& prizes, std::int64_t feePaise) const;

    // How the game pays out: the prize to its winner, or the agreed split's prizes, or, with neither,
    // every entry back and no fee.
    struct Closing {
        std::vector<Prize> prizes;
        std::vector<Settlement::Change> changes;
        std::int64_t feePaise = 0;
        nlohmann::json summary;
    };
    Closing close(const std::optional<std::string>& winner, const std::vector<Prize>* splitPrizes,
                  const nlohmann::json& split, int feePercent) const;

private:
    struct Player {
        std::string userId;
        std::string name;
        int entries = 0;
    };

    Header header_;
    std::vector<Player> players_;
    std::vector<std::string> deals_;
    std::vector<std::string> rejoinHolds_;
    int rejoinsAsked_ = 0;
};

}  // namespace roomserver
