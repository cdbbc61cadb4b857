#include "server/api/VerificationPages.h"

#include "server/api/ApiAnswer.h"
#include "server/api/ApiService.h"
#include "server/api/KycFormats.h"

namespace api {
namespace {

// Longer values cannot be right; they are refused without being looked at further.
constexpr std::size_t kFieldBytes = 512;

ApiReply json(const ApiAnswer& answer, int status = 200) { return {status, answer.body()}; }

ApiReply refused(const char* message) { return json(ApiAnswer::fail(message, nlohmann::json::object())); }

std::string field(const PageContext& context, std::string_view name) {
    const auto value = context.form.get(name).value_or("");
    return value.size() > kFieldBytes ? std::string() : std::string(value);
}

bool posted(const PageContext& context) { return context.method == "POST"; }

ApiReply notPosted() { return json(ApiAnswer::fail("Post the form to this address.", nlohmann::json::object()), 405); }

}  // namespace

void VerificationPages::registerAll(PageTable& pages) {
    pages.add("/verify/pan_verification.php", &pan);
    pages.add("/verify/aadhar_verification.php", &aadhaar);
    pages.add("/verify/bank_verification.php", &bank);
}

ApiReply VerificationPages::pan(const PageContext& context) {
    if (!posted(context)) return notPosted();
    const auto number = field(context, "pan_number");
    if (!KycFormats::isPan(number)) return refused(KycFormats::kBadPan);
    return json(ApiAnswer::ok("The PAN is valid.", {{"number", number}, {"name", kSandboxName}}));
}

ApiReply VerificationPages::aadhaar(const PageContext& context) {
    if (!posted(context)) return notPosted();
    const auto number = field(context, "aadhar_number");
    if (!KycFormats::isAadhaar(number)) return refused(KycFormats::kBadAadhaar);
    return json(ApiAnswer::ok("The Aadhaar number is valid.", nlohmann::json::object()));
}

ApiReply VerificationPages::bank(const PageContext& context) {
    if (!posted(context)) return notPosted();
    const auto holder = KycFormats::name(field(context, "account_name"));
    if (!holder) return refused(KycFormats::kBadName);
    if (!KycFormats::isAccountNumber(field(context, "account_number"))) return refused(KycFormats::kBadAccountNumber);
    if (!KycFormats::isIfsc(KycFormats::upperAscii(field(context, "ifsc")))) return refused(KycFormats::kBadIfsc);
    // The name at the bank is, in the sandbox, the name the player gave.
    return json(ApiAnswer::ok("The bank account is valid.", {{"beneName", *holder}}));
}

}  // namespace api
