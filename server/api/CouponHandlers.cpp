#include "server/api/CouponHandlers.h"

#include "server/api/AnswerRecords.h"
#include "server/api/CouponStore.h"

namespace api {

void CouponHandlers::registerAll(HandlerTable& table) {
    table.add("COUPON_CODE", {HandlerTable::Access::User, "user", true, &couponCode});
}

ApiAnswer CouponHandlers::couponCode(const HandlerContext& context) {
    const auto code = context.required("code", 64);
    const auto user = context.activeCaller();
    const auto verdict = CouponStore(context.storage()).check(code, user.id, 0, context.now());
    if (verdict.outcome != CouponStore::Outcome::Valid) return ApiAnswer::fail(CouponStore::refusal(verdict));
    const auto& coupon = verdict.coupon;
    nlohmann::json record = {{"code", coupon.code},
                             {"bonus_percent", std::to_string(coupon.bonusPercent)},
                             {"bonus", AnswerRecords::rupees(coupon.bonusPaise)},
                             {"max_bonus", AnswerRecords::rupees(coupon.maxBonusPaise)},
                             {"min_deposit", AnswerRecords::rupees(coupon.minDepositPaise)},
                             {"last_day", coupon.expiresAt == 0 ? "" : CouponStore::lastDay(coupon.expiresAt)}};
    return ApiAnswer::ok("Coupon " + coupon.code + ": " + CouponStore::describe(coupon) + ".",
                         nlohmann::json::array({record}));
}

}  // namespace api
