/*
 * Sets the drop costs, score limits and deal count for a record's variant texts, starting from the
 * Points defaults and replacing what Pool or Deals changes.
 */
#include "tools/verify-deal/FormatRules.h"

namespace {

constexpr std::int64_t kDealsDrop = 80;  // a Deals game has no drop: the table takes a player out for 80

std::int64_t numberOr(const std::string& text, std::int64_t fallback) {
    // The limit of nine digits keeps std::stoll within range. A sign, a space or a letter gives
    // the fallback too.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
    return std::stoll(text);
}

}  // namespace

bool FormatRules::of(const std::string& variant, const std::string& variantType, FormatRules& rules,
                     std::string& error) {
    // The reset clears whatever the caller's object held, and leaves the 101 Pool with the default
    // drops of 20 and 40.
    rules = FormatRules{};
    const std::int64_t type = numberOr(variantType, 0);
    if (variant == "3") {
        rules.kind = Kind::pool;
        if (type == 101) {
            rules.outAt = 101;
            rules.rejoinUpTo = 79;
        } else if (type == 201) {
            rules.outAt = 201;
            rules.rejoinUpTo = 174;
            rules.firstDrop = 25;
            rules.middleDrop = 50;
        } else {
            error = "a Pool game up to \"" + variantType + "\" is not one this verifier knows (101 or 201)";
            return false;
        }
    } else if (variant == "2") {
        rules.kind = Kind::deals;
        // A type other than 3 or 6, unreadable text included, counts as 2 deals.
        rules.deals = type == 3 || type == 6 ? type : 2;
        rules.firstDrop = kDealsDrop;
        rules.middleDrop = kDealsDrop;
    }
    return true;
}
