/*
 * Keeps balances, held amounts and stored records in memory for tests. Reserving, settling and
 * recording change them at once, and only the answer waits for deliver, so a test can see the new
 * state before its caller hears of it. Settling or recording the same id again changes nothing but
 * is still answered with true.
 */
#include "tests/room/MemorySettlement.h"

#include <algorithm>

namespace roomtest {

void MemorySettlement::balance(const std::string& userId, std::function<void(std::int64_t)> done) {
    const auto it = balances.find(userId);
    // An unknown user is answered with -1. The amount is fixed now, not at delivery.
    const std::int64_t paise = it == balances.end() ? -1 : it->second - held[userId];
    answers_.push_back([done = std::move(done), paise] { done(paise); });
}

void MemorySettlement::reserve(const std::string& dealId, const std::vector<Hold>& holds,
                               std::function<void(bool, std::vector<std::string>)> done) {
    std::vector<std::string> refused;
    // All holds are checked before one is taken, so a refusal leaves nothing held. With a balance
    // of 500 and 200 held, 301 is refused.
    for (const auto& hold : holds)
        if (balances[hold.userId] - held[hold.userId] < hold.paise) refused.push_back(hold.userId);
    if (refused.empty()) {
        for (const auto& hold : holds) held[hold.userId] += hold.paise;
        holds_[dealId] = holds;
    }
    answers_.push_back([done = std::move(done), refused] { done(refused.empty(), refused); });
}

void MemorySettlement::settle(const Deal& deal, std::function<void(bool)> done) {
    const bool first =
        std::none_of(settled.begin(), settled.end(), [&](const Deal& d) { return d.dealId == deal.dealId; });
    if (first) {
        // A deal that lists no holds frees the one reserved under its own id.
        const auto ids = deal.holdIds.empty() ? std::vector<std::string>{deal.dealId} : deal.holdIds;
        for (const auto& id : ids) {
            for (const auto& hold : holds_[id]) held[hold.userId] -= hold.paise;
            holds_.erase(id);
        }
        for (const auto& change : deal.changes) balances[change.userId] += change.paise;
        settled.push_back(deal);
    }
    answers_.push_back([done = std::move(done)] { done(true); });
}

void MemorySettlement::record(const std::string& dealId, const std::string&, const nlohmann::json& record,
                              std::function<void(bool)> done) {
    const bool first = std::find(recordIds.begin(), recordIds.end(), dealId) == recordIds.end();
    if (first) {
        records.push_back(record);
        recordIds.push_back(dealId);
    }
    answers_.push_back([done = std::move(done)] { done(true); });
}

std::size_t MemorySettlement::deliver() {
    // The queue is emptied before the answers run, so one that makes a new request queues it for
    // the next delivery and does not disturb this loop.
    auto due = std::move(answers_);
    answers_.clear();
    for (auto& answer : due) answer();
    return due.size();
}

}  // namespace roomtest
