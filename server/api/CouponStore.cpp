#include "server/api/CouponStore.h"

#include <charconv>
#include <chrono>

#include "server/api/RupeeFormat.h"
#include "server/api/SqlSession.h"
#include "server/api/Storage.h"

namespace api {
namespace {

// India Standard Time, in which a coupon's last day is given.
constexpr std::int64_t kIndiaOffsetSeconds = 5 * 3600 + 30 * 60;

const std::string kCouponColumns =
    "code, bonus_percent, bonus_paise, max_bonus_paise, min_deposit_paise, active, expires_at, created_at";

Coupon readCoupon(const SqlQuery& query) {
    Coupon coupon;
    coupon.code = query.text(0);
    coupon.bonusPercent = static_cast<int>(query.integer(1));
    coupon.bonusPaise = query.integer(2);
    coupon.maxBonusPaise = query.integer(3);
    coupon.minDepositPaise = query.integer(4);
    coupon.active = query.integer(5) != 0;
    coupon.expiresAt = query.integer(6);
    coupon.createdAt = query.integer(7);
    return coupon;
}

}  // namespace

std::string CouponStore::normalize(std::string_view typed) {
    if (typed.empty() || typed.size() > kMaxCodeLength) return {};
    std::string code;
    for (char c : typed) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) return {};
        code.push_back(c);
    }
    return code;
}

std::vector<CouponStore::Listed> CouponStore::list(bool removedToo) {
    std::vector<Listed> coupons;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        coupons.clear();
        auto query = session.query("SELECT " + kCouponColumns +
                                   ", (SELECT COUNT(*) FROM coupon_uses u WHERE u.code = coupons.code)"
                                   " FROM coupons WHERE active = 1 OR $1 = 1 ORDER BY code");
        query.bind(1, removedToo ? 1 : 0);
        while (query.step()) coupons.push_back({readCoupon(query), query.integer(8)});
    });
    return coupons;
}

bool CouponStore::add(const Coupon& coupon) {
    bool added = false;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        auto insert =
            session.query("INSERT INTO coupons (" + kCouponColumns +
                          ") VALUES ($1, $2, $3, $4, $5, 1, $6, $7) ON CONFLICT (code) DO UPDATE SET"
                          " bonus_percent = excluded.bonus_percent, bonus_paise = excluded.bonus_paise,"
                          " max_bonus_paise = excluded.max_bonus_paise, min_deposit_paise = excluded.min_deposit_paise,"
                          " active = 1, expires_at = excluded.expires_at, created_at = excluded.created_at"
                          " WHERE coupons.active = 0 RETURNING code");
        insert.bind(1, coupon.code).bind(2, std::int64_t{coupon.bonusPercent}).bind(3, coupon.bonusPaise);
        insert.bind(4, coupon.maxBonusPaise).bind(5, coupon.minDepositPaise).bind(6, coupon.expiresAt);
        insert.bind(7, coupon.createdAt);
        added = insert.step();
        insert.run();
    });
    return added;
}

bool CouponStore::remove(const std::string& code) {
    bool removed = false;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        session.query("UPDATE coupons SET active = 0 WHERE code = $1 AND active = 1").bind(1, code).run();
        removed = session.changes() == 1;
    });
    return removed;
}

CouponStore::Verdict CouponStore::check(std::string_view typed, std::int64_t userId, std::int64_t depositPaise,
                                        std::int64_t now) {
    Verdict verdict;
    storage_.transaction(Storage::TransactionKind::Read,
                         [&](SqlSession& session) { verdict = check(session, typed, userId, depositPaise, now); });
    return verdict;
}

CouponStore::Verdict CouponStore::check(SqlSession& session, std::string_view typed, std::int64_t userId,
                                        std::int64_t depositPaise, std::int64_t now) {
    Verdict verdict;
    const auto code = normalize(typed);
    if (code.empty()) return verdict;
    {
        auto query = session.query("SELECT " + kCouponColumns + " FROM coupons WHERE code = $1 AND active = 1");
        if (!query.bind(1, code).step()) return verdict;
        verdict.coupon = readCoupon(query);
    }
    if (verdict.coupon.expiresAt != 0 && now >= verdict.coupon.expiresAt) {
        verdict.outcome = Outcome::Expired;
        return verdict;
    }
    auto used = session.query("SELECT 1 FROM coupon_uses WHERE code = $1 AND user_id = $2");
    if (used.bind(1, code).bind(2, userId).step()) {
        verdict.outcome = Outcome::Used;
        return verdict;
    }
    if (depositPaise > 0 && depositPaise < verdict.coupon.minDepositPaise) {
        verdict.outcome = Outcome::BelowMinimum;
        return verdict;
    }
    verdict.outcome = Outcome::Valid;
    verdict.bonusPaise = depositPaise > 0 ? bonusFor(verdict.coupon, depositPaise) : 0;
    return verdict;
}

CouponStore::Verdict CouponStore::redeem(SqlSession& session, std::string_view code, std::int64_t userId,
                                         std::int64_t paymentId, std::int64_t depositPaise, std::int64_t now) {
    auto verdict = check(session, code, userId, depositPaise, now);
    if (verdict.outcome != Outcome::Valid) return verdict;
    auto use = session.query(
        "INSERT INTO coupon_uses (code, user_id, payment_id, created_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (code, user_id) DO NOTHING RETURNING payment_id");
    use.bind(1, verdict.coupon.code).bind(2, userId).bind(3, paymentId).bind(4, now);
    if (!use.step()) {
        verdict.outcome = Outcome::Used;
        verdict.bonusPaise = 0;
    }
    use.run();
    return verdict;
}

std::int64_t CouponStore::bonusFor(const Coupon& coupon, std::int64_t depositPaise) {
    if (coupon.bonusPercent <= 0) return coupon.bonusPaise;
    const std::int64_t share = depositPaise * coupon.bonusPercent / 100;
    return share < coupon.maxBonusPaise ? share : coupon.maxBonusPaise;
}

std::string CouponStore::describe(const Coupon& coupon) {
    std::string text = coupon.bonusPercent > 0 ? std::to_string(coupon.bonusPercent) + "% bonus up to " +
                                                     RupeeFormat::text(coupon.maxBonusPaise)
                                               : RupeeFormat::text(coupon.bonusPaise) + " bonus";
    text += coupon.minDepositPaise > 0 ? " on a deposit of " + RupeeFormat::text(coupon.minDepositPaise) + " or more"
                                       : " on any deposit";
    if (coupon.expiresAt != 0) text += ", until " + lastDay(coupon.expiresAt);
    return text;
}

std::string CouponStore::refusal(const Verdict& verdict) {
    switch (verdict.outcome) {
        case Outcome::Valid:
            return {};
        case Outcome::Unknown:
            return "This coupon code is not valid.";
        case Outcome::Expired:
            return "This coupon has expired.";
        case Outcome::Used:
            return "You have already used this coupon.";
        case Outcome::BelowMinimum:
            return "This coupon needs a deposit of at least " + RupeeFormat::text(verdict.coupon.minDepositPaise) + ".";
    }
    return {};
}

std::string CouponStore::lastDay(std::int64_t expiresAt) {
    using namespace std::chrono;
    const sys_seconds lastSecond{seconds(expiresAt - 1 + kIndiaOffsetSeconds)};
    const year_month_day day{floor<days>(lastSecond)};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::to_string(static_cast<unsigned>(day.day())) + " " + kMonths[static_cast<unsigned>(day.month()) - 1] +
           " " + std::to_string(static_cast<int>(day.year()));
}

std::optional<std::int64_t> CouponStore::expiryAfterDay(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    int parts[3] = {};
    const std::string_view fields[3] = {date.substr(0, 4), date.substr(5, 2), date.substr(8, 2)};
    for (int i = 0; i < 3; ++i) {
        const auto [end, error] = std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), parts[i]);
        if (error != std::errc() || end != fields[i].data() + fields[i].size() ||
            fields[i].find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day day{year(parts[0]), month(static_cast<unsigned>(parts[1])),
                             std::chrono::day(static_cast<unsigned>(parts[2]))};
    if (!day.ok()) return std::nullopt;
    const auto nextMidnight = sys_days(day) + days(1);
    return duration_cast<seconds>(nextMidnight.time_since_epoch()).count() - kIndiaOffsetSeconds;
}

}  // namespace api
