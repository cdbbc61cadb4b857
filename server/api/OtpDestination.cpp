/*
 * Turns a type and address from a request into a checked destination, or throws a Refusal with a
 * message for the player. An email is lowered after its check, so spellings differing only in
 * ASCII case give one destination.
 */
#include "server/api/OtpDestination.h"

#include <re2/re2.h>

#include "server/api/HandlerContext.h"

namespace api {

OtpDestination OtpDestination::read(std::string_view type, std::string_view address) {
    using Refusal = HandlerContext::Refusal;
    if (type == kMobile) {
        if (!isMobileNumber(address)) throw Refusal("Please enter a valid 10 digit mobile number.");
        return {kMobile, std::string(address)};
    }
    if (type == kEmail) {
        if (!isEmailAddress(address)) throw Refusal("Please enter a valid email address.");
        return {kEmail, lowerCase(address)};
    }
    throw Refusal("The field \"type\" must be Mobile or Email.");
}

bool OtpDestination::isMobileNumber(std::string_view text) {
    return text.size() == 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool OtpDestination::isEmailAddress(std::string_view text) {
    // The shape sign-up accepts: one @, no spaces, a dotted domain.
    static const RE2 pattern(R"(^[^@\s]+@[^@\s.]+(\.[^@\s.]+)+$)");
    return text.size() <= kEmailCharacters && RE2::FullMatch(text, pattern);
}

// Changes only A to Z, whatever the locale; other bytes stay as they are.
std::string OtpDestination::lowerCase(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace api
