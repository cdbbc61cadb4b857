/*
 * Answers requests for the account pages at a single path. serve() turns the token into a user id,
 * loads that user, checks that the account is active, and only then lets the TAG parameter choose
 * a page. Each page reads its figures fresh from the stores, fills an AccountPageHtml begun by
 * page(), and leaves through reply(), which adds the headers; refusals take the same exit through
 * problem(). Nothing is kept between requests except the constant list of links.
 */
#include "server/api/AccountPages.h"

#include <charconv>

#include "server/api/AccountPageHtml.h"
#include "server/api/AnswerRecords.h"
#include "server/api/ApiService.h"
#include "server/api/HandlerContext.h"
#include "server/api/HistoryStore.h"
#include "server/api/IndianTime.h"
#include "server/api/ReferrerStore.h"
#include "server/api/WithdrawalStore.h"
#include "server/auth/SessionToken.h"

namespace api {
namespace {

constexpr const char* kAccount = "ACCOUNT";
constexpr const char* kBonus = "BONUS";
constexpr const char* kFriends = "FRIEND_LIST";
// The app asks for the history under this spelling.
constexpr const char* kTransactions = "TRANSCATION";
// Limits only the short list on the account page; the transactions page shows all entries.
constexpr std::size_t kRecentRows = 5;

// Built once on first use and shared by reference. The order here is the order of the navigation
// bar, and each tag must be one that serve() recognises, or its link leads to the 404 page.
const AccountPageHtml::Links& links() {
    static const AccountPageHtml::Links all = {
        {kAccount, "Account"}, {kBonus, "Bonus"}, {kFriends, "Friends"}, {kTransactions, "Transactions"}};
    return all;
}

std::string money(std::int64_t paise) { return "Rs. " + AnswerRecords::rupees(paise); }

// Turns the payout time from days to seconds, so 3 days give 259200. The cast comes before the
// multiplication so that the product is computed in 64 bits.
std::int64_t payoutSeconds(const PageContext& context) {
    return static_cast<std::int64_t>(context.settings.withdrawalDays) * 86400;
}

// The user a page token names, when it is valid now.
std::int64_t tokenUser(const PageContext& context, std::string_view token) {
    // Zero stands for "no user" throughout, which lets serve() treat a missing, invalid, expired
    // or malformed token with one test.
    if (token.empty()) return 0;
    // Checked with the secret derived for page tokens, not with the settings' secret directly, so
    // the code that issues these links must use the same derivation.
    const auto claims =
        SessionToken::verify(token, HandlerContext::pageTokenSecret(context.settings.tokenSecret), context.now);
    if (!claims) return 0;
    std::int64_t id = 0;
    const auto& text = claims->userId;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be one positive number: "42" gives 42, while "42x" stops early, "-5" is
    // not above zero, and an empty or overflowing text sets an error; all of these give 0.
    return error == std::errc() && end == text.data() + text.size() && id > 0 ? id : 0;
}

// Shared by the account and transactions pages so that an entry looks the same on both. The amount
// goes without the "Rs. " prefix because items() looks for a leading minus sign.
AccountPageHtml::Item historyItem(const HistoryStore::Entry& entry) {
    auto detail = IndianTime::dateTime(entry.at) + " \u00b7 " + entry.transactionId;
    // Not every entry has a balance, so this part is added only when one is present.
    if (entry.balancePaise) detail += " \u00b7 Balance " + money(*entry.balancePaise);
    return {entry.description, AnswerRecords::rupees(entry.amountPaise), detail, entry.state};
}

}  // namespace

// One path serves all the pages; the choice between them is made inside serve().
void AccountPages::registerAll(PageTable& pages) { pages.add(std::string(kPath), &serve); }

ApiReply AccountPages::serve(const PageContext& context) {
    // Copied into a string of its own, since it is handed on to the page methods and written into
    // the navigation links.
    const auto token = std::string(context.query.get("token").value_or(""));
    const auto userId = tokenUser(context, token);
    if (userId == 0)
        return problem(403, "Link expired",
                       "This page's link is not valid or has expired. Please open the page again from the app.");
    // A token can still be valid after its account is gone or switched off, so both are checked on
    // each request before any account data is shown.
    const auto user = context.storage.findUserById(userId);
    if (!user) return problem(403, "Link expired", "This account does not exist.");
    if (!user->active) return problem(403, "Account inactive", "Your account is inactive. Please contact support.");
    const auto tag = context.query.get("TAG").value_or("");
    if (tag == kAccount) return account(context, *user, token);
    if (tag == kBonus) return bonus(context, *user, token);
    if (tag == kFriends) return friends(context, *user, token);
    // Both spellings open the same page, which passes kTransactions to page(), so the bar marks
    // the right entry either way.
    if (tag == kTransactions || tag == "TRANSACTION") return transactions(context, *user, token);
    return problem(404, "Page not found", "There is no such account page.");
}

// The tag has to equal one in links(); otherwise no entry is marked as current and the page would
// link to itself.
AccountPageHtml AccountPages::page(std::string_view title, const std::string& token, std::string_view tag) {
    AccountPageHtml html(title);
    // A link of only a query stays on this page's own address, wherever the server is mounted.
    html.navigation(links(), "", token, tag);
    return html;
}

// The single exit for pages and refusals alike, so the headers cannot be forgotten on one of them.
// The policy allows inline style because document() embeds its style sheet; a script or an outside
// image added to a page would be blocked by it.
ApiReply AccountPages::reply(int status, const AccountPageHtml& html) {
    ApiReply answer{status, html.document(), "text/html; charset=utf-8"};
    // No script, nothing from elsewhere; the address carries the token, so it is neither kept nor passed on.
    answer.headers = {{"Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; "
                       "frame-ancestors 'none'"},
                      {"Cache-Control", "no-store"},
                      {"Referrer-Policy", "no-referrer"},
                      {"X-Content-Type-Options", "nosniff"}};
    return answer;
}

// Skips page() on purpose of the refusal: there is no navigation bar, so a rejected token is not
// repeated in links.
ApiReply AccountPages::problem(int status, std::string_view title, std::string_view text) {
    AccountPageHtml html(title);
    html.paragraph(text);
    return reply(status, html);
}

ApiReply AccountPages::account(const PageContext& context, const UserRecord& user, const std::string& token) {
    // When the store has no wallet for the user, an empty one is used, so the page still opens.
    const auto wallet = HistoryStore(context.storage).wallet(user.id).value_or(HistoryStore::Wallet{});
    const auto entries = HistoryStore(context.storage).entries(user.id, payoutSeconds(context));
    auto html = page("My account", token, kAccount);
    html.paragraph("Hello, " + user.name + ".");
    std::vector<std::pair<std::string, std::string>> figures = {{"Total balance", money(wallet.balancePaise)},
                                                                {"Deposited", money(wallet.depositPaise)},
                                                                {"Bonus", money(wallet.bonusPaise)},
                                                                {"You can withdraw", money(wallet.withdrawablePaise)}};
    // Shown only when something is held, so the usual page has four figures.
    if (wallet.heldPaise > 0) figures.emplace_back("On hold", money(wallet.heldPaise));
    html.figures(figures);
    // Goes through the whole history, not just the recent rows, so an old withdrawal still waiting
    // is announced too. Withdrawals are negative amounts, and the sign is flipped for the
    // sentence: -50000 paise reads as Rs. 500.00.
    for (const auto& entry : entries)
        if (entry.state == WithdrawalStore::kPending)
            html.notice("Your withdrawal of Rs. " + AnswerRecords::rupees(-entry.amountPaise) +
                        " is waiting to be paid; expected by " + IndianTime::date(entry.expectedAt) + ".");
    html.paragraph(
        "Deposits and bonus can be played at the cash tables; only winnings can be withdrawn. Money on hold is "
        "staked at a table or waiting to be paid out.");
    html.heading("Recent transactions");
    std::vector<AccountPageHtml::Item> items;
    // Takes the first five in the order entries() returns them, so that order decides what counts
    // as recent.
    for (std::size_t i = 0; i < entries.size() && i < kRecentRows; ++i) items.push_back(historyItem(entries[i]));
    html.items(items, "No transactions yet.");
    return reply(200, html);
}

ApiReply AccountPages::bonus(const PageContext& context, const UserRecord& user, const std::string& token) {
    const auto wallet = HistoryStore(context.storage).wallet(user.id).value_or(HistoryStore::Wallet{});
    auto html = page("My bonus", token, kBonus);
    html.figures({{"Bonus balance", money(wallet.bonusPaise)}});
    html.paragraph(
        "Bonus comes from coupons on your deposits and from friends who joined with your referral code. It can be "
        "played at the cash tables and cannot be withdrawn.");
    html.heading("Bonus received");
    std::vector<AccountPageHtml::Row> rows;
    // Keeps just the two kinds that add bonus. The figure above comes from the wallet, not from
    // these rows, so it need not equal their sum once bonus has been played.
    for (const auto& entry : HistoryStore(context.storage).entries(user.id, payoutSeconds(context)))
        if (entry.kind == "bonus" || entry.kind == "referral")
            rows.push_back(
                {IndianTime::dateTime(entry.at), entry.description, AnswerRecords::rupees(entry.amountPaise)});
    html.table({"Date", "Description", "Amount"}, rows, "No bonus yet.", {2});
    return reply(200, html);
}

ApiReply AccountPages::friends(const PageContext& context, const UserRecord& user, const std::string& token) {
    const auto friends = ReferrerStore(context.storage).friends(user.id);
    auto html = page("My friends", token, kFriends);
    // Summed in paise and formatted once at the end, so no rounding enters the total.
    std::int64_t earned = 0;
    std::vector<AccountPageHtml::Row> rows;
    for (const auto& friendRecord : friends) {
        earned += friendRecord.earningPaise;
        // The size is read before the row is added, so numbering starts at 1.
        rows.push_back({std::to_string(rows.size() + 1), friendRecord.name,
                        AnswerRecords::rupees(friendRecord.earningPaise), IndianTime::date(friendRecord.joinedAt)});
    }
    // Placed after the loop because the total is complete only then, though the figures appear
    // above the table.
    html.figures({{"Your referral code", user.referralCode},
                  {"Friends joined", std::to_string(friends.size())},
                  {"You earned", money(earned)}});
    html.paragraph(
        "Share your referral code with friends: you earn a referral bonus for the friends who join with it.");
    // Columns 0 and 2, the running number and the earning, are right-aligned; these positions must
    // follow any change to the headers.
    html.table({"#", "Name", "Earning", "Joined"}, rows, "No friends have joined with your code yet.", {0, 2});
    return reply(200, html);
}

ApiReply AccountPages::transactions(const PageContext& context, const UserRecord& user, const std::string& token) {
    auto html = page("My transactions", token, kTransactions);
    std::vector<AccountPageHtml::Item> items;
    // No limit is applied here, so the page grows with the player's history.
    for (const auto& entry : HistoryStore(context.storage).entries(user.id, payoutSeconds(context)))
        items.push_back(historyItem(entry));
    html.items(items, "No transactions yet.");
    return reply(200, html);
}

}  // namespace api
