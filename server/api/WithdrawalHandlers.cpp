/*
 * Handles a player's request to withdraw winnings and the listing of past transactions. The
 * withdrawal path checks the form first, then resolves the caller, and leaves the account and
 * balance decisions to WithdrawalStore, whose outcome is turned into a message or a record.
 * Amounts are whole rupees in the form, paise inside, and rupee text again in the answers. Both
 * operations use the same payout period to work out expected dates.
 */
#include "server/api/WithdrawalHandlers.h"

#include "server/api/AnswerRecords.h"
#include "server/api/HistoryStore.h"
#include "server/api/IndianTime.h"
#include "server/api/WithdrawalStore.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

constexpr std::size_t kNameCharacters = 100;
constexpr std::size_t kAccountNumberCharacters = 34;
constexpr std::size_t kIfscCharacters = 20;
// Up to Rs 99,99,99,99,999: far above any balance, far below what paise can hold.
constexpr std::size_t kAmountDigits = 11;

// The days are widened to 64 bits before multiplying; 3 days, for example, give 259200 seconds.
std::int64_t payoutSeconds(const HandlerContext& context) {
    return static_cast<std::int64_t>(context.settings().withdrawalDays) * 86400;
}

// The switch names each outcome and has no default, so a compiler that warns about unhandled enum
// values can point here when one is added. Created gives an empty text, as there is nothing to
// refuse.
std::string refusalText(const WithdrawalStore::RequestResult& result) {
    using Outcome = WithdrawalStore::RequestOutcome;
    switch (result.outcome) {
        case Outcome::UnknownUser:
            return "This account does not exist.";
        case Outcome::NoDeposit:
            return "Please make a payment first.";
        case Outcome::BankNotVerified:
            return "Your bank details are not verified yet. Please verify your bank account first.";
        case Outcome::OtherAccount:
            return "Withdrawals are paid only to your verified bank account. Please check the account holder name, "
                   "account number and IFSC.";
        case Outcome::Pending:
            return "You already have a withdrawal waiting to be paid.";
        case Outcome::NotEnough:
            return "You do not have enough cash to withdraw. Only winnings can be withdrawn; you can withdraw up to "
                   "Rs. " +
                   AnswerRecords::rupees(result.withdrawablePaise) + ".";
        case Outcome::Created:
            break;
    }
    return {};
}

nlohmann::json historyRecord(const HistoryStore::Entry& entry) {
    nlohmann::json record = nlohmann::json::object();
    record.emplace("c_date", IndianTime::dateTime(entry.at));
    record.emplace("description", entry.description);
    record.emplace("transaction_id", entry.transactionId);
    record.emplace("amount", AnswerRecords::rupees(entry.amountPaise));
    // An entry without a balance sends an empty string, so the key is present in each record.
    record.emplace("balance", entry.balancePaise ? AnswerRecords::rupees(*entry.balancePaise) : std::string());
    record.emplace("state", entry.state);
    // Zero stands for no expected date, and then the key is left out altogether.
    if (entry.expectedAt != 0) record.emplace("expected", IndianTime::date(entry.expectedAt));
    return record;
}

}  // namespace

void WithdrawalHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    table.add("REDEEM", {Access::User, "user_id", true, &redeem});
    table.add("TRANSACTION_HISTORY", {Access::User, "user_id", true, &transactionHistory});
}

// Builds the number digit by digit: "250" goes 2, 25, 250 and returns 25000 paise. A sign, a
// space, a decimal point or a comma makes the whole text invalid.
std::optional<std::int64_t> WithdrawalHandlers::wholeRupees(std::string_view text) {
    // The length limit comes before the arithmetic and keeps it from overflowing: eleven nines
    // times 100 is about 10^13, while 64 bits hold about 9 * 10^18.
    if (text.empty() || text.size() > kAmountDigits) return std::nullopt;
    std::int64_t rupees = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        rupees = rupees * 10 + (c - '0');
    }
    return rupees * 100;
}

ApiAnswer WithdrawalHandlers::redeem(const HandlerContext& context) {
    if (context.required("transfer_type", 8) != "1") throw Refusal("Only bank transfers are available.");
    const auto name = context.required("name", kNameCharacters);
    const auto number = context.required("number", kAccountNumberCharacters);
    const auto ifsc = context.required("ifsc", kIfscCharacters);
    const auto amountText = context.required("amount", 64);
    const auto amount = wholeRupees(amountText);
    if (!amount) throw Refusal("Please enter the amount in whole rupees, using digits only.");
    // Both sides are in paise: "99" becomes 9900 and is refused, "100" becomes 10000 and passes.
    // The figure in the message is written out by hand, so it has to change together with
    // kMinimumRupees.
    if (*amount < kMinimumRupees * 100) throw Refusal("You can not withdraw less than Rs. 100.");
    const auto user = context.activeCaller();

    // The user id comes from the resolved caller, not from the form fields read above, so the
    // request is made for that account.
    const auto result =
        WithdrawalStore(context.storage()).request({user.id, *amount, name, number, ifsc, context.now()});
    if (result.outcome != WithdrawalStore::RequestOutcome::Created) return ApiAnswer::fail(refusalText(result));
    nlohmann::json record = nlohmann::json::object();
    record.emplace("id", std::to_string(result.withdrawalId));
    record.emplace("amount", AnswerRecords::rupees(*amount));
    record.emplace("state", WithdrawalStore::kPending);
    record.emplace("expected", IndianTime::date(context.now() + payoutSeconds(context)));
    // On success the store has already taken this request's amount off, so this is what remains
    // for a later withdrawal.
    record.emplace("withdrawable", AnswerRecords::rupees(result.withdrawablePaise));
    return ApiAnswer::ok("Your withdrawal request is successful.", nlohmann::json::array({record}));
}

ApiAnswer WithdrawalHandlers::transactionHistory(const HandlerContext& context) {
    const auto user = context.activeCaller();
    auto data = nlohmann::json::array();
    // The payout period is handed over in seconds, the same figure redeem adds to the present time
    // for its expected date.
    for (const auto& entry : HistoryStore(context.storage()).entries(user.id, payoutSeconds(context)))
        data.push_back(historyRecord(entry));
    return ApiAnswer::ok(data.empty() ? "No transactions yet." : "Your transactions.", std::move(data));
}

}  // namespace api
