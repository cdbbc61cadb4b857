/*
 * Checks the money tables of a database against the journal the test's clients kept and against
 * each other, and collects a line of text for each rule found broken. The constructor does the
 * whole job: it loads the tables into maps in one read transaction, then runs the checks on those
 * copies and never goes back to the database. Most checks go both ways, from the rows to what
 * should explain them and from the journal to the rows it promises, so both missing and surplus
 * money show up. The checks also add up the totals on their way, which is why the comparison of
 * money in with money out has to come last.
 */
#include "tests/money/MoneyAudit.h"

#include <set>

#include "server/api/PaymentStore.h"
#include "server/api/SqlSession.h"
#include "server/api/Storage.h"
#include "server/api/WithdrawalStore.h"
#include "tests/money/MoneyOperations.h"

namespace {

using Amounts = std::map<std::int64_t, std::int64_t>;  // user -> paise

std::string paise(std::int64_t value) { return std::to_string(value) + " paise"; }

// Nonzero amounts by user.
Amounts nonzero(const std::vector<MoneyJournal::Amount>& amounts) {
    // Ledger rows are compared with this map by equality, so a change of 0 must not leave an
    // entry: changes of 7:+50, 8:-50 and 9:0 give { 7:50 8:-50 }. Several amounts of one user are
    // added up.
    Amounts out;
    for (const auto& amount : amounts)
        if (amount.paise != 0) out[amount.userId] += amount.paise;
    return out;
}

// Unlike nonzero(), this keeps a user whose amount is 0, so the result has an entry for each user
// named in the list. checkDeals() compares it with the holds of a deal.
Amounts all(const std::vector<MoneyJournal::Amount>& amounts) {
    Amounts out;
    for (const auto& amount : amounts) out[amount.userId] += amount.paise;
    return out;
}

// The map is ordered, so users appear by ascending id and two descriptions in one fault can be
// compared by eye, as in "{ 7:50 8:-50 }". An empty map gives "{ }".
std::string describe(const Amounts& amounts) {
    std::string text = "{";
    for (const auto& [user, value] : amounts) text += " " + std::to_string(user) + ":" + std::to_string(value);
    return text + " }";
}

}  // namespace

// The storage is used only during construction and not kept. The journal and the players are held
// by reference, while the journal's deals, payments and withdrawals are stored in members of the
// audit's own.
MoneyAudit::MoneyAudit(api::Storage& storage, const MoneyJournal& journal, const std::vector<MoneyPlayer>& players,
                       bool complete)
    : journal_(journal),
      players_(players),
      complete_(complete),
      deals_(journal.deals()),
      posted_(journal.payments()),
      requested_(journal.withdrawals()) {
    // Everything after this works on the maps it fills. checkTotals() needs the sums left by
    // checkBalances(), checkPayments(), checkReferrals() and checkWithdrawals(), so a new check
    // that adds to the totals belongs before it.
    read(storage);
    checkBalances();
    checkHolds();
    checkDeals();
    checkPayments();
    checkReferrals();
    checkWithdrawals();
    checkExpectedBalances();
    checkTotals();
}

// The kind is the text before the first colon, so each message must start with a fixed kind and
// keep ids and amounts behind the colon. With an id in front, each fault would be a kind of its
// own and the limit would not work.
void MoneyAudit::fault(const std::string& text) {
    // The first few of each kind tell the story; thousands of lines would bury it.
    const auto kind = text.substr(0, text.find(':'));
    // The count goes up even when the text is dropped. Eight "parts" faults leave five full lines
    // and one "parts: and more", added when the count is exactly 6; the last two only raise the
    // count.
    if (++faultsOfKind_[kind] <= 5) faults_.push_back(text);
    if (faultsOfKind_[kind] == 6) faults_.push_back(kind + ": and more");
}

void MoneyAudit::read(api::Storage& storage) {
    storage.transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
        // The ledger and the holds are appended to, so starting from empty keeps rows from being
        // doubled if this callback is run more than once.
        users_.clear();
        ledger_.clear();
        holds_.clear();
        dbDeals_.clear();
        payments_.clear();
        couponUses_.clear();
        referrals_.clear();
        withdrawals_.clear();
        {
            // The columns after the id are in the order of the fields of User, which is filled by
            // position. Change the two together, here and in the queries below. The braces around
            // each query end it before the next begins.
            auto query = session.query("SELECT id, coin_paise, deposit_paise, bonus_paise, parent_id FROM users");
            while (query.step())
                users_[query.integer(0)] = {query.integer(1), query.integer(2), query.integer(3), query.integer(4)};
        }
        {
            // checkBalances() adds the rows up one by one, so those of a user must come in id
            // order. The deal_id column becomes the row's ref: besides deal ids it holds refs such
            // as "payment-12" or "referral-15" for the other kinds.
            auto query = session.query(
                "SELECT id, user_id, amount_paise, balance_after, kind, deal_id FROM ledger ORDER BY user_id, id");
            while (query.step())
                ledger_.push_back({query.integer(0), query.integer(1), query.integer(2), query.integer(3),
                                   query.text(4), query.text(5)});
        }
        {
            auto query = session.query("SELECT deal_id, user_id, amount_paise FROM holds");
            while (query.step()) holds_.push_back({query.text(0), query.integer(1), query.integer(2)});
        }
        {
            auto query = session.query("SELECT balance_paise FROM platform_account WHERE id = 0");
            // A missing platform row reads as -1 rather than 0, so that it differs from the 0 of
            // an empty fee ledger and is reported instead of passing as an account without fees.
            platform_ = query.step() ? query.integer(0) : -1;
        }
        {
            auto query = session.query("SELECT deal_id, fee_paise, settled FROM deals");
            while (query.step()) dbDeals_[query.text(0)] = {query.integer(1), query.integer(2)};
        }
        {
            // The token hash is what ties a payment row to the journal, which knows the payment by
            // its token.
            auto query = session.query(
                "SELECT id, user_id, amount_paise, bonus_paise, coupon, state, form_token_hash FROM payments");
            while (query.step())
                payments_[query.integer(0)] = {query.integer(0), query.integer(1), query.integer(2), query.integer(3),
                                               query.text(4),    query.text(5),    query.text(6)};
        }
        {
            // Keyed by payment, whereas the referral bonuses below are keyed by the referred
            // player, not by the parent who gets the money.
            auto query = session.query("SELECT payment_id, code, user_id FROM coupon_uses");
            while (query.step()) couponUses_[query.integer(0)] = {query.text(1), query.integer(2)};
        }
        {
            auto query = session.query("SELECT user_id, parent_id, paise FROM referral_bonuses");
            while (query.step()) referrals_[query.integer(0)] = {query.integer(1), query.integer(2)};
        }
        {
            auto query = session.query("SELECT id, user_id, amount_paise, state FROM withdrawals");
            while (query.step())
                withdrawals_[query.integer(0)] = {query.integer(0), query.integer(1), query.integer(2), query.text(3)};
        }
    });
    totals_.ledgerRows = ledger_.size();
}

std::map<std::string, std::vector<const MoneyAudit::LedgerRow*>> MoneyAudit::byRef(const std::string& kind) const {
    // The pointers lead into ledger_, so it must not change while a result is in use. Rows under
    // one ref keep the ledger's order, and a ref without rows of this kind has no entry, so
    // callers look before they read.
    std::map<std::string, std::vector<const LedgerRow*>> rows;
    for (const auto& row : ledger_)
        if (row.kind == kind) rows[row.ref].push_back(&row);
    return rows;
}

// Each balance is the sum of its ledger, row after row; no part of it is below zero or beyond it.
void MoneyAudit::checkBalances() {
    static const std::set<std::string> kinds = {"deposit", "bonus", "referral", "deal", "fee", "withdrawal"};
    std::map<std::int64_t, std::int64_t> running;
    for (const auto& row : ledger_) {
        if (!kinds.count(row.kind)) fault("ledger kind: row " + std::to_string(row.id) + " is of kind " + row.kind);
        if (row.userId != api::Storage::kPlatformAccount && !users_.count(row.userId))
            fault("ledger user: row " + std::to_string(row.id) + " names no account");
        // This holds both ways: a fee row for a player is a fault, and so is a row of another kind
        // for the platform account.
        if ((row.userId == api::Storage::kPlatformAccount) != (row.kind == "fee"))
            fault("ledger fee: row " + std::to_string(row.id) + " of kind " + row.kind + " for user " +
                  std::to_string(row.userId));
        // Each user starts from 0, so rows of +1000 and -300 must say 1000 and then 700. The sum
        // goes on from the amounts, not from the stored balance: one wrong balance_after faults
        // one row, while a missing row shows in the rows after it too.
        running[row.userId] += row.paise;
        if (running[row.userId] != row.balanceAfter)
            fault("ledger chain: row " + std::to_string(row.id) + " of user " + std::to_string(row.userId) +
                  " says the balance became " + paise(row.balanceAfter) + ", its rows add up to " +
                  paise(running[row.userId]));
    }
    // Stakes and waiting withdrawals are added together, since both tie up the same balance: holds
    // of 300 and 400 need a balance of at least 700.
    std::map<std::int64_t, std::int64_t> held;
    for (const auto& hold : holds_) held[hold.userId] += hold.paise;
    for (const auto& [id, user] : users_) {
        // A user without ledger rows must have a balance of exactly 0.
        const auto sum = running.count(id) ? running[id] : 0;
        if (user.coin != sum)
            fault("balance: user " + std::to_string(id) + " has " + paise(user.coin) + ", the ledger " + paise(sum));
        if (user.coin < 0 || user.deposit < 0 || user.bonus < 0)
            fault("negative: user " + std::to_string(id) + " balance " + paise(user.coin) + " deposit " +
                  paise(user.deposit) + " bonus " + paise(user.bonus));
        // Parts of 1000 and 500 fit a balance of 1500 or more, the rest being winnings; in a
        // balance of 1400 they are a fault.
        if (user.deposit + user.bonus > user.coin)
            fault("parts: user " + std::to_string(id) + " has a deposit part of " + paise(user.deposit) +
                  " and a bonus part of " + paise(user.bonus) + " in a balance of " + paise(user.coin));
        if (held[id] > user.coin)
            fault("holds: user " + std::to_string(id) + " holds " + paise(held[id]) + " of a balance of " +
                  paise(user.coin));
        totals_.balances += user.coin;
    }
    // Without fee rows the index yields 0, so a platform account that never earned anything must
    // stand at 0.
    const auto platformSum = running[api::Storage::kPlatformAccount];
    if (platform_ != platformSum)
        fault("platform: the account has " + paise(platform_) + ", its ledger " + paise(platformSum));
    totals_.fees = platform_;
}

// Every hold is a stake of a deal not settled, as asked, or a waiting withdrawal.
void MoneyAudit::checkHolds() {
    for (const auto& hold : holds_) {
        totals_.held += hold.paise;
        if (hold.paise <= 0) fault("hold amount: " + hold.dealId + " of user " + std::to_string(hold.userId));
        // Withdrawals and deals share the holds table and only this prefix tells them apart. What
        // follows it must be the number of the withdrawal, as stoll throws on anything else.
        const auto prefix = std::string(api::WithdrawalStore::kHoldPrefix);
        if (hold.dealId.rfind(prefix, 0) == 0) {
            const auto id = std::stoll(hold.dealId.substr(prefix.size()));
            const auto found = withdrawals_.find(id);
            if (found == withdrawals_.end() || found->second.state != api::WithdrawalStore::kPending ||
                found->second.userId != hold.userId || found->second.paise != hold.paise)
                fault("withdrawal hold: " + hold.dealId + " of " + paise(hold.paise) +
                      " has no such waiting withdrawal");
            // The journal's deals do not include withdrawal holds, so going on would report each
            // of them as stray.
            continue;
        }
        // This asks only whether the deal was reserved at all. Whether the stakes are the right
        // ones, and gone after the settlement, is left to checkDeals().
        const auto deal = deals_.find(hold.dealId);
        if (deal == deals_.end() || deal->second.reserveRefused)
            fault("stray hold: " + hold.dealId + " of user " + std::to_string(hold.userId) + " was never reserved");
    }
}

// Each deal id settled once, as first asked; every acknowledged one there; the refused ones left no trace.
void MoneyAudit::checkDeals() {
    const auto dealRows = byRef("deal");
    const auto feeRows = byRef("fee");
    std::map<std::string, Amounts> heldByDeal;
    for (const auto& hold : holds_) heldByDeal[hold.dealId][hold.userId] += hold.paise;
    std::int64_t fees = 0;
    // First pass, from the database to the journal: each settled deal must be one the test sent,
    // with the fee and changes it asked for.
    for (const auto& [id, row] : dbDeals_) {
        const auto [fee, settled] = row;
        const auto deal = deals_.find(id);
        // A stray deal is skipped before its fee is added, so a fee it did bring to the platform
        // also shows up in the comparison of the fees below.
        if (settled != 1 || deal == deals_.end() || !deal->second.settleSent || deal->second.reserveRefused) {
            fault("stray deal: " + id + " is in the database but was never settled by the test");
            continue;
        }
        ++totals_.settledDeals;
        fees += fee;
        if (fee != deal->second.feePaise)
            fault("deal fee: " + id + " booked " + paise(fee) + " instead of " + paise(deal->second.feePaise));
        // Stays empty when the deal has no ledger rows, which is right for a deal where nobody won
        // or lost, as nonzero() is then empty too.
        Amounts booked;
        if (const auto rows = dealRows.find(id); rows != dealRows.end())
            for (const auto* ledgerRow : rows->second) {
                // A second row for the same user is a fault even when the sum is right, such as
                // +30 and +20 for a change of +50.
                if (booked.count(ledgerRow->userId))
                    fault("deal twice: " + id + " moved the money of user " + std::to_string(ledgerRow->userId) +
                          " twice");
                booked[ledgerRow->userId] += ledgerRow->paise;
            }
        if (booked != nonzero(deal->second.changes))
            fault("deal changes: " + id + " booked " + describe(booked) + " for " +
                  describe(nonzero(deal->second.changes)));
        // A fee above 0 needs exactly one fee row of that amount and a fee of 0 needs none. The
        // count is tested before the row is read.
        const auto feeRow = feeRows.find(id);
        const std::size_t feeCount = feeRow == feeRows.end() ? 0 : feeRow->second.size();
        if (feeCount != (fee > 0 ? 1u : 0u) || (feeCount == 1 && feeRow->second[0]->paise != fee))
            fault("deal fee row: " + id + " has " + std::to_string(feeCount) + " fee rows");
        if (heldByDeal.count(id)) fault("settled hold: " + id + " still holds stakes after its settlement");
    }
    // The other direction: ledger rows whose deal has no row in the deals table would not be seen
    // by the loop above.
    for (const auto& rows : {dealRows, feeRows})
        for (const auto& [id, list] : rows)
            if (!dbDeals_.count(id)) fault("stray ledger: " + id + " moved money but is no settled deal");
    if (fees != platform_)
        fault("platform fees: the deals' fees add up to " + paise(fees) + ", the platform has " + paise(platform_));

    // Second pass, from the journal to the database, to find what was promised and is missing.
    for (const auto& [id, deal] : deals_) {
        // A rejoin's stake goes with the settlement of its game.
        const bool settled = dbDeals_.count(deal.partOf.empty() ? id : deal.partOf) > 0;
        const auto held = heldByDeal.count(id) ? heldByDeal[id] : Amounts{};
        if (!deal.partOf.empty() && settled && !held.empty())
            fault("settled hold: the rejoin " + id + " is still held");
        // A refused rejoin says nothing about its game, which may well be settled, so only its own
        // holds count against it. A refused deal may have neither holds nor a settlement.
        if (deal.reserveRefused) {
            if ((settled && deal.partOf.empty()) || !held.empty())
                fault("refused deal: " + id + " was refused but left holds or a settlement");
            continue;
        }
        if (deal.settleAcknowledged && !settled) fault("lost settlement: " + id + " was acknowledged but is missing");
        if (settled) continue;
        // Not settled: the stakes asked for are held, all of them, or (for a request whose answer was lost)
        // none of them.
        const bool known = deal.reserveAcknowledged;
        // For stakes of { 7:100 8:100 } an acknowledged reserve must hold both. If the answer was
        // lost, both or none will do, but 7 alone is a fault either way, since a reserve takes all
        // stakes or none.
        if (held != all(deal.holds) && (known || !held.empty()))
            fault("lost hold: " + id + " holds " + describe(held) + " for " + describe(all(deal.holds)));
        // A lost answer is an excuse only in a run that was cut short; in a complete one each
        // request must have its answer.
        if (complete_ && deal.settleSent) fault("unanswered settlement: " + id);
        if (complete_ && !known) fault("unanswered reserve: " + id);
    }
}

// Each payment paid once, credited once, with its coupon's bonus at most once per player.
void MoneyAudit::checkPayments() {
    const auto deposits = byRef("deposit");
    const auto bonuses = byRef("bonus");
    // The journal is keyed by the plain token and the database has only its hash, so the tokens
    // are hashed once here and the payments found by that.
    std::map<std::string, const MoneyJournal::Payment*> postedByHash;
    for (const auto& [token, payment] : posted_) postedByHash[api::PaymentStore::tokenHash(token)] = &payment;
    for (const auto& [id, payment] : payments_) {
        const auto ref = "payment-" + std::to_string(id);
        const auto depositRows = deposits.count(ref) ? deposits.at(ref) : std::vector<const LedgerRow*>{};
        const auto bonusRows = bonuses.count(ref) ? bonuses.at(ref) : std::vector<const LedgerRow*>{};
        const bool paid = payment.state == "paid";
        // A payment in any state but "paid" must have left no trace: no deposit row, no bonus row
        // and no coupon use.
        if (!paid) {
            if (!depositRows.empty() || !bonusRows.empty() || couponUses_.count(id))
                fault("unpaid credit: payment " + std::to_string(id) + " is " + payment.state + " but was credited");
            continue;
        }
        ++totals_.paidPayments;
        totals_.deposits += payment.paise;
        const auto posted = postedByHash.find(payment.tokenHash);
        if (posted == postedByHash.end() || posted->second->userId != payment.userId ||
            posted->second->paise != payment.paise)
            fault("stray payment: payment " + std::to_string(id) + " is paid but the test never paid it");
        // The size is tested first, which makes reading the first row valid. A payment of 500
        // credited twice fails on the count though each row is right.
        if (depositRows.size() != 1 || depositRows[0]->paise != payment.paise ||
            depositRows[0]->userId != payment.userId)
            fault("deposit credit: payment " + std::to_string(id) + " of " + paise(payment.paise) + " has " +
                  std::to_string(depositRows.size()) + " deposit rows");
        const bool used = couponUses_.count(id) > 0;
        // The bonus is recorded in three places, the payment, the coupon use and the ledger, and
        // all must agree on it; the use must also name the player who paid.
        if (payment.bonus > 0) {
            totals_.bonuses += payment.bonus;
            if (!used || payment.bonus != MoneyOperations::kCouponBonusPaise || bonusRows.size() != 1 ||
                bonusRows[0]->paise != payment.bonus || couponUses_.at(id).second != payment.userId)
                fault("coupon bonus: payment " + std::to_string(id) + " gave a bonus of " + paise(payment.bonus) +
                      " with " + std::to_string(bonusRows.size()) + " bonus rows");
        } else if (used || !bonusRows.empty()) {
            // With a bonus of 0 neither a coupon use nor a bonus row may exist.
            fault("coupon bonus: payment " + std::to_string(id) + " used the coupon without its bonus");
        }
    }
    for (const auto& rows : {deposits, bonuses})
        for (const auto& [ref, list] : rows) {
            // The 8 is the length of "payment-", so "payment-12" gives 12. A ref without the
            // prefix becomes 0 and is then looked up like any other id.
            const auto id = ref.rfind("payment-", 0) == 0 ? std::stoll(ref.substr(8)) : 0;
            if (!payments_.count(id) || payments_.at(id).state != "paid")
                fault("stray credit: " + ref + " credited money for no paid payment");
        }
    for (const auto& [payment, use] : couponUses_)
        if (!payments_.count(payment)) fault("coupon use: of payment " + std::to_string(payment) + ", not there");
    // Every deposit acknowledged by a receipt is there, paid, as asked.
    for (const auto& [token, posted] : posted_) {
        // A receipt id of 0 means that the client never got its receipt. The payment may or may
        // not have gone through, which is a fault only in a complete run.
        if (posted.receiptId == 0) {
            if (complete_) fault("unanswered payment: of user " + std::to_string(posted.userId));
            continue;
        }
        // The receipt id is the id of the payment row, so the lookup is direct, and the token's
        // hash shows that the row came from this very form.
        const auto found = payments_.find(posted.receiptId);
        if (found == payments_.end() || found->second.state != "paid" ||
            found->second.tokenHash != api::PaymentStore::tokenHash(token) || found->second.paise != posted.paise ||
            found->second.userId != posted.userId)
            fault("lost payment: receipt " + std::to_string(posted.receiptId) + " of " + paise(posted.paise) +
                  " is not a paid payment of user " + std::to_string(posted.userId));
    }
}

// A referrer earns the bonus of a referred player's first deposit, once.
void MoneyAudit::checkReferrals() {
    const auto rows = byRef("referral");
    // Players with at least one paid payment; a set, since only the fact of a deposit matters here
    // and not how many there were.
    std::set<std::int64_t> depositors;
    for (const auto& [id, payment] : payments_)
        if (payment.state == "paid") depositors.insert(payment.userId);
    for (const auto& [ref, list] : rows) {
        // The ref names the referred player, "referral-15" for player 15, while the row itself
        // credits the parent. The 9 is the length of "referral-".
        const auto player = ref.rfind("referral-", 0) == 0 ? std::stoll(ref.substr(9)) : 0;
        const auto bonus = referrals_.find(player);
        if (list.size() != 1 || bonus == referrals_.end() || list[0]->userId != bonus->second.first ||
            list[0]->paise != bonus->second.second)
            fault("referral: " + ref + " has " + std::to_string(list.size()) + " rows");
    }
    for (const auto& [player, bonus] : referrals_) {
        totals_.bonuses += bonus.second;
        // The order matters: indexing users_ with an unknown player would add an empty user, so
        // the count comes first.
        if (!users_.count(player) || users_[player].parentId != bonus.first || !depositors.count(player))
            fault("referral: player " + std::to_string(player) + " earned a bonus without a first deposit");
        if (!rows.count("referral-" + std::to_string(player)))
            fault("referral: the bonus of player " + std::to_string(player) + " was never credited");
    }
    // The test's own list of players says who was referred, which finds a bonus that is missing
    // from both the table and the ledger.
    for (const auto& player : players_)
        if (player.parentId > 0 && depositors.count(player.id) && !referrals_.count(player.id))
            fault("referral: player " + std::to_string(player.id) + " deposited but the referrer got nothing");
}

// Each withdrawal debited once, when paid; every acknowledged request and decision there.
void MoneyAudit::checkWithdrawals() {
    const auto debits = byRef("withdrawal");
    std::map<std::string, const Hold*> holdById;
    for (const auto& hold : holds_) holdById[hold.dealId] = &hold;
    std::map<std::int64_t, int> unacknowledged;
    std::map<std::int64_t, int> waiting;
    for (const auto& [id, withdrawal] : withdrawals_) {
        ++totals_.withdrawals;
        // Only pending withdrawals are counted, and comparing with exactly 2 reports a user once,
        // even with three or more waiting.
        if (withdrawal.state == api::WithdrawalStore::kPending && ++waiting[withdrawal.userId] == 2)
            fault("withdrawals waiting: user " + std::to_string(withdrawal.userId) + " has more than one");
        // One id serves twice: it is the deal_id of the hold while the withdrawal waits and the
        // ref of the ledger row once it is paid.
        const auto ref = api::WithdrawalStore::holdId(id);
        const auto rows = debits.count(ref) ? debits.at(ref) : std::vector<const LedgerRow*>{};
        const bool paid = withdrawal.state == api::WithdrawalStore::kPaid;
        if (paid) totals_.paidOut += withdrawal.paise;
        // A paid withdrawal of 400 needs one row of -400 for the same user; in any other state the
        // money has not left, so there must be no row.
        if (rows.size() != (paid ? 1u : 0u) ||
            (paid && (rows[0]->paise != -withdrawal.paise || rows[0]->userId != withdrawal.userId)))
            fault("withdrawal debit: " + ref + " (" + withdrawal.state + ") has " + std::to_string(rows.size()) +
                  " debits");
        const bool pending = withdrawal.state == api::WithdrawalStore::kPending;
        // The hold lives exactly as long as the wait: a pending withdrawal without one is a fault,
        // and so is a hold left after the decision.
        if (pending != (holdById.count(ref) > 0)) fault("withdrawal hold: " + ref + " is " + withdrawal.state);
        const auto asked = requested_.find(id);
        // A request whose answer was lost can still have made a row. It is counted here and
        // weighed against the lost answers below, but it must still be pending, as no client knew
        // its id to have it decided.
        if (asked == requested_.end()) {
            ++unacknowledged[withdrawal.userId];
            if (!pending) fault("stray withdrawal: " + ref + " was decided but never acknowledged");
            continue;
        }
        // An empty decision in the journal means that none was acknowledged, so the withdrawal
        // must still be waiting.
        const auto expected =
            asked->second.decision.empty() ? std::string(api::WithdrawalStore::kPending) : asked->second.decision;
        if (asked->second.userId != withdrawal.userId || asked->second.paise != withdrawal.paise ||
            withdrawal.state != expected)
            fault("withdrawal state: " + ref + " is " + withdrawal.state + " of " + paise(withdrawal.paise) +
                  ", acknowledged " + expected + " of " + paise(asked->second.paise));
    }
    for (const auto& [id, asked] : requested_)
        if (!withdrawals_.count(id)) fault("lost withdrawal: " + std::to_string(id) + " was acknowledged");
    // Each unanswered request explains at most one unknown withdrawal: after two of them a user
    // may have none, one or two, but a third is a fault. Fewer is fine, as a request may never
    // have taken effect.
    const auto unknown = journal_.unknownRequests();
    for (const auto& [user, count] : unacknowledged) {
        const auto allowed = unknown.count(user) ? unknown.at(user) : 0;
        if (count > allowed)
            fault("stray withdrawal: user " + std::to_string(user) + " has " + std::to_string(count) +
                  " withdrawals nobody was told of, after " + std::to_string(allowed) + " unanswered requests");
    }
    for (const auto& [ref, list] : debits) {
        const auto id = std::stoll(ref.substr(api::WithdrawalStore::kHoldPrefix.size()));
        if (!withdrawals_.count(id)) fault("stray debit: " + ref);
    }
    if (complete_ && !unknown.empty()) fault("unanswered withdrawal: some requests went unanswered");
}

// Apart from the ledger: each balance is what its deposits, bonuses, deals and withdrawals make it.
void MoneyAudit::checkExpectedBalances() {
    // A check that a wrong but consistent ledger cannot pass. With 1000 deposited, a coupon bonus
    // of 100, 300 lost at the tables and 400 paid out, the balance must be 400.
    std::map<std::int64_t, std::int64_t> expected;
    for (const auto& [id, payment] : payments_)
        if (payment.state == "paid") expected[payment.userId] += payment.paise + payment.bonus;
    for (const auto& [player, bonus] : referrals_) expected[bonus.first] += bonus.second;
    // The changes come from the journal, but only for deals the database has, since a deal that
    // was never settled moved nothing.
    for (const auto& [id, row] : dbDeals_)
        if (const auto deal = deals_.find(id); deal != deals_.end())
            for (const auto& change : deal->second.changes) expected[change.userId] += change.paise;
    // A waiting withdrawal is not taken off: its money is held but still part of the balance.
    for (const auto& [id, withdrawal] : withdrawals_)
        if (withdrawal.state == api::WithdrawalStore::kPaid) expected[withdrawal.userId] -= withdrawal.paise;
    for (const auto& [id, user] : users_)
        if (expected[id] != user.coin)
            fault("expected balance: user " + std::to_string(id) + " has " + paise(user.coin) + " where " +
                  paise(expected[id]) + " came in, was won and lost, and went out");
}

// What came in is in the balances, the fees and the withdrawals paid out.
void MoneyAudit::checkTotals() {
    // Deals need no term of their own, because what the players win and lose differs only by the
    // fee. Held money is left out too, being already in the balances. For example, 1000 deposited
    // and 100 in bonuses match 850 in balances, 50 in fees and 200 paid out.
    const auto in = totals_.deposits + totals_.bonuses;
    const auto out = totals_.balances + totals_.fees + totals_.paidOut;
    if (in != out)
        fault("totals: " + paise(totals_.deposits) + " deposited and " + paise(totals_.bonuses) +
              " given as bonuses, but " + paise(totals_.balances) + " in balances, " + paise(totals_.fees) +
              " in fees and " + paise(totals_.paidOut) + " paid out");
}
