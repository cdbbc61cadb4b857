#pragma once
#include <string>
#include <string_view>

namespace api {

// Where a one-time code goes: a mobile number or an e-mail address, checked and written in the one form
// the database keeps (ten digits; the address in lower case), so the limits count every spelling once.
struct OtpDestination {
    static constexpr const char* kMobile = "Mobile";
    static constexpr const char* kEmail = "Email";
    static constexpr std::size_t kEmailCharacters = 254;

    std::string kind;     // kMobile or kEmail
    std::string address;  // the number or the lower-cased address

    bool isMobile() const { return kind == kMobile; }

    // Refuses (HandlerContext::Refusal) a type other than "Mobile" or "Email" and an address not of that kind.
    static OtpDestination read(std::string_view type, std::string_view address);
    static bool isMobileNumber(std::string_view text);
    static bool isEmailAddress(std::string_view text);
    static std::string lowerCase(std::string_view text);
};

}  // namespace api
