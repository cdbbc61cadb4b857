#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/Storage.h"

namespace api {

class SqlSession;

// Withdrawals of winnings to the player's verified bank account. A request holds its amount (hold id
// "withdrawal-<id>") in the same transaction that writes it, so the money cannot be staked at a table while
// it waits; the operator then marks it paid (the hold goes and the balance is debited, both at once) or
// refused (the hold goes and no money moves). Each decision applies once.
class WithdrawalStore {
public:
    struct Request {
        std::int64_t userId = 0;
        std::int64_t amountPaise = 0;
        std::string accountName;
        std::string accountNumber;
        std::string ifsc;
        std::int64_t at = 0;
    };
    enum class RequestOutcome { Created, UnknownUser, NoDeposit, BankNotVerified, OtherAccount, Pending, NotEnough };
    struct RequestResult {
        RequestOutcome outcome = RequestOutcome::Created;
        std::int64_t withdrawalId = 0;
        std::int64_t withdrawablePaise = 0;  // what could be withdrawn when the request was looked at
    };

    struct Withdrawal {
        std::int64_t id = 0;
        std::int64_t userId = 0;
        std::string userName;
        std::int64_t amountPaise = 0;
        std::string accountName;
        std::string accountNumber;
        std::string ifsc;
        std::string state;  // "pending", "paid" or "refused"
        std::string note;
        std::int64_t createdAt = 0;
        std::int64_t decidedAt = 0;
    };
    // AlreadyDecided: paid or refused before (withdrawal holds how); Insufficient: the debit would take the
    // balance below zero or below the user's other holds, so nothing was changed.
    enum class DecisionOutcome { Decided, Unknown, AlreadyDecided, Insufficient };
    struct DecisionResult {
        DecisionOutcome outcome = DecisionOutcome::Decided;
        Withdrawal withdrawal;  // as it stands afterwards
    };

    static constexpr const char* kPending = "pending";
    static constexpr const char* kPaid = "paid";
    static constexpr const char* kRefused = "refused";
    static constexpr const char* kLedgerKind = "withdrawal";

    explicit WithdrawalStore(Storage& storage) : storage_(storage) {}

    // Writes the withdrawal and its hold in one transaction, or nothing with the reason.
    RequestResult request(const Request& request);
    DecisionResult markPaid(std::int64_t id, std::int64_t at);
    DecisionResult refuse(std::int64_t id, const std::string& note, std::int64_t at);
    // Every withdrawal (or only the pending ones), oldest first.
    std::vector<Withdrawal> list(bool pendingOnly);
    // A user's withdrawals, newest first, at most `limit`.
    static std::vector<Withdrawal> ofUser(SqlSession& session, std::int64_t userId, std::int64_t limit);

    static constexpr std::string_view kHoldPrefix = "withdrawal-";
    static std::string holdId(std::int64_t withdrawalId) {
        return std::string(kHoldPrefix) + std::to_string(withdrawalId);
    }
    // Whether the details typed name the verified account: spaces around and letter case of the name and
    // the IFSC do not matter, runs of spaces inside the name count as one; the number must be the same.
    static bool sameAccount(const std::string& name, const std::string& number, const std::string& ifsc,
                            const std::string& verifiedName, const std::string& verifiedNumber,
                            const std::string& verifiedIfsc);

private:
    static std::optional<Withdrawal> find(SqlSession& session, std::int64_t id);
    static RequestResult requestIn(SqlSession& session, const Request& request);

    Storage& storage_;
};

}  // namespace api
