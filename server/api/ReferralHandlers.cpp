/*
 * Lists the friends a player referred and registers who referred the player. Both handlers act for
 * activeCaller() and leave the database work to ReferrerStore. The list handler turns its rows
 * into text records, while the other checks the code's form and maps each store outcome to an
 * answer.
 */
#include "server/api/ReferralHandlers.h"

#include "server/api/AnswerRecords.h"
#include "server/api/IndianTime.h"
#include "server/api/ReferrerStore.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

constexpr std::size_t kCodeCharacters = 32;
// Shared by the form check and the failed lookup, so a malformed code and an unknown one read the
// same to the player.
const char* kUnknownCode = "The referral code is not valid.";

// Compares plain ASCII ranges, so the result does not depend on the locale. Both letter cases pass
// because the store raises the code to capitals itself.
bool codeShaped(const std::string& code) {
    for (unsigned char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

}  // namespace

void ReferralHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    table.add("REFER_FRIEND_LIST", {Access::User, "user", true, &referFriendList});
    table.add("UPDATE_PARENT_CODE", {Access::User, "user_id", true, &updateParentCode});
}

ApiAnswer ReferralHandlers::referFriendList(const HandlerContext& context) {
    const auto user = context.activeCaller();
    auto data = nlohmann::json::array();
    int serial = 0;
    for (const auto& friendRecord : ReferrerStore(context.storage()).friends(user.id)) {
        nlohmann::json record = nlohmann::json::object();
        // Raised before use, so the first friend is number 1. The numbers follow the store's
        // joining order.
        record.emplace("serial", std::to_string(++serial));
        record.emplace("name", friendRecord.name);
        record.emplace("earning", AnswerRecords::rupees(friendRecord.earningPaise));
        record.emplace("joined", IndianTime::date(friendRecord.joinedAt));
        data.push_back(std::move(record));
    }
    return ApiAnswer::ok(data.empty() ? "No friends have joined with your code yet." : "Your referred friends.",
                         std::move(data));
}

ApiAnswer ReferralHandlers::updateParentCode(const HandlerContext& context) {
    const auto code = context.required("parent_id", kCodeCharacters);
    // A malformed code is refused here, before the caller is looked up or a write transaction
    // starts.
    if (!codeShaped(code)) throw Refusal(kUnknownCode);
    const auto user = context.activeCaller();
    using Outcome = ReferrerStore::Outcome;
    switch (ReferrerStore(context.storage()).registerParent(user.id, code)) {
        case Outcome::Registered:
            return ApiAnswer::ok("Your referrer is saved.");
        case Outcome::Nobody:
            return ApiAnswer::ok("Saved: nobody referred you.");
        case Outcome::UnknownUser:
            return ApiAnswer::fail("This account does not exist.");
        case Outcome::AlreadyRegistered:
            return ApiAnswer::fail("Your referrer is already registered and cannot be changed.");
        case Outcome::OwnCode:
            return ApiAnswer::fail("You cannot use your own referral code.");
        case Outcome::UnknownCode:
            return ApiAnswer::fail(kUnknownCode);
        case Outcome::ReferredByCaller:
            return ApiAnswer::fail("You cannot use the referral code of a friend you referred.");
    }
    // Every outcome listed above returns, so only a value outside the enumeration gets here.
    return ApiAnswer::fail(kUnknownCode);
}

}  // namespace api
