/*
 * Builds the payment pages as complete HTML strings, without reading or writing any stored data.
 * confirmation, receipt, refusal and moved each put together the inner markup and pass it to
 * document, which adds the head and the style sheet. Escaping is split between the helpers: row
 * escapes its label and value itself, while paragraph and the main argument of document take
 * finished markup, so callers escape before handing text to those. Amounts arrive in paise and
 * become text through RupeeFormat.
 */
#include "server/api/PaymentPageHtml.h"

#include "server/api/HtmlText.h"

#include <sodium.h>

#include "server/api/RupeeFormat.h"

namespace api {
namespace {

// The one style sheet of the pages; the Content-Security-Policy allows exactly this text by its hash.
constexpr std::string_view kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;min-height:100vh;font-family:'DejaVu Sans',Roboto,Arial,sans-serif;color:#1b1b1b;"
    "background:radial-gradient(circle at 50% 0,#1f8a57,#0f5a37 60%,#0b2e22);display:flex;"
    "align-items:center;justify-content:center;padding:24px}"
    "main{width:100%;max-width:420px;background:#fdf6e3;border-radius:18px;padding:28px 26px 22px;"
    "box-shadow:0 12px 40px rgba(0,0,0,.45)}"
    ".badge{display:inline-block;margin:0 0 14px;padding:4px 10px;border-radius:999px;background:#f2c14e;"
    "color:#6d4c00;font-size:12px;font-weight:bold;letter-spacing:.03em}"
    "h1{margin:0 0 6px;font-size:24px;color:#0b2e22}"
    ".lead{margin:0 0 18px;color:#5a554a;font-size:15px}"
    "dl{margin:0 0 18px;border-top:1px solid #e6dcc2}"
    "dl div{display:flex;justify-content:space-between;align-items:baseline;gap:12px;padding:11px 0;"
    "border-bottom:1px solid #e6dcc2}"
    "dt{color:#5a554a}dd{margin:0;font-weight:bold;text-align:right;overflow-wrap:anywhere}"
    ".amount dd{font-size:28px;color:#0f5a37}"
    ".bonus dd{color:#1f6fa8}.total dd{font-size:18px}"
    ".note{margin:0 0 16px;padding:10px 12px;border-radius:10px;background:#e4f3ea;color:#0f5a37;font-size:14px}"
    ".note.refused{background:#fbe3e2;color:#9b2c29}"
    "form{display:flex;gap:12px}"
    "button{flex:1;border:0;border-radius:12px;padding:15px 10px;font:inherit;font-size:18px;font-weight:bold;"
    "cursor:pointer}"
    ".pay{background:#2e9e5b;color:#fff;box-shadow:0 4px 0 #1c5e43}"
    ".cancel{background:#e6dcc2;color:#3d382f;box-shadow:0 4px 0 #c9bb98}"
    ".small{margin:16px 0 0;color:#8a8373;font-size:12px;text-align:center}";

// Hashes the bytes of kStyle as they stand, so an edit of the style sheet changes the policy along
// with it. The 32-byte digest becomes 44 characters of standard base64, padding included.
std::string styleHash() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(kStyle.data()), kStyle.size());
    char text[sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return text;
}

// Neither argument is escaped here. The text may therefore hold markup, and a caller with a name,
// coupon or message from outside must pass it through escape first.
std::string paragraph(std::string_view type, const std::string& text) {
    return "<p class=\"" + std::string(type) + "\">" + text + "</p>";
}

}  // namespace

std::string PaymentPageHtml::escape(std::string_view text) { return HtmlText::escape(text); }

std::string PaymentPageHtml::contentSecurityPolicy() {
    // Built on the first call and kept, since the style sheet is constant while the program runs.
    // With default-src set to none, the style hash and the form's own origin are the exceptions
    // that the pages need.
    static const std::string policy = "default-src 'none'; style-src 'sha256-" + styleHash() +
                                      "'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
    return policy;
}

// The title is escaped but main is inserted as it is. The style text must stand between its tags
// with nothing added, not even a line break, or its hash no longer matches and the browser drops
// the styles.
std::string PaymentPageHtml::document(std::string_view title, const std::string& main) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"referrer\" content=\"no-referrer\"><title>" +
           escape(title) + "</title><style>" + std::string(kStyle) + "</style></head><body><main>" + main +
           "</main></body></html>\n";
}

// Takes plain text for label and value; escaping them beforehand would show the entities to the
// player. The type becomes a class name unescaped, so it should stay a fixed word from this code.
std::string PaymentPageHtml::row(std::string_view label, const std::string& value, std::string_view type) {
    const std::string open = type.empty() ? "<div>" : "<div class=\"" + std::string(type) + "\">";
    return open + "<dt>" + escape(label) + "</dt><dd>" + escape(value) + "</dd></div>";
}

// Expects the coupon to be judged already: couponCode is filled for a valid one and couponRefusal
// for a refused one. With neither, the page shows just the player and the amount.
std::string PaymentPageHtml::confirmation(const Confirmation& page) {
    std::string main = paragraph("badge", "SANDBOX PAYMENT") + "<h1>Add cash</h1>" +
                       paragraph("lead", "Check the amount and press Pay to add it to your wallet.") + "<dl>" +
                       row("Player", page.playerName) + row("Amount", RupeeFormat::text(page.amountPaise), "amount");
    // The total is worked out here from the two parts: 50000 paise with a bonus of 5000 shows
    // 55000 as added to the wallet.
    if (!page.couponCode.empty()) {
        main += row("Coupon " + page.couponCode, "+ " + RupeeFormat::text(page.bonusPaise) + " bonus", "bonus");
        main += row("Added to your wallet", RupeeFormat::text(page.amountPaise + page.bonusPaise), "total");
    }
    main += "</dl>";
    // Shows the coupon as the player typed it, because a refused one has no normalised code. The
    // Pay button stays, as the payment goes on without a bonus.
    if (!page.couponRefusal.empty())
        main += paragraph("note refused", "Coupon " + escape(page.couponTyped) + ": " + escape(page.couponRefusal) +
                                              " You can still pay without it.");
    if (page.referable) main += paragraph("note", "This payment also activates your own referral code.");
    // Both buttons submit the same form, and the name and value of the pressed one say which
    // action was meant. The page token goes along as a hidden field because the post reads it from
    // the form and not from the address.
    main += "<form method=\"post\" action=\"" + escape(page.formAction) +
            "\"><input type=\"hidden\" name=\"form_token\" value=\"" + escape(page.formToken) +
            "\"><input type=\"hidden\" name=\"token\" value=\"" + escape(page.pageToken) +
            "\"><button type=\"submit\" name=\"action\" value=\"pay\" class=\"pay\">Pay</button>"
            "<button type=\"submit\" name=\"action\" value=\"cancel\" class=\"cancel\">Cancel</button></form>";
    main += paragraph("small", "No real money is charged on this sandbox page. It can be used once, within " +
                                   std::to_string(page.minutesValid) + " minutes.");
    return document("Add cash", main);
}

std::string PaymentPageHtml::receipt(const Receipt& page) {
    std::string main = paragraph("badge", "SANDBOX PAYMENT");
    // A cancelled payment returns early, so its receipt has no balance, coupon or referral line
    // even when those fields are filled.
    if (!page.paid) {
        main += "<h1>Payment cancelled</h1>" +
                paragraph("lead", "Nothing was added to your wallet. You can close this page and go back to the app.");
        main += "<dl>" + row("Player", page.playerName) + row("Amount", RupeeFormat::text(page.amountPaise)) +
                row("Payment number", std::to_string(page.paymentId)) + "</dl>";
        return document("Payment cancelled", main);
    }
    main += "<h1>Payment received</h1>" +
            paragraph("lead", "The money is in your wallet. You can close this page and go back to the app.");
    main += "<dl>" + row("Player", page.playerName) + row("Deposit", RupeeFormat::text(page.amountPaise), "amount");
    if (page.bonusPaise > 0)
        main += row("Coupon " + page.coupon, "+ " + RupeeFormat::text(page.bonusPaise) + " bonus", "bonus");
    main += row("Wallet balance", RupeeFormat::text(page.balancePaise), "total") +
            row("Payment number", std::to_string(page.paymentId)) + "</dl>";
    // A coupon name with a bonus of 0 means the coupon was accepted when the page was opened but
    // gave nothing at payment, so the player is told why the promised bonus is absent.
    if (!page.coupon.empty() && page.bonusPaise == 0)
        main += paragraph("note refused", "Coupon " + escape(page.coupon) +
                                              " gave no bonus: it was no longer valid for you when you paid.");
    if (page.referable) main += paragraph("note", "Your referral code is now active.");
    return document("Payment received", main);
}

// The message is plain text and is escaped here, so it may repeat something the player sent.
std::string PaymentPageHtml::refusal(std::string_view message) {
    const std::string main = paragraph("badge", "SANDBOX PAYMENT") + "<h1>Payment not possible</h1>" +
                             paragraph("note refused", escape(message)) +
                             paragraph("lead", "Go back to the app and open the payment page again from there.");
    return document("Payment not possible", main);
}

// The location is escaped because it sits in an attribute and holds an ampersand between its
// parameters; the Location header needs the same address unescaped.
std::string PaymentPageHtml::moved(std::string_view location) {
    return document("Payment done", "<h1>Payment done</h1><p class=\"lead\"><a href=\"" + escape(location) +
                                        "\">See the receipt</a></p>");
}

}  // namespace api
