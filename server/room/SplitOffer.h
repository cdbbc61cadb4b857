#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace roomserver {

// One pool's split between two deals: the players it is offered to, and once one of them asks, the
// answers of the others. Every player offered must agree; one decline ends it.
class SplitOffer {
public:
    enum class Answer { Refused, Waiting, Agreed, Declined };

    // Offers a split to these players (seat order), withdrawing any earlier offer.
    void offer(std::vector<std::string> players);
    void withdraw();
    bool offeredTo(const std::string& userId) const;
    bool isOffered() const { return !players_.empty(); }
    bool isOpen() const { return !asker_.empty(); }
    std::int64_t openedAt() const { return openedAt_; }
    const std::string& asker() const { return asker_; }
    const std::vector<std::string>& players() const { return players_; }
    // Whether the player was asked and has not answered yet.
    bool awaits(const std::string& userId) const;

    // Opens the split for everyone else offered; false when the player was not offered one or a split
    // is already open.
    bool ask(const std::string& userId, std::int64_t nowMillis);
    // A player's answer: Refused (not asked, or no split open; nothing changes), Waiting (others still
    // to answer), Agreed (everyone agreed) or Declined (the split is over).
    Answer answer(const std::string& userId, bool accept);
    // The answer state shown in the split's table: "Asked", "Accepted", "Waiting" or "" before any ask.
    std::string stateOf(const std::string& userId) const;

private:
    std::vector<std::string> players_;
    std::vector<bool> accepted_;
    std::string asker_;
    std::int64_t openedAt_ = 0;
};

}  // namespace roomserver
