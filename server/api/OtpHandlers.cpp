/*
 * Answers the two one-time code operations. Asking for a code works out which of three forms the
 * request takes, has OtpStore store the code's hash under the hourly limits, and hands the plain
 * code to the OtpSender after that. The answer carries the record id, which the client sends back
 * as "record" together with the code to have it verified. Outcomes of the store become
 * player-facing sentences in refusalOf and verifyRefusal, while malformed fields leave as a thrown
 * Refusal before the store is touched.
 */
#include "server/api/OtpHandlers.h"

#include <charconv>

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

constexpr std::size_t kGameCharacters = 64;
constexpr std::size_t kUserIdCharacters = 20;

// A record id as the app sends it: decimal digits. 0 (sent before any code was asked for) is no record.
std::int64_t readRecord(const HandlerContext& context) {
    // from_chars takes no leading space or plus sign and reports overflow, so "12a", " 12" and a
    // number beyond 64 bits are refused. It does accept a minus sign, hence the separate test for
    // id < 0. A 0 passes here and ends as Unknown in the store, whose ids start at 1.
    const auto text = context.required("record", kUserIdCharacters);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id < 0)
        throw Refusal("The field \"record\" must be the number of an OTP.");
    return id;
}

// Gives an empty text for Verified, so the caller must test the outcome before using the result.
// signedIn changes the OtherAccount wording alone: a visitor without a session is asked to log in,
// a player in another account is told it is not theirs.
std::string verifyRefusal(OtpStore::VerifyOutcome outcome, bool signedIn) {
    using Outcome = OtpStore::VerifyOutcome;
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // new outcome. The return after the switch serves values outside the enumeration.
    switch (outcome) {
        case Outcome::Verified:
            return {};
        case Outcome::Unknown:
            return "This OTP is not valid. Please ask for a new one.";
        case Outcome::OtherAccount:
            return signedIn ? "You can only act for your own account." : "Please log in first.";
        case Outcome::AlreadyUsed:
            return "This OTP has already been used.";
        case Outcome::Expired:
            return "The OTP has expired. Please ask for a new one.";
        case Outcome::TooManyTries:
            return "Too many wrong tries. Please ask for a new OTP.";
        case Outcome::Wrong:
            return "The OTP is wrong.";
        case Outcome::AddressTaken:
            return "This number or address is already registered to another account.";
        case Outcome::NotAccountAddress:
            return "This is not the number or address of your account.";
    }
    return "This OTP is not valid. Please ask for a new one.";
}

}  // namespace

// The OTP entry captures the shared_ptr by value, which keeps the sender alive as long as the
// table holds the handler. The handler dereferences it on each call, so it must not be null.
void OtpHandlers::registerAll(HandlerTable& table, std::shared_ptr<OtpSender> sender) {
    using Access = HandlerTable::Access;
    // "user_id", when sent, must be the session's user (the code then proves that account's number);
    // without it the operation is public.
    table.add("OTP", {Access::Optional, "user_id", false,
                      [sender](const HandlerContext& context) { return otp(context, *sender); }});
    // Public, for the sign-up dialog; a code of an account is only taken from that account's session.
    table.add("VERIFY_OTP", {Access::Optional, "", false, &verifyOtp});
}

// Also used for password resets, so the wording depends on the destination's kind and not on the
// operation that asked.
std::string OtpHandlers::refusalOf(OtpStore::IssueOutcome outcome, const OtpDestination& destination) {
    using Outcome = OtpStore::IssueOutcome;
    const std::string what = destination.isMobile() ? "number" : "address";
    switch (outcome) {
        case Outcome::Issued:
            return {};
        case Outcome::DestinationLimit:
            return "Too many OTPs were sent to this " + what + ". Please try again later.";
        case Outcome::AccountLimit:
            return "Too many OTPs were sent for your account. Please try again later.";
        case Outcome::AddressTaken:
            return destination.isMobile() ? "This mobile number is already registered."
                                          : "This email address is already registered.";
        case Outcome::NotAccountAddress:
            return destination.isMobile() ? "This is not the mobile number of your account."
                                          : "This is not the email address of your account.";
    }
    return "The OTP could not be sent. Please try again.";
}

// The message is filled by position, in the order of OtpSender::Message's members. Several
// neighbours are strings, so reordering that struct without changing this line would still compile
// and put the code in the wrong field.
bool OtpHandlers::deliver(OtpSender& sender, const OtpStore::Request& request, const OtpStore::Issued& issued,
                          const std::string& code) {
    return sender.send({issued.id, request.destination.kind, request.destination.address, code, request.purpose,
                        request.at, issued.expiresAt});
}

ApiAnswer OtpHandlers::otp(const HandlerContext& context, OtpSender& sender) {
    const auto type = context.required("type", 8);
    // "user_id" wins over the other forms: when it is sent, the address is read from "number",
    // even for an e-mail address, and the purpose is "own". Without it, "email" is read when
    // "number" is absent; in the remaining cases "number" is required.
    const bool own = !context.optional("user_id", kUserIdCharacters).empty();
    // The sign-up dialog names the number or address "email" and sends the game's name, which no
    // message carries (it would let anyone put their own words in our texts).
    const bool dialog = !own && !context.form().get("number") && context.form().get("email");
    context.optional("game", kGameCharacters);
    const auto address = context.required(dialog ? "email" : "number", OtpDestination::kEmailCharacters);
    // The account id starts as 0 and is filled in below. The destination is already in the
    // database's form here, so the limit query and the stored row agree on its spelling.
    OtpStore::Request request{0, OtpDestination::read(type, address),
                              own      ? OtpStore::kOwn
                              : dialog ? OtpStore::kSignUp
                                       : OtpStore::kPlain,
                              context.now()};
    // A signed-in player asking for a plain code is counted against their account's limit too.
    request.userId = own ? context.activeCaller().id : context.callerId();

    // The store keeps just a hash, so this variable is the one place the readable code can be
    // delivered from.
    const auto code = OtpCode::generate();
    const auto issued = OtpStore(context.storage(), context.settings().tokenSecret)
                            .issue(request, code, context.settings().otpSendsPerHour);
    if (issued.outcome != OtpStore::IssueOutcome::Issued)
        return ApiAnswer::fail(refusalOf(issued.outcome, request.destination));
    // The record is already stored at this point. A failed delivery does not remove it, so it
    // still counts towards the hourly limits when the player asks again.
    if (!deliver(sender, request, issued, code)) return ApiAnswer::fail(kNotSent);
    return ApiAnswer::ok(request.destination.isMobile() ? "The OTP has been sent to your mobile number."
                                                        : "The OTP has been sent to your email address.",
                         nlohmann::json::array({issued.id}));
}

ApiAnswer OtpHandlers::verifyOtp(const HandlerContext& context) {
    const auto code = context.required("otp", 32);
    const auto record = readRecord(context);
    // A malformed code is refused before the store is asked, so a typing slip such as five digits
    // does not spend one of the record's tries.
    if (!OtpCode::wellFormed(code)) throw Refusal("Please enter the 6 digit OTP.");
    // The caller's id is 0 without a session. That is enough for "plain", "signup" and "reset"
    // codes, while an "own" code needs the session of its account.
    const auto outcome = OtpStore(context.storage(), context.settings().tokenSecret)
                             .verify(record, code, context.callerId(), context.now());
    if (outcome != OtpStore::VerifyOutcome::Verified)
        return ApiAnswer::fail(verifyRefusal(outcome, context.callerId() != 0));
    return ApiAnswer::ok("Your OTP is verified.");
}

}  // namespace api
