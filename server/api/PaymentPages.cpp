/*
 * Serves one address for three steps: a GET opens a payment and shows it, a POST pays or cancels
 * it, and a GET with a receipt parameter shows the result. Each step first finds the player
 * through pageUser, since no session is kept between requests and the page token is passed along
 * from address to form to receipt. Checks refuse by throwing PageRefusal, which serve turns into a
 * page with the matching HTTP status. PaymentStore does the writing and PaymentPageHtml the
 * markup, so what remains here is validation and the choice of answer.
 */
#include "server/api/PaymentPages.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/api/ApiService.h"
#include "server/api/CouponStore.h"
#include "server/api/HandlerContext.h"
#include "server/api/PageTable.h"
#include "server/api/PaymentPageHtml.h"
#include "server/api/PaymentStore.h"
#include "server/api/RupeeFormat.h"
#include "server/auth/SessionToken.h"

namespace api {
namespace {

// A refusal, shown as the page: nothing has been written when it is thrown.
struct PageRefusal : std::runtime_error {
    // The message is shown to the player word for word, so it should be a sentence meant for them
    // and hold no internal detail.
    PageRefusal(int httpStatus, const std::string& message) : std::runtime_error(message), status(httpStatus) {}
    int status;
};

// A missing field and an empty one both come back as an empty string; callers that must tell them
// apart ask the form itself.
std::string pageField(const Form& form, std::string_view name) {
    const auto value = form.get(name);
    return value ? std::string(*value) : std::string();
}

// A decimal of at most 18 digits, or nothing.
std::optional<std::int64_t> pageNumber(std::string_view text) {
    // The largest value of 18 digits is below the limit of a 64-bit integer, so from_chars cannot
    // overflow and its result needs no check. Signs, spaces and decimal points are refused, while
    // leading zeros pass: 007 reads as 7.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The player the page token names; every page refuses an address without a good one.
UserRecord pageUser(const PageContext& context, std::string_view token) {
    if (token.empty()) throw PageRefusal(403, "This page needs the link the app opens.");
    // The token must be signed with the secret that pageTokenSecret makes from the setting, not
    // with the setting itself. A bad token, an id that is no number and a user who is not there
    // all end in the same message, so the answer does not tell which it was.
    const auto claims =
        SessionToken::verify(token, HandlerContext::pageTokenSecret(context.settings.tokenSecret), context.now);
    const auto id = claims ? pageNumber(claims->userId) : std::nullopt;
    const auto user = id ? context.storage.findUserById(*id) : std::nullopt;
    if (!user) throw PageRefusal(403, "This payment link is not valid or has expired.");
    if (!user->active) throw PageRefusal(403, "Your account is inactive. Please contact support.");
    return *user;
}

// Reads whole rupees and returns paise: 500 becomes 50000. The ways to fail have their own
// messages because the player can correct the amount.
std::int64_t amountPaise(const PageContext& context) {
    const auto text = pageField(context.query, "coin");
    if (text.empty()) throw PageRefusal(400, "The amount to add is missing.");
    const auto rupees = pageNumber(text);
    if (!rupees) throw PageRefusal(400, "The amount must be a whole number of rupees, like 500.");
    if (*rupees < 1) throw PageRefusal(400, "The amount must be at least " + RupeeFormat::text(100) + ".");
    // Checked before the multiplication below: 18 digits times 100 would not fit into 64 bits, so
    // the limit also keeps the result in range.
    if (*rupees > context.settings.paymentMaxRupees)
        throw PageRefusal(400, "The amount can be at most " +
                                   RupeeFormat::text(context.settings.paymentMaxRupees * 100) + " at a time.");
    return *rupees * 100;
}

// An absent parameter means no, but an unknown word is refused rather than read as no, so a
// malformed link does not quietly lose the referral.
bool referable(const PageContext& context) {
    const auto text = pageField(context.query, "referable");
    if (text.empty() || text == "false" || text == "0") return false;
    if (text == "true" || text == "1") return true;
    throw PageRefusal(400, "This payment link is not valid.");
}

// A payment can be paid for as long as a page token lives, which is also the time the confirmation
// page names.
PaymentStore::Rules rules(const PageContext& context) {
    return {HandlerContext::kPageTokenSeconds, context.settings.referralBonusPaise};
}

// The page's own address relative to where it is, so a form and a redirect stay under any prefix the
// server is published at.
std::string ownName(const PageContext& context) { return context.path.substr(context.path.rfind('/') + 1); }

// Keeps the unreserved characters of a URL and writes every other byte as a percent sign with two
// hex digits: an equals sign, 0x3D, becomes %3D. The loop variable is unsigned so that bytes above
// 127 give a valid index into kHex.
std::string urlEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

void PaymentPages::registerAll(PageTable& pages) { pages.add(std::string(kPath), &serve); }

ApiReply PaymentPages::html(int status, std::string body) {
    ApiReply reply{status, std::move(body), "text/html; charset=utf-8"};
    // These go out with refusals and redirects too. no-store and no-referrer matter because the
    // address and the hidden fields carry the page token, which should stay neither in a cache nor
    // in a Referer header.
    reply.headers = {{"Content-Security-Policy", PaymentPageHtml::contentSecurityPolicy()},
                     {"X-Content-Type-Options", "nosniff"},
                     {"X-Frame-Options", "DENY"},
                     {"Referrer-Policy", "no-referrer"},
                     {"Cache-Control", "no-store"}};
    return reply;
}

ApiReply PaymentPages::serve(const PageContext& context) {
    try {
        // The post is handled first because its token comes from the form; the lines below read it
        // from the address. Exceptions other than PageRefusal are not caught here and go on to the
        // caller.
        if (context.method == "POST") return submit(context);
        const auto token = pageField(context.query, "token");
        const auto user = pageUser(context, token);
        // The mere presence of the parameter chooses the receipt. An empty one is then refused as
        // an unknown payment instead of opening a new one.
        if (context.query.get("receipt")) return receipt(context, user);
        return open(context, user, token);
    } catch (const PageRefusal& refusal) {
        return html(refusal.status, PaymentPageHtml::refusal(refusal.what()));
    }
}

ApiReply PaymentPages::open(const PageContext& context, const UserRecord& user, std::string_view pageToken) {
    // Compared as text, so the address must give the id exactly as the server writes it: 7 matches
    // user 7, 07 does not.
    if (pageField(context.query, "username") != std::to_string(user.id))
        throw PageRefusal(403, "This payment page was opened for another account.");
    // The amount and the referral flag are checked while this is filled, so a bad link is refused
    // before anything is stored. Coupon and bonus start empty and are set just for a valid coupon.
    PaymentStore::NewPayment payment{user.id, amountPaise(context), "", 0, referable(context), context.now};
    PaymentPageHtml::Confirmation page;
    page.couponTyped = pageField(context.query, "promocode");
    if (!page.couponTyped.empty()) {
        const auto verdict =
            CouponStore(context.storage).check(page.couponTyped, user.id, payment.amountPaise, context.now);
        if (verdict.outcome == CouponStore::Outcome::Valid) {
            payment.coupon = verdict.coupon.code;
            payment.bonusPaise = verdict.bonusPaise;
        } else {
            page.couponRefusal = CouponStore::refusal(verdict);
        }
    }
    // Every successful GET records a new payment, a reload included, which is why the number of
    // open ones is limited and the refusal is 429.
    const auto opened = PaymentStore(context.storage).open(payment);
    if (!opened.opened)
        throw PageRefusal(429,
                          "You have too many payment pages open. Pay or cancel one of them, or try again in an "
                          "hour.");
    page.playerName = user.name;
    page.amountPaise = payment.amountPaise;
    page.couponCode = payment.coupon;
    page.bonusPaise = payment.bonusPaise;
    page.referable = payment.referable;
    page.formAction = ownName(context);
    page.formToken = opened.formToken;
    page.pageToken = std::string(pageToken);
    page.minutesValid = HandlerContext::kPageTokenSeconds / 60;
    return html(200, PaymentPageHtml::confirmation(page));
}

ApiReply PaymentPages::submit(const PageContext& context) {
    const auto token = pageField(context.form, "token");
    const auto user = pageUser(context, token);
    const auto formToken = pageField(context.form, "form_token");
    const auto action = pageField(context.form, "action");
    if (formToken.empty() || (action != "pay" && action != "cancel"))
        throw PageRefusal(400, "This payment form is not complete.");
    PaymentStore store(context.storage);
    const bool paying = action == "pay";
    // Cancelling takes neither the time nor the rules, so the payment's lifetime plays no part in
    // it.
    const auto result =
        paying ? store.pay(formToken, user.id, context.now, rules(context)) : store.cancel(formToken, user.id);
    using Outcome = PaymentStore::Outcome;
    // Repeating the same action is no error: a second press of Pay finds AlreadyPaid and goes to
    // the same receipt. The opposite action is refused with 409, as a settled payment does not
    // change its state again.
    switch (result.outcome) {
        case Outcome::Paid:
        case Outcome::Cancelled:
            break;
        case Outcome::AlreadyPaid:
            if (!paying) throw PageRefusal(409, "This payment is already paid, so it can no longer be cancelled.");
            break;
        case Outcome::AlreadyCancelled:
            if (paying) throw PageRefusal(409, "This payment was cancelled, so it cannot be paid.");
            break;
        case Outcome::Expired:
            throw PageRefusal(410, "This payment page has expired.");
        case Outcome::Unknown:
            throw PageRefusal(404, "This payment is not known.");
    }
    // After the post, the browser shows the receipt by its own address: reloading it posts nothing again.
    const auto location =
        ownName(context) + "?receipt=" + std::to_string(result.payment.id) + "&token=" + urlEncoded(token);
    // Status 303 makes the browser fetch the receipt with GET. The address is relative, so it
    // resolves against the page's own.
    auto reply = html(303, PaymentPageHtml::moved(location));
    reply.headers.emplace_back("Location", location);
    return reply;
}

ApiReply PaymentPages::receipt(const PageContext& context, const UserRecord& user) {
    const auto id = pageNumber(pageField(context.query, "receipt"));
    // The lookup includes the user, so the number of another player's payment gets the same answer
    // as one that does not exist.
    const auto payment = id ? PaymentStore(context.storage).find(*id, user.id) : std::nullopt;
    if (!payment) throw PageRefusal(404, "This payment is not known.");
    if (payment->state == "open") throw PageRefusal(409, "This payment is not finished yet: press Pay or Cancel.");
    PaymentPageHtml::Receipt page;
    page.playerName = user.name;
    page.paymentId = payment->id;
    page.paid = payment->state == "paid";
    page.amountPaise = payment->amountPaise;
    page.coupon = payment->coupon;
    page.bonusPaise = payment->bonusPaise;
    page.referable = payment->referable;
    // This is the wallet at the moment of viewing, read with the user, so a receipt opened again
    // later can show a different balance beside the same deposit.
    page.balancePaise = user.coinPaise;
    return html(200, PaymentPageHtml::receipt(page));
}

}  // namespace api
