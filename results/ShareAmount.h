#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Pellora {

// A share of a split prize as the room server writes it: a plain decimal ("150", "0.1", "1234.505"). It is
// read and rounded as the decimal it is, never through a binary float, so "0.1" reads "0.10" and a long
// amount keeps every digit. Anything else (a sign, an exponent, "nan", "inf", spaces, several points) is not
// an amount.
class ShareAmount {
public:
    // The amount with exactly two decimals, rounded half up from the third; nothing when the text is not
    // a finite, non-negative plain decimal.
    static std::optional<std::string> twoDecimals(std::string_view text);

    // A text longer than this is refused rather than carried into the panel.
    static constexpr std::size_t kMaxLength = 32;
};

}  // namespace Pellora
