/*
 * Keeps withdrawal requests and moves them from pending to paid or refused. A request is checked
 * against the user's row, any pending request and the withdrawable sum, then written together with
 * a hold on its amount. A decision changes the state only while it is still pending, then removes
 * the hold, with a ledger debit first when it is paid. The steps of each change share one write
 * transaction, and holdId links a withdrawal to its hold and its ledger entry.
 */
#include "server/api/WithdrawalStore.h"

#include <cctype>
#include <string_view>

#include "server/api/LedgerWriter.h"
#include "server/api/SqlSession.h"

namespace api {
namespace {

// Holds the select list and the FROM clause, so callers put SELECT before it and only add WHERE,
// ORDER BY or LIMIT after it. The left join keeps a withdrawal whose user row is gone, with an
// empty name.
const std::string kColumns =
    "w.id, w.user_id, COALESCE(u.name, ''), w.amount_paise, w.account_name, w.account_number, w.ifsc, w.state, "
    "w.note, w.created_at, w.decided_at FROM withdrawals AS w LEFT JOIN users AS u ON u.id = w.user_id";

// Reads by position, so the numbers must follow the order of kColumns.
WithdrawalStore::Withdrawal readWithdrawal(const SqlQuery& row) {
    WithdrawalStore::Withdrawal withdrawal;
    withdrawal.id = row.integer(0);
    withdrawal.userId = row.integer(1);
    withdrawal.userName = row.text(2);
    withdrawal.amountPaise = row.integer(3);
    withdrawal.accountName = row.text(4);
    withdrawal.accountNumber = row.text(5);
    withdrawal.ifsc = row.text(6);
    withdrawal.state = row.text(7);
    withdrawal.note = row.text(8);
    withdrawal.createdAt = row.integer(9);
    withdrawal.decidedAt = row.integer(10);
    return withdrawal;
}

// Spaces around dropped, runs inside made one, ASCII letters upper-cased.
std::string folded(std::string_view text) {
    std::string out;
    bool space = false;
    for (unsigned char c : text) {
        if (std::isspace(c)) {
            // A space is only remembered here and written when the next other character arrives.
            // That drops leading and trailing ones: "  ab   c " becomes "AB C".
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(static_cast<char>(std::toupper(c)));
    }
    return out;
}

// Only the ends are cut. Spaces inside an account number still count, so "12 34" and "1234"
// differ.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Thrown inside a transaction's body to roll back what it wrote.
struct Rollback {};

}  // namespace

bool WithdrawalStore::sameAccount(const std::string& name, const std::string& number, const std::string& ifsc,
                                  const std::string& verifiedName, const std::string& verifiedNumber,
                                  const std::string& verifiedIfsc) {
    // Without this, empty typed details would equal empty verified ones and pass as a match.
    if (verifiedName.empty() || verifiedNumber.empty() || verifiedIfsc.empty()) return false;
    return folded(name) == folded(verifiedName) && trimmed(number) == trimmed(verifiedNumber) &&
           folded(ifsc) == folded(verifiedIfsc);
}

// Runs inside the caller's write transaction. The checks go from the account to the pending
// request to the balance, and the first that fails decides the outcome; nothing is written before
// all have passed.
WithdrawalStore::RequestResult WithdrawalStore::requestIn(SqlSession& session, const Request& request) {
    RequestResult result;
    std::string accountName, accountNumber, ifsc;
    {
        auto user = session.query(
            "SELECT first_payment, bank_verify, account_name, account_number, ifsc, status FROM users WHERE id = $1");
        // A missing user and one whose status is not 1 get the same outcome, so the answer does
        // not tell them apart.
        if (!user.bind(1, request.userId).step() || user.integer(5) != 1) return {RequestOutcome::UnknownUser};
        if (user.integer(0) != 1) return {RequestOutcome::NoDeposit};
        if (user.integer(1) != 1) return {RequestOutcome::BankNotVerified};
        if (!sameAccount(request.accountName, request.accountNumber, request.ifsc, user.text(2), user.text(3),
                         user.text(4)))
            return {RequestOutcome::OtherAccount};
        // The money goes to the account as it was verified, whatever spacing or letter case was typed.
        accountName = user.text(2);
        accountNumber = user.text(3);
        ifsc = user.text(4);
    }
    if (session.query("SELECT 1 FROM withdrawals WHERE user_id = $1 AND state = 'pending'")
            .bind(1, request.userId)
            .step())
        return {RequestOutcome::Pending};
    result.withdrawablePaise = LedgerWriter::withdrawable(session, request.userId);
    // Zero and negative amounts are refused here too, whatever the caller checked. With 50000
    // paise withdrawable, 50000 passes and 50001 does not. The result carries the withdrawable sum
    // so that the caller can name it.
    if (request.amountPaise <= 0 || request.amountPaise > result.withdrawablePaise) {
        result.outcome = RequestOutcome::NotEnough;
        return result;
    }
    {
        // The index of one pending withdrawal per user has the last word should two requests meet.
        auto insert = session.query(
            "INSERT INTO withdrawals (user_id, amount_paise, account_name, account_number, ifsc, state, created_at) "
            "VALUES ($1, $2, $3, $4, $5, 'pending', $6) ON CONFLICT (user_id) WHERE state = 'pending' DO NOTHING "
            "RETURNING id");
        insert.bind(1, request.userId).bind(2, request.amountPaise).bind(3, accountName).bind(4, accountNumber);
        insert.bind(5, ifsc).bind(6, request.at);
        // On a conflict the insert does nothing and returns no row, so a failed step means another
        // pending request exists. Returning here also keeps a hold from being written for it.
        if (!insert.step()) return {RequestOutcome::Pending};
        result.withdrawalId = insert.integer(0);
        insert.run();
    }
    // The hold comes second because its id is built from the new withdrawal's: withdrawal 42 is
    // held under "withdrawal-42", stored in deal_id.
    session.query("INSERT INTO holds (deal_id, user_id, amount_paise, created_at) VALUES ($1, $2, $3, $4)")
        .bind(1, holdId(result.withdrawalId))
        .bind(2, request.userId)
        .bind(3, request.amountPaise)
        .bind(4, request.at)
        .run();
    // The sum was read before the hold existed, so the amount is taken off by hand: 50000 less a
    // request of 20000 reports 30000.
    result.withdrawablePaise -= request.amountPaise;
    return result;
}

// A refusal is an ordinary return, not an exception; the transaction then ends normally with
// nothing written.
WithdrawalStore::RequestResult WithdrawalStore::request(const Request& request) {
    RequestResult result;
    storage_.transaction(Storage::TransactionKind::Write,
                         [&](SqlSession& session) { result = requestIn(session, request); });
    return result;
}

// Takes the caller's session, so inside a decision it sees the state that the same transaction has
// just written.
std::optional<WithdrawalStore::Withdrawal> WithdrawalStore::find(SqlSession& session, std::int64_t id) {
    auto query = session.query("SELECT " + kColumns + " WHERE w.id = $1");
    if (!query.bind(1, id).step()) return std::nullopt;
    return readWithdrawal(query);
}

// Changes the state, debits the ledger and drops the hold as one unit. If the debit is refused,
// the thrown Rollback undoes the state change as well, and the withdrawal stays pending with its
// hold in place.
WithdrawalStore::DecisionResult WithdrawalStore::markPaid(std::int64_t id, std::int64_t at) {
    DecisionResult result;
    try {
        storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
            // Each run of the body starts from a fresh result, so nothing is left over from an
            // earlier run.
            result = {};
            std::int64_t userId = 0;
            std::int64_t amount = 0;
            {
                // The state condition is what makes a decision apply once: a second call matches
                // no row, userId stays 0, and both the debit and the delete are skipped.
                auto update = session.query(
                    "UPDATE withdrawals SET state = 'paid', decided_at = $2 WHERE id = $1 AND state = 'pending' "
                    "RETURNING user_id, amount_paise");
                if (update.bind(1, id).bind(2, at).step()) {
                    userId = update.integer(0);
                    amount = update.integer(1);
                    update.run();
                }
            }
            if (userId != 0) {
                const auto hold = holdId(id);
                // The amount is negated because this is a debit: 20000 paise are applied as
                // -20000. The hold's id serves both as the entry's reference and as the last
                // argument.
                if (!LedgerWriter::apply(session, {userId, -amount, kLedgerKind, hold, at}, hold)) throw Rollback{};
                session.query("DELETE FROM holds WHERE deal_id = $1 AND user_id = $2")
                    .bind(1, hold)
                    .bind(2, userId)
                    .run();
            }
            const auto now = find(session, id);
            // A userId of 0 only says that no pending row was changed. Whether the row exists at
            // all tells an unknown id from one decided earlier; otherwise the default, Decided,
            // stands.
            if (!now)
                result.outcome = DecisionOutcome::Unknown;
            else if (userId == 0)
                result.outcome = DecisionOutcome::AlreadyDecided;
            if (now) result.withdrawal = *now;
        });
    } catch (const Rollback&) {
        // The throw left the body before the withdrawal was read, so it is fetched in a new
        // transaction to show the row as it is after the rollback.
        storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
            if (const auto now = find(session, id)) result.withdrawal = *now;
        });
        result.outcome = DecisionOutcome::Insufficient;
    }
    return result;
}

// Follows markPaid without the ledger step: requesting never debited the balance, so deleting the
// hold is enough to free the money. The note is stored only if the withdrawal was still pending.
WithdrawalStore::DecisionResult WithdrawalStore::refuse(std::int64_t id, const std::string& note, std::int64_t at) {
    DecisionResult result;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        result = {};
        std::int64_t userId = 0;
        {
            auto update = session.query(
                "UPDATE withdrawals SET state = 'refused', note = $2, decided_at = $3 WHERE id = $1 AND state = "
                "'pending' RETURNING user_id");
            if (update.bind(1, id).bind(2, note).bind(3, at).step()) {
                userId = update.integer(0);
                update.run();
            }
        }
        if (userId != 0)
            session.query("DELETE FROM holds WHERE deal_id = $1 AND user_id = $2")
                .bind(1, holdId(id))
                .bind(2, userId)
                .run();
        const auto now = find(session, id);
        if (!now)
            result.outcome = DecisionOutcome::Unknown;
        else if (userId == 0)
            result.outcome = DecisionOutcome::AlreadyDecided;
        if (now) result.withdrawal = *now;
    });
    return result;
}

std::vector<WithdrawalStore::Withdrawal> WithdrawalStore::list(bool pendingOnly) {
    std::vector<Withdrawal> withdrawals;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        // Emptied first so that a repeated run of the body cannot list rows twice.
        withdrawals.clear();
        auto query =
            session.query("SELECT " + kColumns + (pendingOnly ? " WHERE w.state = 'pending'" : "") + " ORDER BY w.id");
        while (query.step()) withdrawals.push_back(readWithdrawal(query));
    });
    return withdrawals;
}

std::vector<WithdrawalStore::Withdrawal> WithdrawalStore::ofUser(SqlSession& session, std::int64_t userId,
                                                                 std::int64_t limit) {
    std::vector<Withdrawal> withdrawals;
    // Sorting by falling id before the limit keeps the latest rows; an ascending sort would keep
    // the oldest.
    auto query = session.query("SELECT " + kColumns + " WHERE w.user_id = $1 ORDER BY w.id DESC LIMIT $2");
    query.bind(1, userId).bind(2, limit);
    while (query.step()) withdrawals.push_back(readWithdrawal(query));
    return withdrawals;
}

}  // namespace api
