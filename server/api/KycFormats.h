#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace api {

// The formats of the identity and bank details a player gives. The operations that register them and
// the sandbox verification pages check them the same way, so the server never takes the app's word that
// a detail passed verification.
class KycFormats {
public:
    static constexpr std::size_t kNameCharacters = 100;

    static constexpr const char* kBadPan =
        "Please enter a valid PAN: five capital letters, four digits and a capital letter (like ABCDE1234F).";
    static constexpr const char* kBadAadhaar = "Please enter a valid 12 digit Aadhaar number.";
    static constexpr const char* kBadIfsc =
        "Please enter a valid IFSC code: four letters, a zero and six letters or digits (like SBIN0001234).";
    static constexpr const char* kBadAccountNumber = "Please enter a valid account number of 9 to 18 digits.";
    static constexpr const char* kBadName =
        "Please enter the name as it is on the account: letters, up to 100 characters, no control characters.";

    // AAAAA9999A, capital letters only.
    static bool isPan(std::string_view text);
    // Twelve digits.
    static bool isAadhaar(std::string_view text);
    // AAAA0XXXXXX: the bank's four letters, a zero, the branch's six letters or digits; capitals only.
    static bool isIfsc(std::string_view text);
    // Nine to eighteen digits.
    static bool isAccountNumber(std::string_view text);
    // A person's or a bank's name without the spaces around it, or nothing when it is not one: it needs a
    // letter, at most kNameCharacters characters, and nothing that is not printed (control characters,
    // line separators, private-use characters, or the direction overrides that make a name read as another).
    static std::optional<std::string> name(std::string_view text);

    // IFSC codes are printed in capitals; a code typed in small letters means the same.
    static std::string upperAscii(std::string_view text);
    // The Aadhaar number as it may be kept and shown: its last four digits only ("XXXXXXXX9012").
    static std::string maskedAadhaar(std::string_view digits);
};

}  // namespace api
