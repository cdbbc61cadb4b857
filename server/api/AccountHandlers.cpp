#include "server/api/AccountHandlers.h"

#include <re2/re2.h>
#include <sodium.h>

#include "server/api/AnswerRecords.h"
#include "server/api/ApiProbeBudget.h"
#include "server/api/ApiSessionStore.h"
#include "server/api/KycDocumentPage.h"
#include "server/api/LedgerWriter.h"
#include "server/api/LoginThrottle.h"
#include "server/api/OtpDestination.h"
#include "server/api/PasswordHandlers.h"
#include "server/api/ProfileHandlers.h"
#include "server/api/ReferrerStore.h"
#include "server/api/UserRows.h"

namespace api {
namespace {

constexpr std::size_t kNameCharacters = 50;
constexpr std::size_t kEmailCharacters = 254;
constexpr std::size_t kPasswordCharacters = PasswordHandlers::kPasswordCharacters;
constexpr std::size_t kReferralCharacters = 32;
constexpr std::size_t kPushTokenCharacters = 4096;
// How many fresh referral codes signup tries before it gives up.
constexpr int kReferralCodeAttempts = 8;

using Refusal = HandlerContext::Refusal;

// Used both for an unknown login and for a wrong password, so the answer does not tell which of
// the two it was.
const char* kBadLogin = "Invalid login details. Please check your email or mobile number and password.";
const char* kInactive = "Your account is inactive. Please contact support.";

// The details a new account needs; FORM_VALIDATION and SIGNUP check them the same way.
struct AccountDetails {
    std::string name;
    std::string email;
    std::string mobile;
};

AccountDetails readDetails(const HandlerContext& context) {
    static const RE2 emailPattern(R"(^[^@\s]+@[^@\s.]+(\.[^@\s.]+)+$)");
    AccountDetails details{context.required("name", kNameCharacters), context.required("email", kEmailCharacters),
                           context.required("mobile", 10)};
    // Printable text only: no control characters, nor direction overrides that make one name read as another.
    const auto name = ProfileHandlers::printableName(details.name, kNameCharacters);
    if (!name) throw Refusal("The name contains characters that are not allowed.");
    details.name = *name;
    if (!RE2::FullMatch(details.email, emailPattern)) throw Refusal("Please enter a valid email address.");
    if (details.mobile.size() != 10 || details.mobile.find_first_not_of("0123456789") != std::string::npos)
        throw Refusal("Please enter a valid 10 digit mobile number.");
    return details;
}

// Gives an early, friendly refusal. It reserves nothing, so signup must still handle the same two
// conflicts when it creates the user. When both are taken, the message names the email address.
void refuseTaken(const HandlerContext& context, const AccountDetails& details) {
    if (context.storage().emailTaken(details.email)) throw Refusal("This email address is already registered.");
    if (context.storage().mobileTaken(details.mobile)) throw Refusal("This mobile number is already registered.");
}

// Refuses a check of the sign-up details while the caller's address (or the whole server) is over its budget.
void refuseOverBudget(std::int64_t wait) {
    if (wait > 0) throw Refusal(ApiProbeBudget::waitMessage(wait));
}

// Whose wrong passwords count together: the account's id when the login names one, else the name itself, so
// an account that does not exist is held the same way and the answers do not tell which names exist.
std::string throttleKey(const std::string& loginName, const std::optional<UserRecord>& user) {
    return user ? "id:" + std::to_string(user->id) : "name:" + OtpDestination::lowerCase(loginName);
}

std::string newReferralCode() {
    // 32 symbols, without I, O, 0 and 1. Eight of them give 32^8, about 1.1 trillion codes.
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code(8, ' ');
    // The subtraction leaves out the terminating zero of the array, so the index runs from 0 to
    // 31. randombytes_uniform draws without favouring some symbols.
    for (auto& c : code) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return code;
}

}  // namespace

void AccountHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    table.add("LOGIN", {Access::Public, "", true, &login});
    table.add("FORM_VALIDATION", {Access::Public, "", true, &formValidation});
    table.add("SIGNUP", {Access::Public, "", true, &signup});
    // A push token that differs from the stored one is written; without one the answer only reads.
    table.add("USER_INFO", {Access::User, "id", true, &userInfo, true, true, "token"});
    // Push registration may not know the user id on the device; the token says who it is.
    table.add("UPDATE_FCM", {Access::User, "user_id", false, &updateFcm});
    table.add("UPDATE_USER_STATUS", {Access::User, "user", true, &updateUserStatus});
    table.add("LOGOUT", {Access::User, "", true, &logout});
}

ApiAnswer AccountHandlers::login(const HandlerContext& context) {
    const auto loginName = context.required("email", kEmailCharacters);
    const auto password = context.required("password", kPasswordCharacters);
    auto& throttle = context.loginThrottle();
    const auto user = context.storage().findUserByLogin(loginName);
    const auto key = throttleKey(loginName, user);
    // Refused before the (deliberately slow) password hash, so a flood of guesses costs the server nothing.
    if (const auto wait = throttle.waitSeconds(key, context.clientAddress(), context.now()); wait > 0)
        return ApiAnswer::fail(LoginThrottle::waitMessage(wait));
    if (!user) {
        context.hasher().verifyDummy(password);
        throttle.failed(key, context.clientAddress(), context.now());
        return ApiAnswer::fail(kBadLogin);
    }
    if (!context.hasher().verify(user->passwordHash, password)) {
        throttle.failed(key, context.clientAddress(), context.now());
        return ApiAnswer::fail(kBadLogin);
    }
    throttle.succeeded(key);
    if (!user->active) return ApiAnswer::fail(kInactive);
    if (context.hasher().needsRehash(user->passwordHash))
        context.storage().updatePasswordHash(user->id, context.hasher().hash(password));
    return ApiAnswer::ok("Login successful.",
                         nlohmann::json::array({AnswerRecords::signedIn(*user, context.issueToken(user->id))}));
}

ApiAnswer AccountHandlers::formValidation(const HandlerContext& context) {
    const auto details = readDetails(context);
    // Each answer tells whether an e-mail or a number is registered, so the answers are budgeted.
    refuseOverBudget(context.probeBudget().take(context.clientAddress(), context.now()));
    refuseTaken(context, details);
    return ApiAnswer::ok("The details are valid.");
}

ApiAnswer AccountHandlers::signup(const HandlerContext& context) {
    const auto details = readDetails(context);
    const auto password = PasswordHandlers::newPassword(context);
    const auto referral = context.optional("refralCode", kReferralCharacters);
    auto& budget = context.probeBudget();
    refuseOverBudget(budget.wait(context.clientAddress(), context.now()));
    Storage::NewUser newUser{details.name, details.email, details.mobile, "", "", 0, context.now()};
    if (!referral.empty()) {
        const auto parent = context.storage().findUserIdByReferralCode(referral);
        if (!parent) throw Refusal("The referral code is not valid.");
        newUser.parentId = *parent;
    }
    try {
        refuseTaken(context, details);
    } catch (const Refusal&) {
        // A refused sign-up answers what FORM_VALIDATION does, so it takes from the same budget.
        refuseOverBudget(budget.take(context.clientAddress(), context.now()));
        throw;
    }
    newUser.passwordHash = context.hasher().hash(password);

    for (int attempt = 0; attempt < kReferralCodeAttempts; ++attempt) {
        newUser.referralCode = newReferralCode();
        const auto result = context.storage().createUser(newUser);
        switch (result.outcome) {
            case Storage::CreateOutcome::EmailTaken:
                throw Refusal("This email address is already registered.");
            case Storage::CreateOutcome::MobileTaken:
                throw Refusal("This mobile number is already registered.");
            case Storage::CreateOutcome::ReferralCodeTaken:
                continue;
            case Storage::CreateOutcome::Created: {
                const auto user = context.storage().findUserById(result.id);
                if (!user) break;
                return ApiAnswer::ok(
                    "Your account has been created.",
                    nlohmann::json::array({AnswerRecords::signedIn(*user, context.issueToken(user->id))}));
            }
        }
    }
    throw Refusal("The account could not be created. Please try again.");
}

ApiAnswer AccountHandlers::userInfo(const HandlerContext& context) {
    const auto pushToken = context.optional("token", kPushTokenCharacters);
    // The session check and everything the record shows come from one read transaction: one snapshot,
    // one connection taken from the pool, and the app settings from memory.
    std::optional<UserRecord> user;
    Storage::AppInfo app;
    AnswerRecords::AccountExtras extras;
    context.storage().transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        context.confirmSession(session);
        user = UserRows::byId(session, context.callerId());
        if (!user || !user->active) return;
        app = context.appInfo(session);
        extras.parentName = ReferrerStore::parentName(session, user->id);
        extras.withdrawablePaise = LedgerWriter::withdrawable(session, user->id);
    });
    if (!user) return ApiAnswer::fail("This account does not exist.");
    if (!user->active) return ApiAnswer::fail(kInactive, nlohmann::json::array({AnswerRecords::inactiveUser(*user)}));
    if (!pushToken.empty() && pushToken != user->fcmToken) {
        context.storage().updateFcmToken(user->id, pushToken);
        user->fcmToken = pushToken;
    }
    auto record = AnswerRecords::fullUser(*user, app, context.settings(), context.renewToken(),
                                          context.issuePageToken(user->id), extras);
    KycDocumentPage::addAddresses(record, *user, context.settings(), context.now());
    return ApiAnswer::ok("User details.", nlohmann::json::array({std::move(record)}));
}

ApiAnswer AccountHandlers::updateFcm(const HandlerContext& context) {
    // Optional, and an empty value is passed on to storage, whereas userInfo skips an empty token.
    const auto pushToken = context.optional("fcm", kPushTokenCharacters);
    const auto user = context.activeCaller();
    context.storage().updateFcmToken(user.id, pushToken);
    return ApiAnswer::ok("The push token has been saved.");
}

ApiAnswer AccountHandlers::updateUserStatus(const HandlerContext& context) {
    const auto status = context.required("status", 1);
    // The length limit of 1 still lets other single characters through, so the value itself is
    // checked before it becomes a boolean.
    if (status != "0" && status != "1") throw Refusal("The field \"status\" must be 0 or 1.");
    const auto user = context.activeCaller();
    context.storage().updateOnlineStatus(user.id, status == "1", context.now());
    return ApiAnswer::ok("The status has been saved.");
}

ApiAnswer AccountHandlers::logout(const HandlerContext& context) {
    ApiSessionStore(context.storage()).end(context.sessionId(), context.callerId());
    return ApiAnswer::ok("You have been logged out.");
}

}  // namespace api
