/*
 * Handles forgotten and changed passwords. A reset takes three calls: forgetPassword sends a code
 * and returns a token with the record id, the code is verified through VERIFY_OTP, and
 * changePassword then accepts the token. A signed-in player skips all that and proves the change
 * with the old password instead. Both ways put the new password through newPassword first, and
 * hash it only once the proof has held.
 */
#include "server/api/PasswordHandlers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "server/api/ApiSessionStore.h"
#include "server/api/OtpHandlers.h"
#include "server/api/PasswordResetStore.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

constexpr std::size_t kTokenCharacters = 128;
constexpr std::size_t kPasswordCharacters = PasswordHandlers::kPasswordCharacters;
// Counted in Unicode code points, not bytes.
constexpr std::size_t kMinimumPasswordCharacters = 8;

// Ready and Changed give an empty text, so callers must test for the success they expect before
// asking for a refusal.
std::string resetRefusal(PasswordResetStore::Outcome outcome) {
    using Outcome = PasswordResetStore::Outcome;
    switch (outcome) {
        case Outcome::Ready:
        case Outcome::Changed:
            return {};
        case Outcome::Unknown:
            return "This password reset is not valid. Please start again.";
        case Outcome::CodeNotVerified:
            return "Please verify the OTP sent to your mobile number first.";
        case Outcome::Used:
            return "This password reset has already been used.";
        case Outcome::Expired:
            return "This password reset has expired. Please start again.";
        case Outcome::Inactive:
            return "Your account is inactive. Please contact support.";
    }
    return "This password reset is not valid. Please start again.";
}

// A change signed in keeps the session that made it and ends every other one: a thief's among them.
ApiAnswer changeSignedIn(const HandlerContext& context) {
    // The new password is judged first, so a weak one is refused before the old password is
    // verified against its hash.
    const auto password = PasswordHandlers::newPassword(context);
    const auto oldPassword = context.required("old_password", kPasswordCharacters);
    const auto user = context.activeCaller();
    if (!context.hasher().verify(user.passwordHash, oldPassword))
        return ApiAnswer::fail("Your old password is not correct.");
    // The current session's id is passed along so that this one session survives the change.
    ApiSessionStore(context.storage()).changePassword(user.id, context.hasher().hash(password), context.sessionId());
    return ApiAnswer::ok(PasswordHandlers::kChanged);
}

// A reset ends every session of the account (PasswordResetStore::complete).
ApiAnswer changeWithReset(const HandlerContext& context) {
    const auto password = PasswordHandlers::newPassword(context);
    const auto token = context.required("access_token", kTokenCharacters);
    PasswordResetStore resets(context.storage(), context.settings().tokenSecret);
    // Checked before the (deliberately slow) hash, so made-up tokens cost the server nothing.
    const auto ready = resets.check(token, context.now());
    if (ready != PasswordResetStore::Outcome::Ready) return ApiAnswer::fail(resetRefusal(ready));
    // The result is tested again although check() said Ready: hashing takes time, and the reset
    // may expire or be used by a parallel request meanwhile.
    const auto outcome = resets.complete(token, context.hasher().hash(password), context.now());
    if (outcome != PasswordResetStore::Outcome::Changed) return ApiAnswer::fail(resetRefusal(outcome));
    return ApiAnswer::ok(PasswordHandlers::kChanged);
}

}  // namespace

void PasswordHandlers::registerAll(HandlerTable& table, std::shared_ptr<OtpSender> sender) {
    using Access = HandlerTable::Access;
    // The lambda shares ownership of the sender, which must not be null.
    table.add("FORGET_PASSWORD", {Access::Public, "", true, [sender](const HandlerContext& context) {
                                      return forgetPassword(context, *sender);
                                  }});
    // "user_id", when sent, must be the session's user; without it the reset token is the proof.
    table.add("CHANGE_PASSWORD", {Access::Optional, "user_id", false, &changePassword});
}

ApiAnswer PasswordHandlers::forgetPassword(const HandlerContext& context, OtpSender& sender) {
    const auto email = context.required("email", OtpDestination::kEmailCharacters);
    const auto mobile = context.required("mobile", 32);
    // Either half wrong gets the same answer, so the form cannot be used to learn one from the other.
    const auto user = context.storage().findUserByLogin(email);
    // The user found by login must also have this very e-mail address, in any letter case, so a
    // match on anything else is not enough. The mobile must equal the stored text exactly.
    if (!user || OtpDestination::lowerCase(user->email) != OtpDestination::lowerCase(email) || user->mobile != mobile)
        return ApiAnswer::fail(kWrongCredentials);
    // Told only after both halves matched, so the account's state is not shown to someone who
    // knows just one of them.
    if (!user->active) return ApiAnswer::fail("Your account is inactive. Please contact support.");

    const auto code = OtpCode::generate();
    const auto started = PasswordResetStore(context.storage(), context.settings().tokenSecret)
                             .start(user->id, user->mobile, code, context.now(), context.settings().otpSendsPerHour);
    // Built from the stored mobile and not from the form. It supplies the wording of a refusal and
    // the message to deliver; the code itself was already stored by start().
    const OtpStore::Request request{user->id, {OtpDestination::kMobile, user->mobile}, OtpStore::kReset, context.now()};
    if (started.otp.outcome != OtpStore::IssueOutcome::Issued)
        return ApiAnswer::fail(OtpHandlers::refusalOf(started.otp.outcome, request.destination));
    // When delivery fails the token is not returned, so the player has to begin again.
    if (!OtpHandlers::deliver(sender, request, started.otp, code)) return ApiAnswer::fail(OtpHandlers::kNotSent);
    auto reset = nlohmann::json::object();
    reset["access_token"] = started.token;
    // Sent as text here, whereas the OTP operation returns its record id as a number.
    reset["record"] = std::to_string(started.otp.id);
    return ApiAnswer::ok("An OTP has been sent to your registered mobile number.",
                         nlohmann::json::array({std::move(reset)}));
}

// Returns the password unchanged or throws. It needs eight characters with at least one letter and
// one digit: "abcdefg1" passes, "abcdefgh" lacks a digit and "abc1" is too short.
std::string PasswordHandlers::newPassword(const HandlerContext& context) {
    const auto password = context.required("password", kPasswordCharacters);
    std::size_t characters = 0;
    bool letter = false;
    bool digit = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(password.data());
    const auto length = static_cast<std::int32_t>(password.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // U8_NEXT moves at past one code point and gives a negative value for malformed UTF-8.
        // Such a sequence counts towards the length but is neither letter nor digit. A Cyrillic
        // letter takes two bytes yet counts once, so six of them and "12" make eight characters
        // from 14 bytes.
        U8_NEXT(bytes, at, length, c);
        ++characters;
        // ICU's tests cover letters and decimal digits of every script, not just ASCII.
        letter = letter || (c >= 0 && u_isalpha(c));
        digit = digit || (c >= 0 && u_isdigit(c));
    }
    if (characters < kMinimumPasswordCharacters || !letter || !digit) throw HandlerContext::Refusal(kWeakPassword);
    return password;
}

ApiAnswer PasswordHandlers::changePassword(const HandlerContext& context) {
    // An empty "user_id" counts as not sent and leads to the reset path, where "access_token" is
    // required.
    if (!context.optional("user_id", 20).empty()) return changeSignedIn(context);
    return changeWithReset(context);
}

}  // namespace api
