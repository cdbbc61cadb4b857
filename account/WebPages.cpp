/*
 * Builds browser addresses by joining a base from the settings with either a page name or a query.
 * The query builders pass their variable values through q(), while field names and fixed values
 * are literals.
 */
#include "account/WebPages.h"

#include "account/UrlText.h"
#include "account/WebSettings.h"

namespace {

// Without encoding, a value such as "a&b" would end at the "&" and the rest would be taken as
// another parameter.
std::string q(const std::string& value) { return UrlText::encode(value); }

}  // namespace

// The page is appended as it is, so the separating slash has to come from the setting or the page
// name.
std::string WebPages::site(const WebSettings& web, const std::string& page) { return web.SiteURL + page; }

std::string WebPages::help(const WebSettings& web, const std::string& page) { return web.HelpSiteURL + page; }

std::string WebPages::account(const WebSettings& web, const std::string& accessToken, const std::string& tag) {
    return web.AccountPageURL + "?token=" + q(accessToken) + "&TAG=" + q(tag);
}

// Uses the same base and parameters as account(), but with TAG ahead of the token and the last two
// arguments swapped; both are strings, so a mix-up compiles.
std::string WebPages::cashier(const WebSettings& web, const std::string& tag, const std::string& accessToken) {
    return web.AccountPageURL + "?TAG=" + q(tag) + "&token=" + q(accessToken);
}

std::string WebPages::addCash(const WebSettings& web, const std::string& amount, const std::string& userId,
                              const std::string& email, const std::string& displayName) {
    return web.PaymentURL + "?coin=" + q(amount) + "&username=" + q(userId) + "&email=" + q(email) +
           "&name=" + q(displayName);
}

std::string WebPages::addCoins(const WebSettings& web, const std::string& amount, const std::string& userId,
                               const std::string& email, const std::string& couponCode) {
    return web.PaymentURL + "?coin=" + q(amount) + "&username=" + q(userId) + "&email=" + q(email) +
           "&promocode=" + q(couponCode);
}

// The amount is fixed at 200 in the literal, so callers can't vary it.
std::string WebPages::referralRegistration(const WebSettings& web, const std::string& userId,
                                           const std::string& email) {
    return web.PaymentURL + "?referable=true&coin=200&username=" + q(userId) + "&email=" + q(email);
}

// Here "username" carries the stored name, whereas addCash() and addCoins() put the user id there.
std::string WebPages::profilePurchase(const WebSettings& web, const std::string& amount, const std::string& storedName,
                                      const std::string& storedEmail, const std::string& storedRealName) {
    return web.PaymentURL + "?coin=" + q(amount) + "&username=" + q(storedName) + "&email=" + q(storedEmail) +
           "&name=" + q(storedRealName);
}
