/*
 * Keeps an amount field and four quick buttons in step, and turns a valid amount into a payment
 * page address. Opening the panel paints the buttons and listens to the field; a quick button only
 * writes its rupees into that field. The field is therefore the one source of the amount, which is
 * read again on submit.
 */
#include "wallet/AddCash.h"

#include <string>
#include <utility>

#include "account/UserController.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "wallet/Paise.h"
#include "wallet/PaymentPage.h"
#include "wallet/WalletFields.h"

namespace {

void tintQuickButton(engine::Node* button, engine::Color tint) {
    if (button && button->image()) button->image()->tint = tint;
}

}  // namespace

void AddCash::OnEnable() {
    ShowPanel();
    if (amount && amount->inputField())
        listen(amount->inputField()->onValueChanged, [this](const std::string& typed) { markQuickAmount(typed); });
}

void AddCash::ShowPanel() {
    for (engine::Node* button : {fiftyBtn, onehundredBtn, twohundredBtn, fivehundredBtn})
        tintQuickButton(button, unselected);
    // The minimum goes back to kMinimum at each opening, so a different value set on minAmt does
    // not survive a reopening.
    minAmt = kMinimum;
    markQuickAmount(WalletFields::text(amount));
}

// The quick amount equal to the field lights up, so the player sees which one is chosen.
void AddCash::markQuickAmount(const std::string& typed) {
    const std::pair<engine::Node*, int> quick[] = {
        {fiftyBtn, 50}, {onehundredBtn, 100}, {twohundredBtn, 200}, {fivehundredBtn, 500}};
    // Both sides are compared in paise: "100" parses to 100 * kPerRupee and lights onehundredBtn,
    // while "150" or unreadable text lights none.
    const auto value = Paise::parseWholeRupees(typed);
    for (const auto& [button, rupees] : quick)
        tintQuickButton(button, value && *value == rupees * Paise::kPerRupee ? selected : unselected);
}

void AddCash::FiftyAction() { updateField(50); }
void AddCash::OneHunderdAction() { updateField(100); }
void AddCash::twoHunderdAction() { updateField(200); }
void AddCash::FiveHunderdAction() { updateField(500); }

void AddCash::updateField(int coin) { WalletFields::put(amount, std::to_string(coin)); }

std::optional<std::int64_t> AddCash::validateField() const {
    const std::string typed = WalletFields::text(amount);
    if (typed.empty()) return std::nullopt;
    const auto paise = Paise::parseWholeRupees(typed);
    // The minimum is widened to 64 bits before it is multiplied. With minAmt at 50, "49" gives
    // nothing and "50" passes.
    if (!paise || *paise < static_cast<std::int64_t>(minAmt) * Paise::kPerRupee) return std::nullopt;
    return paise;
}

void AddCash::AddAction() {
    const auto paise = validateField();
    if (!paise) return;
    const UserController* user = PaymentPage::player();
    const std::string url = user ? WebPages::addCash(engine().service<WebSettings>(), Paise::wholeRupeesText(*paise),
                                                     user->ConnectionId, user->Email, user->Name)
                                 : std::string();
    // Without a player the address stays empty. The form closes only when open reports success, so
    // the amount is still there for another try.
    if (!PaymentPage::open(engine(), url)) return;
    closepanel();
}

void AddCash::closepanel() { node().setActive(false); }
