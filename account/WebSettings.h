#pragma once
#include <functional>
#include <optional>
#include <string>

// Where the app's web services live. These are deployment values, a service of the engine: the app gives
// them once at start (from its configuration or the environment) before any screen posts a request.
struct WebSettings {
    // The web API endpoint, path "api/index.php".
    std::string ApiURL = "http://127.0.0.1:8080/api/index.php";
    // Base of the identity-verification service, ends with "/".
    std::string VerificationURL = "http://127.0.0.1:8080/verify/";
    // Base of uploaded KYC document images, ends with "/".
    std::string DocumentDomain = "http://127.0.0.1:8080/uploads/";
    // Base of the product web site, ends with "/".
    std::string SiteURL = "http://127.0.0.1:8080/site/";
    // Base of the help web site, ends with "/".
    std::string HelpSiteURL = "http://127.0.0.1:8080/help/";
    // The account web page.
    std::string AccountPageURL = "http://127.0.0.1:8080/ViewController.php";
    // The payment page.
    std::string PaymentURL = "http://127.0.0.1:8080/app_payment.php";

    // Every request gives up after these, so no spinner waits for good on a silent network.
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;

    using Lookup = std::function<std::optional<std::string>(const std::string&)>;
    // Overrides from RUMMY_API_URL, RUMMY_VERIFICATION_URL, RUMMY_DOCUMENT_DOMAIN, RUMMY_SITE_URL,
    // RUMMY_HELP_SITE_URL, RUMMY_ACCOUNT_PAGE_URL and RUMMY_PAYMENT_URL.
    void applyEnvironment(const Lookup& lookup);
    void applyEnvironment();

    // Points the API and the web pages at one server, given as --api takes it (see ApiAddress): the
    // pages are served by the same server as the API. Throws std::invalid_argument for a bad address.
    void pointAt(const std::string& url);

    // Throws std::invalid_argument naming the first setting that would send the player's data in plain
    // text to another machine (http:// anywhere but this machine).
    void requireSecure() const;
};
