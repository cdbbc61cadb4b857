#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace api {
class Storage;
}

// rummy-api-admin coupons: the operator's coupons for deposits on the payment page (COUPON_CODE checks
// them, the payment page credits their bonus once per player).
class CouponAdminTool {
public:
    // The words after "coupons"; answers the exit status (0 done, 1 refused with nothing changed, 2 usage).
    static int run(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                   long long now);
    static const char* usage();

private:
    static int list(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out, long long now);
    static int add(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                   long long now);
    static int remove(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err);
};
