/*
 * Builds a player's history from two sources, ledger rows and withdrawal requests, and reads the
 * wallet totals. A paid withdrawal is shown through its ledger row and any other through its
 * request, so none appears twice. The hold id ties the two together: it is the key made from a
 * request and the reference stored in the ledger row's deal_id. Each public read runs inside one
 * read transaction, and the merging and cutting to the limit follow after it.
 */
#include "server/api/HistoryStore.h"

#include <algorithm>
#include <map>

#include "server/api/IndianTime.h"
#include "server/api/LedgerWriter.h"
#include "server/api/SqlSession.h"
#include "server/api/WithdrawalStore.h"

namespace api {
namespace {

// A number of four characters or fewer is returned whole, which also keeps the subtraction from
// wrapping; "123456789" gives "6789".
std::string accountEnding(const std::string& number) {
    return number.size() <= 4 ? number : number.substr(number.size() - 4);
}

// For requests that are not paid. balancePaise stays empty, and the amount is negated so that it
// reads as money going out, like a paid withdrawal.
HistoryStore::Entry requestEntry(const WithdrawalStore::Withdrawal& withdrawal, std::int64_t payoutSeconds) {
    HistoryStore::Entry entry;
    entry.at = withdrawal.createdAt;
    entry.kind = WithdrawalStore::kLedgerKind;
    entry.transactionId = "W" + std::to_string(withdrawal.id);
    entry.amountPaise = -withdrawal.amountPaise;
    entry.state = withdrawal.state;
    const auto account = "Withdrawal to the bank account ending " + accountEnding(withdrawal.accountNumber);
    if (withdrawal.state == WithdrawalStore::kPending) {
        entry.expectedAt = withdrawal.createdAt + payoutSeconds;
        entry.description = account + ", expected by " + IndianTime::date(entry.expectedAt);
    } else {
        // Any state other than pending is worded as refused, so the caller must leave paid
        // requests out.
        entry.description = account + ", refused" + (withdrawal.note.empty() ? "" : ": " + withdrawal.note) +
                            ". The amount stays in your wallet.";
    }
    return entry;
}

}  // namespace

std::string HistoryStore::describe(const std::string& kind, std::int64_t amountPaise) {
    if (kind == "deposit") return "Deposit";
    if (kind == "bonus") return "Coupon bonus";
    if (kind == "referral") return "Referral bonus";
    // The sign tells the direction: below zero money left the wallet, otherwise it came back.
    if (kind == "withdrawal") return amountPaise < 0 ? "Withdrawal" : "Withdrawal returned";
    if (kind == "deal") {
        if (amountPaise > 0) return "Won at a table";
        if (amountPaise < 0) return "Table stake";
        return "Table game";
    }
    if (kind == "opening") return "Opening balance";
    // Reached by every kind not named above, so a new ledger kind reads as an adjustment until it
    // gets a line here.
    return amountPaise < 0 ? "Account adjustment (debit)" : "Account adjustment (credit)";
}

std::vector<HistoryStore::Entry> HistoryStore::entries(std::int64_t userId, std::int64_t payoutSeconds,
                                                       std::int64_t limit) {
    // (time, ledger id or 0) decides the order: the newest first, rows of one second by their ledger order,
    // a withdrawal request before the rows of its own second.
    std::vector<std::pair<std::int64_t, Entry>> found;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        // Starts empty on each run of the body, so a repeated run cannot list a row twice.
        found.clear();
        const auto withdrawals = WithdrawalStore::ofUser(session, userId, limit);
        std::map<std::string, const WithdrawalStore::Withdrawal*> byHold;
        for (const auto& withdrawal : withdrawals) {
            // The map points into withdrawals, which stays unchanged until the lambda ends.
            byHold[WithdrawalStore::holdId(withdrawal.id)] = &withdrawal;
            // The 0 marks a request for the sort below.
            if (withdrawal.state != WithdrawalStore::kPaid)
                found.emplace_back(0, requestEntry(withdrawal, payoutSeconds));
        }
        auto rows = session.query(
            "SELECT id, amount_paise, kind, deal_id, balance_after, created_at FROM ledger WHERE user_id = $1 "
            "ORDER BY id DESC LIMIT $2");
        rows.bind(1, userId).bind(2, limit);
        while (rows.step()) {
            Entry entry;
            entry.amountPaise = rows.integer(1);
            entry.kind = rows.text(2);
            entry.balancePaise = rows.integer(4);
            entry.at = rows.integer(5);
            entry.transactionId = "L" + std::to_string(rows.integer(0));
            entry.description = describe(entry.kind, entry.amountPaise);
            entry.state = kCompleted;
            const auto ref = rows.text(3);
            // A withdrawal row without the hold prefix keeps its "L" number and stays completed.
            if (entry.kind == WithdrawalStore::kLedgerKind && ref.starts_with(WithdrawalStore::kHoldPrefix)) {
                // A withdrawal paid out: one entry under the request's own number.
                entry.transactionId = "W" + ref.substr(WithdrawalStore::kHoldPrefix.size());
                entry.state = WithdrawalStore::kPaid;
                // A request that ofUser did not return is missing from the map; the entry then
                // stands without the account ending.
                if (const auto paid = byHold.find(ref); paid != byHold.end())
                    entry.description += " to the bank account ending " + accountEnding(paid->second->accountNumber);
            }
            found.emplace_back(rows.integer(0), std::move(entry));
        }
    });
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.second.at != b.second.at) return a.second.at > b.second.at;
        // Needed because comparing ids alone would put 0 last. In one second a request (0) and
        // ledger rows 40 and 41 come out as request, 41, 40.
        if ((a.first == 0) != (b.first == 0)) return a.first == 0;
        return a.first > b.first;
    });
    std::vector<Entry> entries;
    for (auto& [order, entry] : found) {
        // The two sources together can exceed the limit: 200 ledger rows and 3 open requests make
        // 203, and the oldest 3 are dropped.
        if (static_cast<std::int64_t>(entries.size()) >= limit) break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<HistoryStore::Wallet> HistoryStore::wallet(std::int64_t userId) {
    std::optional<Wallet> wallet;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        // Cleared first, so an unknown user leaves it empty even if the body runs again.
        wallet.reset();
        {
            // The inner block ends this statement before LedgerWriter uses the same session. The
            // columns follow the field order of Wallet.
            auto user = session.query("SELECT coin_paise, deposit_paise, bonus_paise FROM users WHERE id = $1");
            if (!user.bind(1, userId).step()) return;
            wallet = Wallet{user.integer(0), user.integer(1), user.integer(2)};
        }
        wallet->heldPaise = LedgerWriter::held(session, userId);
        wallet->withdrawablePaise = LedgerWriter::withdrawable(session, userId);
    });
    return wallet;
}

}  // namespace api
