#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace api {

// The HTML of the payment page: the payment to confirm, its receipt, and the refusal. Every value is
// escaped; the pages need no script and load nothing (their one style sheet is inline, allowed by its hash
// in the Content-Security-Policy), so a value that got past the escaping still could not run.
class PaymentPageHtml {
public:
    struct Confirmation {
        std::string playerName;
        std::int64_t amountPaise = 0;
        std::string couponTyped;  // as the address gave it; empty for none
        std::string couponCode;   // normalised, when the coupon is valid
        std::string couponRefusal;
        std::int64_t bonusPaise = 0;
        bool referable = false;
        std::string formAction;  // the page's own address, relative
        std::string formToken;
        std::string pageToken;
        std::int64_t minutesValid = 60;
    };
    struct Receipt {
        std::string playerName;
        std::int64_t paymentId = 0;
        bool paid = false;  // false: cancelled
        std::int64_t amountPaise = 0;
        std::string coupon;
        std::int64_t bonusPaise = 0;
        bool referable = false;
        std::int64_t balancePaise = 0;
    };

    static std::string confirmation(const Confirmation& page);
    static std::string receipt(const Receipt& page);
    static std::string refusal(std::string_view message);
    // The body of a redirect to the receipt, for a browser that does not follow it.
    static std::string moved(std::string_view location);
    // The headers every page goes out with.
    static std::string contentSecurityPolicy();
    static std::string escape(std::string_view text);

private:
    static std::string document(std::string_view title, const std::string& main);
    static std::string row(std::string_view label, const std::string& value, std::string_view type = "");
};

}  // namespace api
