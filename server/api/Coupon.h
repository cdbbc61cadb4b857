#pragma once
#include <cstdint>
#include <string>

namespace api {

// A coupon of the operator's `coupons` table: a bonus credited beside a deposit made on the payment page,
// either a share of the deposit up to a cap or a fixed amount, once per player.
struct Coupon {
    std::string code;  // upper-case letters, digits, '-' and '_'
    int bonusPercent = 0;
    std::int64_t bonusPaise = 0;     // a fixed bonus, when bonusPercent is 0
    std::int64_t maxBonusPaise = 0;  // the cap of a percent bonus
    std::int64_t minDepositPaise = 0;
    bool active = true;          // false once the operator removed it
    std::int64_t expiresAt = 0;  // 0: never; otherwise it is refused from this second on
    std::int64_t createdAt = 0;
};

}  // namespace api
