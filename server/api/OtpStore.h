#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/api/OtpCode.h"
#include "server/api/OtpDestination.h"
#include "server/api/SqlSession.h"
#include "server/api/Storage.h"

namespace api {

// The one-time codes in the otps table: issued under a send limit, verified at most once, within their
// lifetime and their tries. Only the code's keyed hash is stored. Record ids are drawn at random, so
// nobody can run through the codes of others by counting ids (each wrong guess spends one of a code's
// tries).
class OtpStore {
public:
    static constexpr std::int64_t kLifetimeSeconds = 5 * 60;
    static constexpr int kMaxTries = 5;
    static constexpr std::int64_t kLimitWindowSeconds = 3600;

    // What a code is for. "own": a signed-in player proves the number or address of their account;
    // "reset": the first half of a password reset; "plain" and "signup": proof of a number or address
    // on its own (before an account exists).
    static constexpr const char* kOwn = "own";
    static constexpr const char* kPlain = "plain";
    static constexpr const char* kSignUp = "signup";
    static constexpr const char* kReset = "reset";

    struct Request {
        std::int64_t userId = 0;  // the account the code is for or was asked by; 0 for none
        OtpDestination destination;
        std::string purpose;
        std::int64_t at = 0;
    };
    // DestinationLimit / AccountLimit: the number or address, or the account, had its codes of the hour.
    // AddressTaken: another account has the number or address. NotAccountAddress: the account has
    // another one.
    enum class IssueOutcome { Issued, DestinationLimit, AccountLimit, AddressTaken, NotAccountAddress };
    struct Issued {
        IssueOutcome outcome = IssueOutcome::Issued;
        std::int64_t id = 0;
        std::int64_t expiresAt = 0;
    };

    // OtherAccount: an "own" code checked by anyone but its account's session; nothing is counted.
    enum class VerifyOutcome {
        Verified,
        Unknown,
        OtherAccount,
        AlreadyUsed,
        Expired,
        TooManyTries,
        Wrong,
        AddressTaken,
        NotAccountAddress
    };

    OtpStore(Storage& storage, const std::string& tokenSecret);

    // Counts the sends of the last hour and stores the code's hash in one transaction, so parallel
    // requests cannot pass the limit together. limit applies to the destination and, for a code of an
    // account, to the account.
    Issued issue(const Request& request, const std::string& code, int limit);
    // The same inside an open transaction, for operations that store rows of their own along with it.
    Issued issueIn(SqlSession& session, const Request& request, const std::string& code, int limit) const;

    // Checks a code. A wrong code spends a try; a right one marks the record verified, for good, and
    // for an "own" code marks the account's number or address verified (storing it when the account had
    // none and no other account has it). callerId: the session's user, 0 for none.
    VerifyOutcome verify(std::int64_t recordId, std::string_view code, std::int64_t callerId, std::int64_t now);

    // Whether the record is a verified code of this purpose for this account.
    static bool verifiedFor(SqlSession& session, std::int64_t recordId, std::int64_t userId, std::string_view purpose);

private:
    enum class Fit { Own, Claimable, Taken, Other };
    static Fit fitOf(SqlSession& session, std::int64_t userId, const OtpDestination& destination);
    static void markAccount(SqlSession& session, std::int64_t userId, const OtpDestination& destination, Fit fit);
    static std::int64_t count(SqlSession& session, const std::string& sql, const std::string& key, std::int64_t since);

    Storage& storage_;
    OtpCode::Key key_;
};

}  // namespace api
