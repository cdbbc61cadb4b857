#pragma once
#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace roomserver {

// The tables the web API offers ("PRE_ROOMS"), as the room server last fetched them, and the check that
// a new table room is one of them: a player cannot open a table of a kind, size or stake the service
// does not sell by writing its own properties.
class TableOffers {
public:
    struct Offer {
        int gameType = 0;
        int variant = 0;      // "Verient": 1 Points, 2 Deals, 3 Pool
        int variantType = 0;  // "VerientType"
        int seats = 0;        // "Table"
        std::int64_t pricePaise = 0;
    };

    // Replaces the offers with those of a "PRE_ROOMS" answer. Returns false, keeping the offers it had,
    // when the answer is not a successful one or a record cannot be read.
    bool update(const nlohmann::json& answer);
    bool loaded() const { return loaded_; }
    std::vector<Offer> offers() const;

    // Why a table room with these properties may not be made, or nothing when an offer matches it. A
    // cash offer also covers the same table played for chips (practice) or among friends (private).
    std::optional<std::string> refusal(const std::map<std::string, std::string>& properties) const;
    // A stake in paise from its decimal text ("0.5", "10", "25.00"); nothing for anything else, "inf",
    // "nan" and exponents included.
    static std::optional<std::int64_t> stakePaise(const std::string& text);

private:
    // Updated on the web API client's loop while tables are checked from every loop.
    mutable std::mutex mutex_;
    std::vector<Offer> offers_;
    // Read from other threads too: the server waits for the first offers before it says it listens.
    std::atomic<bool> loaded_{false};
};

}  // namespace roomserver
