#pragma once
#include <string>
#include <utility>
#include <vector>

#include "account/WebRequests.h"
#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The add-coins form: an amount (a quick amount first, then the field may change it) and a coupon
// code the player may check with the web API before paying. The check never blocks the payment: the
// code typed goes to the payment page whether it was checked or not.
class AddCoins : public engine::Component {
public:
    static constexpr const char* kWrongAmount = "Input Correct Amount!";

    // How the coupon's mark looks for a code the server took, and for one it refused.
    struct Mark {
        std::string glyph;
        engine::Color tint;
    };

    // Wired by the layout.
    int price = 0;
    engine::Node* coinAmount = nullptr;
    engine::Node* promoCode = nullptr;
    engine::Node* couponText = nullptr;
    engine::Node* couponImage = nullptr;
    Mark check;
    Mark uncheck;
    // The quick-amount buttons with the rupees each passes to Amount, lit while the field holds theirs.
    std::vector<std::pair<engine::Node*, int>> quickAmounts;
    engine::Color unselected;
    engine::Color selected;

    void OnEnable() override;
    void OnDisable() override;

    void Amount(int value);
    void AddAction();
    void validatedCouponCode();
    void clearCouponStatus();
    void Close();

private:
    void showMark(const Mark& mark);
    void markQuickAmount(const std::string& typed);
    void couponAnswered(const std::string& code, const WebAnswer& answer);

    WebRequests requests_;
};

}  // namespace Pellora
