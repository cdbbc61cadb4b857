#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/money/MoneyJournal.h"
#include "tests/money/MoneyPlayer.h"

namespace api {
class Storage;
}

// The money test's verdict, read straight from the database once the clients are done: every balance is
// the sum of its ledger rows and no part of it is below zero or beyond it; the platform holds the fees;
// every deal, payment and withdrawal moved its money once; everything the server acknowledged is there;
// and the money that came in is the money in the balances, the fees and the withdrawals paid out.
class MoneyAudit {
public:
    struct Totals {
        std::int64_t deposits = 0;  // paid on the payment page
        std::int64_t bonuses = 0;   // coupons and referrals
        std::int64_t balances = 0;
        std::int64_t fees = 0;
        std::int64_t paidOut = 0;  // withdrawals paid
        std::int64_t held = 0;
        std::size_t ledgerRows = 0;
        std::size_t settledDeals = 0;
        std::size_t paidPayments = 0;
        std::size_t withdrawals = 0;
    };

    // `complete`: every request was answered, so nothing may be unknown.
    MoneyAudit(api::Storage& storage, const MoneyJournal& journal, const std::vector<MoneyPlayer>& players,
               bool complete);

    // Every rule the database breaks; empty when it keeps them all.
    const std::vector<std::string>& faults() const { return faults_; }
    const Totals& totals() const { return totals_; }

private:
    struct User {
        std::int64_t coin = 0, deposit = 0, bonus = 0, parentId = 0;
    };
    struct LedgerRow {
        std::int64_t id = 0, userId = 0, paise = 0, balanceAfter = 0;
        std::string kind, ref;
    };
    struct Hold {
        std::string dealId;
        std::int64_t userId = 0, paise = 0;
    };
    struct Payment {
        std::int64_t id = 0, userId = 0, paise = 0, bonus = 0;
        std::string coupon, state, tokenHash;
    };
    struct Withdrawal {
        std::int64_t id = 0, userId = 0, paise = 0;
        std::string state;
    };

    void read(api::Storage& storage);
    void checkBalances();
    void checkHolds();
    void checkDeals();
    void checkPayments();
    void checkReferrals();
    void checkWithdrawals();
    void checkExpectedBalances();
    void checkTotals();
    void fault(const std::string& text);
    // The ledger rows of one kind, by ref.
    std::map<std::string, std::vector<const LedgerRow*>> byRef(const std::string& kind) const;

    const MoneyJournal& journal_;
    const std::vector<MoneyPlayer>& players_;
    bool complete_;
    std::map<std::string, MoneyJournal::Deal> deals_;
    std::map<std::string, MoneyJournal::Payment> posted_;
    std::map<std::int64_t, MoneyJournal::Withdrawal> requested_;

    std::map<std::int64_t, User> users_;
    std::vector<LedgerRow> ledger_;
    std::vector<Hold> holds_;
    std::int64_t platform_ = 0;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> dbDeals_;  // id -> fee, settled
    std::map<std::int64_t, Payment> payments_;
    std::map<std::int64_t, std::pair<std::string, std::int64_t>> couponUses_;  // payment id -> code, user
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> referrals_;  // player -> parent, paise
    std::map<std::int64_t, Withdrawal> withdrawals_;

    std::vector<std::string> faults_;
    std::map<std::string, int> faultsOfKind_;
    Totals totals_;
};
