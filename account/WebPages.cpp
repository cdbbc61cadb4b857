#include "account/WebPages.h"

#include "account/UrlText.h"
#include "account/WebSettings.h"

namespace {

std::string q(const std::string& value) { return UrlText::encode(value); }

}  // namespace

std::string WebPages::site(const std::string& page) { return WebSettings::current().SiteURL + page; }

std::string WebPages::help(const std::string& page) { return WebSettings::current().HelpSiteURL + page; }

std::string WebPages::account(const std::string& accessToken, const std::string& tag) {
    return WebSettings::current().AccountPageURL + "?token=" + q(accessToken) + "&TAG=" + q(tag);
}

std::string WebPages::cashier(const std::string& tag, const std::string& accessToken) {
    return WebSettings::current().AccountPageURL + "?TAG=" + q(tag) + "&token=" + q(accessToken);
}

std::string WebPages::addCash(const std::string& amount, const std::string& userId, const std::string& email,
                              const std::string& displayName) {
    return WebSettings::current().PaymentURL + "?coin=" + q(amount) + "&username=" + q(userId) + "&email=" + q(email) +
           "&name=" + q(displayName);
}

std::string WebPages::addCoins(const std::string& amount, const std::string& userId, const std::string& email,
                               const std::string& couponCode) {
    return WebSettings::current().PaymentURL + "?coin=" + q(amount) + "&username=" + q(userId) + "&email=" + q(email) +
           "&promocode=" + q(couponCode);
}

std::string WebPages::referralRegistration(const std::string& userId, const std::string& email) {
    return WebSettings::current().PaymentURL + "?referable=true&coin=200&username=" + q(userId) + "&email=" + q(email);
}

std::string WebPages::profilePurchase(const std::string& amount, const std::string& storedName,
                                      const std::string& storedEmail, const std::string& storedRealName) {
    return WebSettings::current().PaymentURL + "?coin=" + q(amount) + "&username=" + q(storedName) +
           "&email=" + q(storedEmail) + "&name=" + q(storedRealName);
}
