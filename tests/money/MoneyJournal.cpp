/*
 * Holds the shared record of the run behind one mutex; readers get copies, so they can go on
 * working while clients write. A payment passes through posting() and paid(), a deal through
 * planned(), then reserved() or reserveRefused(), then settling() and settled(). The later steps
 * find their entry with at(), which throws if the first step was left out. A withdrawal enters
 * only once acknowledged, because its id comes from the server.
 */
#include "tests/money/MoneyJournal.h"

#include <algorithm>

const char* MoneyJournal::name(Kind kind) {
    switch (kind) {
        case Kind::Deposit:
            return "deposit";
        case Kind::Settlement:
            return "settlement";
        case Kind::Hold:
            return "hold";
        case Kind::Withdrawal:
            return "withdrawal";
        case Kind::Decision:
            return "decision";
        case Kind::Refusal:
            return "refusal";
    }
    return "?";
}

void MoneyJournal::posting(const Payment& payment) {
    std::lock_guard lock(mutex_);
    // emplace() leaves an existing entry alone, so announcing the same form again cannot wipe out
    // a receipt already noted.
    payments_.emplace(payment.formToken, payment);
}

void MoneyJournal::paid(const std::string& formToken, std::int64_t receiptId) {
    std::lock_guard lock(mutex_);
    auto& payment = payments_.at(formToken);
    // The same receipt again is what a replay should bring. A different one is a fault, and the
    // later number then replaces the earlier.
    if (payment.receiptId != 0 && payment.receiptId != receiptId)
        faults_.push_back("one form led to receipts " + std::to_string(payment.receiptId) + " and " +
                          std::to_string(receiptId));
    // Only the first receipt lists the token, so replays do not make a payment likelier to be
    // picked by anyPaid().
    if (payment.receiptId == 0) paidTokens_.push_back(formToken);
    payment.receiptId = receiptId;
}

std::optional<MoneyJournal::Payment> MoneyJournal::anyPaid(std::mt19937_64& random) const {
    std::lock_guard lock(mutex_);
    if (paidTokens_.empty()) return std::nullopt;
    return payments_.at(paidTokens_[random() % paidTokens_.size()]);
}

std::map<std::string, MoneyJournal::Payment> MoneyJournal::payments() const {
    std::lock_guard lock(mutex_);
    return payments_;
}

std::set<std::int64_t> MoneyJournal::couponUsers() const {
    std::lock_guard lock(mutex_);
    std::set<std::int64_t> users;
    for (const auto& [token, payment] : payments_)
        if (payment.coupon && payment.receiptId != 0) users.insert(payment.userId);
    return users;
}

void MoneyJournal::planned(const std::string& dealId, const std::vector<Amount>& holds, const std::string& partOf) {
    std::lock_guard lock(mutex_);
    // The entry is made here if the id is new. Planning an id again replaces its stakes but leaves
    // its flags as they were.
    auto& deal = deals_[dealId];
    deal.holds = holds;
    deal.partOf = partOf;
}

void MoneyJournal::reserved(const std::string& dealId) {
    std::lock_guard lock(mutex_);
    deals_.at(dealId).reserveAcknowledged = true;
}

void MoneyJournal::reserveRefused(const std::string& dealId) {
    std::lock_guard lock(mutex_);
    deals_.at(dealId).reserveRefused = true;
}

void MoneyJournal::settling(const std::string& dealId, const std::vector<Amount>& changes, std::int64_t feePaise) {
    std::lock_guard lock(mutex_);
    auto& deal = deals_.at(dealId);
    deal.changes = changes;
    deal.feePaise = feePaise;
    deal.settleSent = true;
}

void MoneyJournal::settled(const std::string& dealId) {
    std::lock_guard lock(mutex_);
    auto& deal = deals_.at(dealId);
    // Listed once however often the settlement is acknowledged, which keeps the choice in
    // anySettled() even.
    if (!deal.settleAcknowledged) settledDeals_.push_back(dealId);
    deal.settleAcknowledged = true;
}

std::optional<std::pair<std::string, MoneyJournal::Deal>> MoneyJournal::anySettled(std::mt19937_64& random) const {
    std::lock_guard lock(mutex_);
    if (settledDeals_.empty()) return std::nullopt;
    const auto& id = settledDeals_[random() % settledDeals_.size()];
    return std::make_pair(id, deals_.at(id));
}

std::map<std::string, MoneyJournal::Deal> MoneyJournal::deals() const {
    std::lock_guard lock(mutex_);
    return deals_;
}

void MoneyJournal::requested(const Withdrawal& withdrawal) {
    std::lock_guard lock(mutex_);
    // A known id is not put on the pending list a second time, or two operators could be given the
    // same withdrawal.
    if (!withdrawals_.emplace(withdrawal.id, withdrawal).second) {
        faults_.push_back("the withdrawal id " + std::to_string(withdrawal.id) + " was acknowledged twice");
        return;
    }
    pending_.push_back(withdrawal.id);
}

void MoneyJournal::requestUnknown(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    ++unknownRequests_[userId];
}

std::optional<MoneyJournal::Withdrawal> MoneyJournal::takePending(std::mt19937_64& random) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return std::nullopt;
    const auto at = random() % pending_.size();
    const auto id = pending_[at];
    // Picked and removed under one lock, so no two threads get the same withdrawal. It stays in
    // withdrawals_ with an empty decision until decided() is called.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return withdrawals_.at(id);
}

void MoneyJournal::decided(std::int64_t id, const std::string& decision) {
    std::lock_guard lock(mutex_);
    withdrawals_.at(id).decision = decision;
}

std::map<std::int64_t, MoneyJournal::Withdrawal> MoneyJournal::withdrawals() const {
    std::lock_guard lock(mutex_);
    return withdrawals_;
}

std::map<std::int64_t, int> MoneyJournal::unknownRequests() const {
    std::lock_guard lock(mutex_);
    return unknownRequests_;
}

void MoneyJournal::fault(const std::string& text) {
    std::lock_guard lock(mutex_);
    faults_.push_back(text);
}

std::vector<std::string> MoneyJournal::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

void MoneyJournal::took(Kind kind, std::chrono::steady_clock::duration time) {
    std::lock_guard lock(mutex_);
    times_[static_cast<int>(kind)].push_back(std::chrono::duration<double, std::milli>(time).count());
}

MoneyJournal::Percentiles MoneyJournal::percentiles(Kind kind) const {
    std::vector<double> times;
    {
        // The lock covers only the copy; sorting a long list under it would hold up the clients.
        std::lock_guard lock(mutex_);
        times = times_[static_cast<int>(kind)];
    }
    if (times.empty()) return {};
    std::sort(times.begin(), times.end());
    // The rank is rounded down: of 200 times, p50 is index 99 (from 99.5) and p99 index 197 (from
    // 197.01). The empty list has returned before, so size() - 1 cannot wrap around.
    const auto at = [&](double share) { return times[static_cast<std::size_t>(share * (times.size() - 1))]; };
    return {at(0.50), at(0.99), times.size()};
}

void MoneyJournal::count(const std::string& what, int n) {
    std::lock_guard lock(mutex_);
    counts_[what] += n;
}

std::map<std::string, int> MoneyJournal::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}
