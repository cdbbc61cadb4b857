/*
 * Lists, adds and removes deposit coupons from the operator's command words. run() picks the
 * command; the commands and their helpers throw CouponUsage for a malformed one, which run() turns
 * into a message and status 2, while a well-formed request that cannot be carried out returns 1.
 * Codes are normalized before they reach the store, amounts are held in paise, and the caller
 * supplies the current time against which expiry is judged.
 */
#include "tools/api-admin/CouponAdminTool.h"

#include <charconv>
#include <map>
#include <stdexcept>

#include "server/api/CouponStore.h"
#include "server/api/TableOfferFile.h"

namespace {

// A type of its own lets run() catch malformed commands alone; other exceptions, such as one from
// the storage, pass on to its caller.
struct CouponUsage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest bonus, cap or minimum a coupon may name: the largest deposit the payment page takes.
constexpr std::int64_t kLimitPaise = 100000LL * 100;

// Turns an option's text into paise, so 49.50 rupees is 4950; the option name serves the message
// only. Upper limits and the test for zero are left to add(), as they differ between options.
std::int64_t rupees(const std::string& option, const std::string& text) {
    const auto paise = api::TableOfferFile::parseRupees(text);
    if (!paise) throw CouponUsage(option + " takes rupees with at most two decimals, e.g. 50 or 49.50");
    return *paise;
}

// --name value pairs; each name once, only the ones allowed.
std::map<std::string, std::string> options(const std::vector<std::string>& words, std::size_t from) {
    std::map<std::string, std::string> given;
    // Words are taken in pairs, whatever the second one looks like. After "add X", "--bonus --min
    // 50" makes "--min" the value of --bonus and then refuses "50" as an unknown name.
    for (std::size_t i = from; i < words.size(); i += 2) {
        const auto& name = words[i];
        if (name != "--percent" && name != "--max" && name != "--min" && name != "--bonus" && name != "--expires")
            throw CouponUsage("coupons add does not know " + name);
        if (i + 1 >= words.size()) throw CouponUsage(name + " needs a value");
        if (!given.emplace(name, words[i + 1]).second) throw CouponUsage(name + " is given twice");
    }
    return given;
}

}  // namespace

const char* CouponAdminTool::usage() {
    return "\n"
           "Coupons for deposits on the payment page (COUPON_CODE checks them; each player gets a coupon's bonus\n"
           "once, credited as bonus money with the deposit):\n"
           "\n"
           "  coupons list [--all]         the active coupons with their uses; --all shows removed ones too\n"
           "  coupons add CODE --percent N --max RUPEES --min RUPEES [--expires YYYY-MM-DD]\n"
           "                               N% of the deposit (1 to 100) as bonus, at most --max, on a deposit\n"
           "                               of at least --min; valid through the --expires day, India time\n"
           "  coupons add CODE --bonus RUPEES --min RUPEES [--expires YYYY-MM-DD]\n"
           "                               a fixed bonus on a deposit of at least --min\n"
           "  coupons remove CODE          the code is refused from now on\n"
           "\n"
           "A code is 1 to 32 letters, digits, - and _; players may type it in any letter case. A removed code\n"
           "may be added again with new terms, but whoever used it before cannot use it again.\n";
}

int CouponAdminTool::run(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                         std::ostream& err, long long now) {
    try {
        const auto command = words.empty() ? std::string() : words[0];
        if (command == "list") return list(storage, words, out, now);
        if (command == "add") return add(storage, words, out, err, now);
        if (command == "remove") return remove(storage, words, out, err);
        throw CouponUsage(command.empty() ? "coupons needs a command: list, add or remove"
                                          : "unknown command coupons " + command);
    } catch (const CouponUsage& error) {
        err << "rummy-api-admin: " << error.what() << "\n(rummy-api-admin --help lists the commands)\n";
        return 2;
    }
}

int CouponAdminTool::list(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                          long long now) {
    if (words.size() > 2 || (words.size() == 2 && words[1] != "--all"))
        throw CouponUsage("coupons list takes only --all");
    // After the check above a second word can only be --all, so the word count alone says whether
    // removed coupons are included.
    const auto coupons = api::CouponStore(storage).list(words.size() == 2);
    if (coupons.empty()) out << "no coupons\n";
    for (const auto& [coupon, uses] : coupons) {
        std::string code = coupon.code;
        // Short codes are padded to 12 characters. A longer one is not cut but gets one space, so
        // a code of 12 becomes 13 wide.
        code.resize(code.size() < 12 ? 12 : code.size() + 1, ' ');
        out << code << "  " << api::CouponStore::describe(coupon) << "; used " << uses
            << (uses == 1 ? " time" : " times");
        if (!coupon.active) out << "  (removed)";
        // expiresAt is the first second at which the coupon no longer counts, hence >=, and 0
        // means no expiry. A removed coupon is marked as removed only, even if its time is over
        // too.
        if (coupon.active && coupon.expiresAt != 0 && now >= coupon.expiresAt) out << "  (expired)";
        out << "\n";
    }
    return 0;
}

int CouponAdminTool::add(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                         std::ostream& err, long long now) {
    if (words.size() < 2) throw CouponUsage("coupons add needs a CODE");
    api::Coupon coupon;
    coupon.code = api::CouponStore::normalize(words[1]);
    if (coupon.code.empty()) throw CouponUsage("a code is 1 to 32 letters, digits, - and _, not \"" + words[1] + "\"");
    auto given = options(words, 2);
    const bool percent = given.count("--percent") != 0;
    // The two sides are equal when both options are given or neither is, and both cases are
    // refused. Together with the next three checks this ensures that given[...] finds its key
    // below; operator[] would insert an empty text for a missing one.
    if (percent == (given.count("--bonus") != 0)) throw CouponUsage("coupons add takes either --percent or --bonus");
    if (!given.count("--min")) throw CouponUsage("coupons add needs --min");
    if (percent && !given.count("--max")) throw CouponUsage("a --percent coupon needs --max, the largest bonus");
    if (!percent && given.count("--max")) throw CouponUsage("--max goes with --percent only");
    if (percent) {
        const auto& text = given["--percent"];
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars() stops at the first character that does not belong to the number, so the end
        // is compared as well: "50x" and "12.5" would otherwise pass as 50 and 12.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100)
            throw CouponUsage("--percent takes a whole number from 1 to 100");
        coupon.bonusPercent = value;
        coupon.maxBonusPaise = rupees("--max", given["--max"]);
        if (coupon.maxBonusPaise <= 0 || coupon.maxBonusPaise > kLimitPaise)
            throw CouponUsage("--max must be above 0 and at most 100000 rupees");
    } else {
        coupon.bonusPaise = rupees("--bonus", given["--bonus"]);
        if (coupon.bonusPaise <= 0 || coupon.bonusPaise > kLimitPaise)
            throw CouponUsage("--bonus must be above 0 and at most 100000 rupees");
    }
    coupon.minDepositPaise = rupees("--min", given["--min"]);
    if (coupon.minDepositPaise > kLimitPaise) throw CouponUsage("--min can be at most 100000 rupees");
    if (given.count("--expires")) {
        const auto expiry = api::CouponStore::expiryAfterDay(given["--expires"]);
        if (!expiry) throw CouponUsage("--expires takes a day as YYYY-MM-DD, e.g. 2025-12-31");
        // The same boundary as in list(): a coupon that would be listed as expired from the start
        // is refused.
        if (*expiry <= now) throw CouponUsage("--expires names a day that is already over");
        coupon.expiresAt = *expiry;
    }
    coupon.createdAt = now;
    // The terms have been checked by now, so a refused command never reaches the store. A code
    // that exists gives status 1 and not a CouponUsage, since the command itself was well formed.
    if (!api::CouponStore(storage).add(coupon)) {
        err << "rummy-api-admin: the coupon " << coupon.code << " exists; remove it first to change its terms\n";
        return 1;
    }
    out << "added coupon " << coupon.code << ": " << api::CouponStore::describe(coupon) << "\n";
    return 0;
}

int CouponAdminTool::remove(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                            std::ostream& err) {
    if (words.size() != 2) throw CouponUsage("coupons remove takes one CODE");
    const auto code = api::CouponStore::normalize(words[1]);
    // A word that is no valid code normalizes to an empty text and is refused without asking the
    // store. The message repeats the word as typed, since code may be empty there.
    if (code.empty() || !api::CouponStore(storage).remove(code)) {
        err << "rummy-api-admin: there is no active coupon " << words[1] << "\n";
        return 1;
    }
    out << "removed coupon " << code << "\n";
    return 0;
}
