/*
 * Moves a balance and its deposit and bonus parts in one guarded UPDATE, then writes the ledger
 * row with the balance that statement returned. Both use the caller's session, so they belong to
 * the caller's transaction. The sum of holds sets the floor in apply and is taken off the winnings
 * in withdrawable.
 */
#include "server/api/LedgerWriter.h"

#include "server/api/SqlSession.h"

namespace api {

std::int64_t LedgerWriter::held(SqlSession& session, std::int64_t userId, const std::string& exceptHold) {
    auto query = session.query("SELECT COALESCE(SUM(amount_paise), 0) FROM holds WHERE user_id = $1 AND deal_id <> $2");
    query.bind(1, userId).bind(2, exceptHold);
    return query.step() ? query.integer(0) : 0;
}

std::optional<std::int64_t> LedgerWriter::apply(SqlSession& session, const Change& change,
                                                const std::string& exceptHold) {
    const std::int64_t holds = held(session, change.userId, exceptHold);
    // $1 the change, $4 and $5 what it adds to the deposit and the bonus. On the right of SET every column
    // is its old value, so the new deposit is spelt out again where the bonus is cut to what it leaves.
    static const std::string newDeposit =
        "(CASE WHEN deposit_paise + $4 < coin_paise + $1 THEN deposit_paise + $4 ELSE coin_paise + $1 END)";
    // With a balance of 100, deposit 60 and bonus 30, a change of -30 gives 70: the deposit stays
    // 60 and the bonus is cut to 70 - 60 = 10, so the 10 of winnings went first, then 20 of bonus.
    static const std::string sql =
        "UPDATE users SET coin_paise = coin_paise + $1, deposit_paise = " + newDeposit +
        ", bonus_paise = CASE WHEN bonus_paise + $5 < coin_paise + $1 - " + newDeposit +
        " THEN bonus_paise + $5 ELSE coin_paise + $1 - " + newDeposit +
        " END WHERE id = $2 AND coin_paise + $1 >= 0 AND coin_paise + $1 >= $3 RETURNING coin_paise";
    std::int64_t balanceAfter = 0;
    {
        auto update = session.query(sql);
        update.bind(1, change.paise).bind(2, change.userId).bind(3, holds).bind(4, change.depositPaise);
        update.bind(5, change.bonusPaise);
        // Leaving here keeps a refused change out of the ledger.
        if (!update.step()) return std::nullopt;
        balanceAfter = update.integer(0);
        update.run();
    }
    session
        .query(
            "INSERT INTO ledger (user_id, amount_paise, kind, deal_id, balance_after, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6)")
        .bind(1, change.userId)
        .bind(2, change.paise)
        .bind(3, change.kind)
        .bind(4, change.ref)
        .bind(5, balanceAfter)
        .bind(6, change.at)
        .run();
    return balanceAfter;
}

// Holds count wholly against the winnings: balance 100, deposit 40, bonus 10 and holds 60 give 50
// - 60, returned as 0.
std::int64_t LedgerWriter::withdrawable(SqlSession& session, std::int64_t userId) {
    auto query = session.query("SELECT coin_paise - deposit_paise - bonus_paise FROM users WHERE id = $1");
    if (!query.bind(1, userId).step()) return 0;
    const std::int64_t winnings = query.integer(0) - held(session, userId);
    return winnings > 0 ? winnings : 0;
}

}  // namespace api
