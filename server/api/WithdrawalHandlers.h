#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "server/api/HandlerTable.h"

namespace api {

// The wallet's way out and its history: REDEEM (a withdrawal of winnings to the verified bank account) and
// TRANSACTION_HISTORY.
class WithdrawalHandlers {
public:
    static constexpr std::int64_t kMinimumRupees = 100;

    static void registerAll(HandlerTable& table);

    static ApiAnswer redeem(const HandlerContext& context);
    static ApiAnswer transactionHistory(const HandlerContext& context);

    // Whole rupees, digits only, as paise; nothing for any other text.
    static std::optional<std::int64_t> wholeRupees(std::string_view text);
};

}  // namespace api
