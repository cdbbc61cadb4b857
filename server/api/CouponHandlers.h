#pragma once
#include "server/api/ApiAnswer.h"
#include "server/api/HandlerContext.h"
#include "server/api/HandlerTable.h"

namespace api {

// COUPON_CODE: whether the signed-in player may use a coupon, and what it gives. The bonus itself is
// credited with the deposit on the payment page.
class CouponHandlers {
public:
    static void registerAll(HandlerTable& table);
    static ApiAnswer couponCode(const HandlerContext& context);
};

}  // namespace api
