#pragma once
#include <string>

struct WebSettings;

// The web pages the app opens in the device's browser, built from the given web settings. Every value
// placed into a query is URL-encoded.
class WebPages {
public:
    // SiteURL pages, link numbers 0 to 7 of the information links panel.
    static constexpr const char* kSitePages[] = {
        "contact-us.php", "privacy-policy.php",          "disclaimer.php",  "term-condition.php",
        "legality.php",   "refund-and-cancellation.php", "how-to-play.php", "gst-policy.php"};
    static std::string site(const WebSettings& web, const std::string& page);
    // HelpSiteURL pages: "terms-of-use.php", "privacy-policy.php", "how-to-play.php", "promotions.php",
    // "contact-us.php", "refer-and-earn.php".
    static std::string help(const WebSettings& web, const std::string& page);
    static std::string termsOfUse(const WebSettings& web) { return help(web, "terms-of-use.php"); }
    static std::string privacyPolicy(const WebSettings& web) { return help(web, "privacy-policy.php"); }

    // The account page: tag is "ACCOUNT", "BONUS" or "FRIEND_LIST".
    static std::string account(const WebSettings& web, const std::string& accessToken, const std::string& tag);
    // The cashier's forms of the account page: tag is "TRANSCATION" or "ACCOUNT".
    static std::string cashier(const WebSettings& web, const std::string& tag, const std::string& accessToken);

    static std::string addCash(const WebSettings& web, const std::string& amount, const std::string& userId,
                               const std::string& email, const std::string& displayName);
    static std::string addCoins(const WebSettings& web, const std::string& amount, const std::string& userId,
                                const std::string& email, const std::string& couponCode);
    static std::string referralRegistration(const WebSettings& web, const std::string& userId,
                                            const std::string& email);
    static std::string profilePurchase(const WebSettings& web, const std::string& amount, const std::string& storedName,
                                       const std::string& storedEmail, const std::string& storedRealName);
};
