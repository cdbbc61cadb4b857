/*
 * Takes an amount and an optional coupon code, and opens the payment page with both. A quick
 * button sets price and the field, and AddAction then takes the final amount from the field. The
 * coupon check runs beside this as a web request whose answer only changes the mark and message.
 * Editing the code or disabling the form cancels that request.
 */
#include "wallet/AddCoins.h"

#include <cstdint>
#include <limits>

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "wallet/Paise.h"
#include "wallet/PaymentPage.h"
#include "wallet/WalletFields.h"

namespace Pellora {

void AddCoins::OnEnable() {
    // The coupon and its mark start empty at each opening, but the amount field keeps its text, so
    // its button is lit again from it.
    Nodes::setText(couponText, "");
    Nodes::setShown(couponImage, false);
    WalletFields::put(promoCode, "");
    markQuickAmount(WalletFields::text(coinAmount));
    // A code changed after its check is a new code: its old mark no longer says anything about it.
    if (promoCode && promoCode->inputField())
        listen(promoCode->inputField()->onValueChanged, [this](const std::string&) { clearCouponStatus(); });
    if (coinAmount && coinAmount->inputField())
        listen(coinAmount->inputField()->onValueChanged, [this](const std::string& typed) { markQuickAmount(typed); });
}

// The answer handler holds this form, so a pending check is dropped when the form goes out of use.
void AddCoins::OnDisable() { requests_.cancelAll(); }

void AddCoins::Amount(int value) {
    price = value;
    WalletFields::put(coinAmount, std::to_string(value));
}

void AddCoins::markQuickAmount(const std::string& typed) {
    const auto value = Paise::parseWholeRupees(typed);
    for (const auto& [button, rupees] : quickAmounts)
        if (button && button->image())
            button->image()->tint =
                value && *value == static_cast<std::int64_t>(rupees) * Paise::kPerRupee ? selected : unselected;
}

void AddCoins::AddAction() {
    // price starts at 0 and typing does not change it, so a quick amount has to be picked before
    // this goes on.
    if (price <= 0) return;
    // The field is read once; that value is checked and is what the page receives.
    const auto paise = Paise::parseWholeRupees(WalletFields::text(coinAmount));
    // The largest int in rupees, worked out in 64 bits. Amounts up to it fit the cast to price
    // below.
    const std::int64_t most = static_cast<std::int64_t>(std::numeric_limits<int>::max()) * Paise::kPerRupee;
    if (!paise || *paise <= 0 || *paise > most) {
        Pellora::GameController::showToast(kWrongAmount);
        return;
    }
    price = static_cast<int>(*paise / Paise::kPerRupee);
    const UserController* user = PaymentPage::player();
    const std::string url = user ? WebPages::addCoins(engine().service<WebSettings>(), std::to_string(price),
                                                      user->ConnectionId, user->Email, WalletFields::text(promoCode))
                                 : std::string();
    if (!PaymentPage::open(engine(), url)) return;
    Close();
}

void AddCoins::validatedCouponCode() {
    const UserController* user = UserController::getInstance();
    if (!user) return;
    // Only the latest check counts: a second press drops the one still waiting.
    requests_.cancelAll();
    const std::string code = WalletFields::text(promoCode);
    requests_.post(engine(), WebOperations::COUPON_CODE(code, user->ConnectionId),
                   {.networkError = {},
                    .completed = {},
                    .answer = [this, code](const WebAnswer& answer) { couponAnswered(code, answer); },
                    .unreadable = {}});
}

void AddCoins::couponAnswered(const std::string& code, const WebAnswer& answer) {
    // The answer belongs to the code that was sent. If "AB" was checked and the field now reads
    // "ABC", the answer is ignored.
    if (WalletFields::text(promoCode) != code) return;
    Nodes::setText(couponText, answer.message());
    showMark(answer.isOk() ? check : uncheck);
}

void AddCoins::showMark(const Mark& mark) {
    if (!couponImage) return;
    if (couponImage->image()) couponImage->image()->tint = mark.tint;
    Nodes::setText(couponImage, mark.glyph);
    couponImage->setActive(true);
}

void AddCoins::clearCouponStatus() {
    // Cancelling comes with the clearing, or a late answer could still arrive for the code as it
    // was before the edit.
    requests_.cancelAll();
    Nodes::setText(couponText, "");
    Nodes::setShown(couponImage, false);
}

void AddCoins::Close() { node().setActive(false); }

}  // namespace Pellora
