/*
 * Answers three form posts that check the format of a PAN, an Aadhaar number and a set of bank
 * details. Each page takes the same path: refuse anything but POST, read the fields through
 * postedField, test them with KycFormats, and wrap the verdict as a JSON reply. The pages share no
 * state and stop at the first field that fails.
 */
#include "server/api/VerificationPages.h"

#include "server/api/ApiAnswer.h"
#include "server/api/ApiService.h"
#include "server/api/KycFormats.h"

namespace api {
namespace {

// Longer values cannot be right; they are refused without being looked at further.
constexpr std::size_t kVerificationFieldBytes = 512;

ApiReply verificationReply(const ApiAnswer& answer, int status = 200) { return {status, answer.body()}; }

// A failed check still goes out with HTTP status 200; the refusal is told in the answer's body
// alone.
ApiReply verificationRefusal(const char* message) {
    return verificationReply(ApiAnswer::fail(message, nlohmann::json::object()));
}

// A missing field and an overlong one both come back as an empty string, so the format check
// decides on them: 512 bytes pass through, 513 become empty.
std::string postedField(const PageContext& context, std::string_view name) {
    const auto value = context.form.get(name).value_or("");
    return value.size() > kVerificationFieldBytes ? std::string() : std::string(value);
}

bool isPosted(const PageContext& context) { return context.method == "POST"; }

ApiReply notPostedReply() {
    return verificationReply(ApiAnswer::fail("Post the form to this address.", nlohmann::json::object()), 405);
}

}  // namespace

void VerificationPages::registerAll(PageTable& pages) {
    pages.add("/verify/pan_verification.php", &pan);
    pages.add("/verify/aadhar_verification.php", &aadhaar);
    pages.add("/verify/bank_verification.php", &bank);
}

ApiReply VerificationPages::pan(const PageContext& context) {
    if (!isPosted(context)) return notPostedReply();
    const auto number = postedField(context, "pan_number");
    if (!KycFormats::isPan(number)) return verificationRefusal(KycFormats::kBadPan);
    return verificationReply(ApiAnswer::ok("The PAN is valid.", {{"number", number}, {"name", kSandboxName}}));
}

ApiReply VerificationPages::aadhaar(const PageContext& context) {
    if (!isPosted(context)) return notPostedReply();
    const auto number = postedField(context, "aadhar_number");
    if (!KycFormats::isAadhaar(number)) return verificationRefusal(KycFormats::kBadAadhaar);
    return verificationReply(ApiAnswer::ok("The Aadhaar number is valid.", nlohmann::json::object()));
}

ApiReply VerificationPages::bank(const PageContext& context) {
    if (!isPosted(context)) return notPostedReply();
    // KycFormats::name gives back the name to use, or nothing when it is refused; that returned
    // form, not the raw post, is echoed as beneName.
    const auto holder = KycFormats::name(postedField(context, "account_name"));
    if (!holder) return verificationRefusal(KycFormats::kBadName);
    if (!KycFormats::isAccountNumber(postedField(context, "account_number")))
        return verificationRefusal(KycFormats::kBadAccountNumber);
    // The code is upper-cased before the check, so lower-case letters typed by the player are no
    // reason to refuse it.
    if (!KycFormats::isIfsc(KycFormats::upperAscii(postedField(context, "ifsc"))))
        return verificationRefusal(KycFormats::kBadIfsc);
    // The name at the bank is, in the sandbox, the name the player gave.
    return verificationReply(ApiAnswer::ok("The bank account is valid.", {{"beneName", *holder}}));
}

}  // namespace api
