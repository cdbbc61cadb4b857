#pragma once
#include <cstdint>
#include <string>

namespace api {

// Amounts as the players read them on the server's web pages and in its messages: the rupee sign, the
// Indian grouping (lakh, crore) and two decimals, "₹1,00,000.00", from ICU's locale data.
class RupeeFormat {
public:
    static std::string text(std::int64_t paise);
};

}  // namespace api
