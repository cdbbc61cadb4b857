/*
 * Builds the fixed information pages and answers requests for them. Each text is a constant
 * holding a file name, a title and a body, and two lists place the texts under /site/ and /help/.
 * On the first call to all(), every listed text is wrapped in the same header, style and footer,
 * and the finished pages are kept for the life of the process. registerAll then binds each path to
 * serve, which answers with the stored HTML and strict headers. Nothing from a request enters the
 * HTML, so the texts go in without escaping.
 */
#include "server/api/InfoPages.h"

#include "server/api/ApiAnswer.h"
#include "server/api/ApiService.h"

namespace api {
namespace {

// Used for the title, header and footer only. Several bodies spell the name out themselves, so a
// new name has to be changed there too.
constexpr const char* kInfoProduct = "Pellora Rummy";

// One page's text: its file name, its title and its body, fixed HTML written here.
struct InfoText {
    // Serves as the last part of the page's path and as its link target in the footer, so it has
    // to be unique within a list.
    const char* file;
    // Goes into the HTML as it stands, so a character such as & would have to be written as an
    // entity.
    const char* title;
    // The raw strings end at the first closing parenthesis followed directly by a double quote, so
    // a body must not contain that pair.
    const char* body;
};

// Other bodies link here by bare file name, which the browser resolves within the folder of the
// page being read. This text therefore has to stay in both lists.
const InfoText kInfoContact{"contact-us.php", "Contact us", R"(
<p>We are glad to help with your account, your deposits and withdrawals, your documents or a game you played.</p>
<h2>Write to us</h2>
<p>E-mail <strong>support@pellora-rummy.example</strong>, Monday to Saturday, 10:00 to 19:00 (IST). We answer
within one working day.</p>
<h2>So that we can help quickly</h2>
<ul>
<li>Write from the e-mail address or give the mobile number of your account.</li>
<li>For a game, give the table number and the round, as the score board shows them.</li>
<li>For a payment, give its date, its amount and the reference the payment page showed.</li>
</ul>
<p><strong>We never ask for your password or a one-time password.</strong> Do not share them with anyone, even
someone who says they are from Pellora Rummy.</p>
)"};

// Listed in both folders, so one edit changes two pages. Its relative link reaches the contact
// page of whichever folder the reader is in.
const InfoText kInfoPrivacy{"privacy-policy.php", "Privacy policy", R"(
<p>This policy says what Pellora Rummy keeps about you, why, and what you can ask of us.</p>
<h2>What we keep</h2>
<ul>
<li>Your account: name, mobile number, e-mail address and your password, which we keep only as a one-way hash.</li>
<li>Your verification: your PAN and the name on it, the last four digits of your Aadhaar number (never the whole
number), your bank account details and the documents you upload.</li>
<li>Your play and money: the tables you joined, the deals you played, and every deposit, bonus, win, loss and
withdrawal.</li>
<li>Where you play from, checked when the app starts, because the law on cash games differs between states.</li>
</ul>
<h2>Why</h2>
<p>To run your account and your games, to pay your winnings to your own bank account, to keep play fair, and to
meet the law on online games, tax and payments.</p>
<h2>Who sees it</h2>
<p>Our support staff when they help you or review your documents; the payment and verification services that
handle a deposit or a check for us; and authorities where the law requires it. We do not sell your data.</p>
<h2>Your documents</h2>
<p>Uploaded documents are kept in a private store of our server, shown only to you and to the staff who review
them. Their addresses in the app last one hour.</p>
<h2>Your choices</h2>
<p>You may ask us for a copy of what we keep about you, to correct it, or to close your account; write to
<a href="contact-us.php">support</a>. Records the law makes us keep (payments, tax) stay for as long as it
requires.</p>
)"};

// Links to term-condition.php, which only the /site/ list holds. Listed under /help/ as well, the
// link would lead to a path that is not built here.
const InfoText kInfoDisclaimer{"disclaimer.php", "Disclaimer", R"(
<p>Rummy is a game of skill, and cash games are played for real money: you can lose what you stake. Play only
with money you can afford to lose, and take a break when the game stops being fun.</p>
<ul>
<li>Cash games are for players aged 18 or over, in the states where the law allows them.</li>
<li>Nothing in the app or on this site promises any winnings.</li>
<li>We work to keep the service running at all times, but cannot promise that it is never interrupted; a deal
cut short by a fault is settled as our <a href="term-condition.php">terms</a> say.</li>
<li>Practice games use chips with no money value.</li>
</ul>
)"};

// The terms of use page takes its body from this object, so an edit here changes both pages.
const InfoText kInfoTerms{"term-condition.php", "Terms and conditions", R"(
<p>By playing on Pellora Rummy you agree to these terms.</p>
<h2>Who may play</h2>
<ul>
<li>You are 18 or over and live in India, in a state where the law allows online rummy for stakes. Elsewhere you
may play practice games only.</li>
<li>One account per person. Your name, PAN and bank account must be your own.</li>
</ul>
<h2>Fair play</h2>
<p>Playing together against others, using programs that play for you, or playing from several accounts is not
allowed. We may stop games, hold winnings and close accounts where we find it.</p>
<h2>Money</h2>
<ul>
<li>Deposits are added to your balance once the payment succeeds.</li>
<li>Bonus money can be used at cash tables but not withdrawn.</li>
<li>Winnings can be withdrawn to your own verified bank account after your first deposit. A withdrawal is held
from your balance until it is paid, or returned to it if it is refused.</li>
</ul>
<h2>Games</h2>
<p>The server deals, times the turns and judges every declaration; its record of a deal decides the result. A
player who leaves or loses the connection is dropped as the table's rules say.</p>
<h2>Questions</h2>
<p>Write to <a href="contact-us.php">support</a>. These terms may change; the version on this page applies.</p>
)"};

// The check of the player's place when the app starts is also described in the privacy policy; the
// two texts have to agree.
const InfoText kInfoLegality{"legality.php", "Legality", R"(
<p>Rummy is a game of skill: winning depends on how you arrange, draw and discard, not on chance. The Supreme
Court of India held as much in 1968, and courts have followed it since.</p>
<p>Each state makes its own law on games played for money online, and some do not allow them. When the app starts
it checks where you are; in those states cash tables are closed to you and practice games remain open.</p>
<p>Playing for stakes is for adults only: you must be 18 or over.</p>
)"};

// What it says of a refused withdrawal has to match the terms page and the wording HistoryStore
// gives a refused request.
const InfoText kInfoRefunds{"refund-and-cancellation.php", "Refunds and cancellations", R"(
<h2>Deposits</h2>
<p>A deposit is added to your balance as soon as the payment succeeds. If money left your bank but did not reach
your balance, write to <a href="contact-us.php">support</a> with the payment's date, amount and reference: we
check it with the payment service and either add it to your balance or have it returned to you, usually within
seven working days.</p>
<h2>Games</h2>
<p>Entry fees and stakes held for a table that ends before play are returned to your balance at once. Results of
deals that were played stand.</p>
<h2>Withdrawals</h2>
<p>A withdrawal request holds its amount from your balance. If we cannot pay it (for instance because the bank
details are wrong) it is refused and the amount returns to your balance.</p>
<h2>Bonus</h2>
<p>Bonus money is not refunded or paid out in cash.</p>
)"};

// The scores are typed text, not read from any setting, so a change to the game's rules has to be
// made here too. By the rule given, an ungrouped king, ace and seven count 10 + 10 + 7 = 27. The
// heart signs are numeric character references, which keeps the source plain ASCII.
const InfoText kInfoHowToPlay{"how-to-play.php", "How to play", R"(
<p>Each player gets 13 cards. The aim is to arrange all of them into valid groups and declare before the others.</p>
<h2>Groups</h2>
<ul>
<li><strong>Pure sequence</strong>: three or more cards of one suit in order, with no joker (5&#9829; 6&#9829; 7&#9829;).</li>
<li><strong>Sequence</strong>: the same, with jokers standing in for missing cards.</li>
<li><strong>Set</strong>: three or four cards of one rank in different suits, jokers allowed.</li>
</ul>
<p>A valid declaration needs at least two sequences, one of them pure; every other card must be in a sequence or a
set. The printed jokers and every card of the wild joker's rank (drawn at the start of the deal) are jokers.</p>
<h2>A turn</h2>
<p>Take one card, from the closed deck or the open one, and put one card on the open deck. When your cards are
arranged, put your last card on the finish slot and declare.</p>
<h2>Points</h2>
<p>Cards not in a valid group count against you: picture cards and aces 10 points, others their number, jokers 0,
at most 80 points. Dropping before your first draw costs 20 points, later 40 (25 and 50 in Pool 201). A wrong
declaration counts 80.</p>
<h2>The three games</h2>
<ul>
<li><strong>Points Rummy</strong>: one deal; the winner takes the others' points at the table's value a point.</li>
<li><strong>Pool Rummy</strong>: scores add up deal after deal; reach 101 (or 201) and you are out; the last player
left wins the pool.</li>
<li><strong>Deals Rummy</strong>: a fixed number of deals; the player with the most chips at the end wins.</li>
</ul>
)"};

// Names no tax rate, only that the law sets it, so a new rate needs no edit here.
const InfoText kInfoGst{"gst-policy.php", "GST policy", R"(
<p>Goods and Services Tax (GST) applies to money deposited for online games played for stakes in India, at the rate
the law sets. Where it applies, it is charged on your deposit as the law requires.</p>
<ul>
<li>Practice games use chips and carry no GST.</li>
<li>Winnings are income: they fall under income tax law, not under GST.</li>
<li>For a tax statement of your deposits, write to <a href="contact-us.php">support</a>.</li>
</ul>
)"};

// Shares the body pointer of kInfoTerms, so that object has to be defined above this one. Only the
// file name and the title differ.
const InfoText kInfoTermsOfUse{"terms-of-use.php", "Terms of use", kInfoTerms.body};

// The rule that bonus money cannot be withdrawn also stands in the terms and in the refunds text;
// change all three together.
const InfoText kInfoPromotions{"promotions.php", "Promotions", R"(
<p>Pellora Rummy runs offers from time to time: deposit bonuses with a coupon code, and the referral bonus for
inviting friends.</p>
<ul>
<li>Enter a coupon code when you add cash; the bonus it gives is shown before you pay.</li>
<li>Bonus money goes to your bonus balance, can be used at cash tables, and cannot be withdrawn.</li>
<li>Each offer can be used once per player unless it says otherwise, and ends on the date it names.</li>
<li>Offers collected through several accounts or unfair play are taken back.</li>
</ul>
)"};

// Gives no bonus amount and leaves the conditions to the offer itself, so a changed offer needs no
// edit as long as the bonus stays one per friend.
const InfoText kInfoReferAndEarn{"refer-and-earn.php", "Refer and earn", R"(
<p>Invite your friends to Pellora Rummy and earn a bonus for each friend who joins.</p>
<ol>
<li>Open the referral panel in the app and share your referral code.</li>
<li>Your friend enters the code when they sign up.</li>
<li>Once your friend has joined and played as the offer says, the referral bonus is added to your balance, once
for each friend.</li>
</ol>
<p>The friends list in the app shows who joined with your code and what each has earned you. Referring yourself
or accounts you control is not allowed.</p>
)"};

// A text in this list gets a page, a path and a footer link, with no other step needed. The order
// here is the order of the links.
const InfoText* const kInfoSite[] = {&kInfoContact,  &kInfoPrivacy, &kInfoDisclaimer, &kInfoTerms,
                                     &kInfoLegality, &kInfoRefunds, &kInfoHowToPlay,  &kInfoGst};
// Three texts stand in both lists, so the 11 texts make 8 + 6 = 14 pages. Pointers let the lists
// share them without copies.
const InfoText* const kInfoHelp[] = {&kInfoTermsOfUse, &kInfoPrivacy, &kInfoHowToPlay,
                                     &kInfoPromotions, &kInfoContact, &kInfoReferAndEarn};

// Kept inline because the policy sent by serve admits inline styles and no stylesheet or font
// files, hence also the generic font family.
constexpr const char* kInfoStyle =
    "body{margin:0;font-family:sans-serif;line-height:1.5;color:#1d2a22;background:#f4f1e8}"
    "header{background:#0f5132;color:#fff;padding:14px 20px;font-weight:bold;font-size:1.2em}"
    "main{max-width:720px;margin:0 auto;padding:8px 20px 24px;background:#fff}"
    "h1{color:#0f5132;font-size:1.5em}h2{font-size:1.1em;margin-top:1.4em}"
    "a{color:#0f5132}footer{max-width:720px;margin:0 auto;padding:12px 20px;font-size:.85em;color:#555}"
    "footer a{display:inline-block;margin-right:12px}";

// Taking the array by reference keeps its length N, which the range loop needs; a plain pointer
// would lose it.
template <std::size_t N>
std::string infoFooter(const InfoText* const (&pages)[N]) {
    std::string links;
    // The links are bare file names, so the footer of a /help/ page leads only to /help/ pages.
    // The page being read is linked as well.
    for (const auto* page : pages) links += std::string("<a href=\"") + page->file + "\">" + page->title + "</a>";
    return "<footer><nav>" + links + "</nav><p>&copy; " + kInfoProduct + ". Play responsibly; 18+ only.</p></footer>";
}

template <std::size_t N>
void buildInfoPages(std::vector<InfoPages::Page>& out, const std::string& folder, const InfoText* const (&pages)[N]) {
    // Made once per folder, since each page of a list carries the same footer.
    const auto links = infoFooter(pages);
    for (const auto* page : pages) {
        std::string html =
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
        // The std::string at the front is needed: two character pointers cannot be joined with +.
        html +=
            std::string(page->title) + " - " + kInfoProduct + "</title><style>" + kInfoStyle + "</style></head><body>";
        html += std::string("<header>") + kInfoProduct + "</header><main><h1>" + page->title + "</h1>" + page->body;
        html += "</main>" + links + "</body></html>\n";
        // The folder has to end in a slash, as the two parts are simply joined: "/site/" and
        // "legality.php" give "/site/legality.php".
        out.push_back({folder + page->file, page->title, std::move(html)});
    }
}

}  // namespace

const std::vector<InfoPages::Page>& InfoPages::all() {
    // A local static is initialised once, even when several threads make the first call together.
    // The vector is const afterwards, so references to its pages stay valid.
    static const std::vector<Page> pages = [] {
        std::vector<Page> out;
        buildInfoPages(out, "/site/", kInfoSite);
        buildInfoPages(out, "/help/", kInfoHelp);
        return out;
    }();
    return pages;
}

void InfoPages::registerAll(PageTable& pages) {
    // Each handler captures a reference to a page, not a copy. That holds because all() returns
    // the static vector; a temporary list would leave the handlers dangling.
    for (const auto& page : all())
        pages.add(page.path, [&page](const PageContext& context) { return serve(page, context); });
}

ApiReply InfoPages::serve(const Page& page, const PageContext& context) {
    // The comparison is exact, so any method string other than "GET" gets the 405 answer and no
    // page.
    if (context.method != "GET") return {405, ApiAnswer::fail("Open this page in the browser.").body()};
    ApiReply reply{200, page.html, "text/html; charset=utf-8"};
    // The policy blocks scripts, images, frames and forms, and allows only the inline style block.
    // A body that starts to use any of these needs a matching change here. nosniff holds the
    // browser to the declared type, and no-referrer keeps the page's address out of requests made
    // from its links.
    reply.headers = {
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    };
    return reply;
}

}  // namespace api
