/*
 * Fills the service addresses from the environment or from one server address, and refuses those
 * that would travel in plain text. Both ways of filling overwrite the same members, so the later
 * call wins. requireSecure judges the values as they stand, so it belongs after the last change.
 */
#include "account/WebSettings.h"

#include <cstdlib>

#include <stdexcept>
#include <utility>

#include "account/ApiAddress.h"
#include "engine/ServerAddress.h"

void WebSettings::applyEnvironment(const Lookup& lookup) {
    // A missing or empty variable keeps the current value; other text is stored as it is, without
    // adding a final "/".
    const auto take = [&lookup](const char* name, std::string& target) {
        if (auto value = lookup(name); value && !value->empty()) target = *value;
    };
    take("RUMMY_API_URL", ApiURL);
    take("RUMMY_VERIFICATION_URL", VerificationURL);
    take("RUMMY_DOCUMENT_DOMAIN", DocumentDomain);
    take("RUMMY_SITE_URL", SiteURL);
    take("RUMMY_HELP_SITE_URL", HelpSiteURL);
    take("RUMMY_ACCOUNT_PAGE_URL", AccountPageURL);
    take("RUMMY_PAYMENT_URL", PaymentURL);
}

void WebSettings::applyEnvironment() {
    applyEnvironment([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // Constructing a std::string from a null pointer is undefined, so an unset variable is
        // turned into nullopt first.
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

void WebSettings::requireSecure() const {
    const std::pair<const char*, const std::string*> settings[] = {
        {"the web API (--api, RUMMY_API_URL)", &ApiURL},
        {"the verification service (RUMMY_VERIFICATION_URL)", &VerificationURL},
        {"the document domain (RUMMY_DOCUMENT_DOMAIN)", &DocumentDomain},
        {"the web site (RUMMY_SITE_URL)", &SiteURL},
        {"the help site (RUMMY_HELP_SITE_URL)", &HelpSiteURL},
        {"the account page (RUMMY_ACCOUNT_PAGE_URL)", &AccountPageURL},
        {"the payment page (RUMMY_PAYMENT_URL)", &PaymentURL},
    };
    for (const auto& [name, url] : settings)
        if (auto why = engine::ServerAddress::plainTextRefusal(*url))
            throw std::invalid_argument(std::string(name) + ": " + *why);
}

void WebSettings::pointAt(const std::string& url) {
    ApiURL = ApiAddress::endpoint(url);
    const std::string base = ApiAddress::serverBase(ApiURL);
    SiteURL = base + "site/";
    HelpSiteURL = base + "help/";
    AccountPageURL = base + "ViewController.php";
    PaymentURL = base + "app_payment.php";
    VerificationURL = base + "verify/";
    DocumentDomain = base + "uploads/";
}
