#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/ApiConnectionLimits.h"

namespace {

using api::ApiConnectionLimits;

// Connections are counted per address; an IPv6 subscriber usually has a whole /64, so one of its addresses
// counts as all of them, and an IPv4 client reaching a dual-stack socket counts as its IPv4 address.
TEST(ApiConnectionLimitsTest, CountsOneSubscriberUnderOneKey) {
    struct Case {
        std::string address;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ApiConnectionLimits::addressKey(c.address), c.key) << c.address;
}

TEST(ApiConnectionLimitsTest, RefusesPastEachLimitAndTakesBackWhatIsGiven) {
    ApiConnectionLimits limits(3, 2, 1000);
    EXPECT_TRUE(limits.admit("a"));
    EXPECT_TRUE(limits.admit("a"));
    EXPECT_FALSE(limits.admit("a")) << "past the share of one address";
    EXPECT_TRUE(limits.admit("b"));
    EXPECT_FALSE(limits.admit("c")) << "past the total";
    limits.leave("a");
    EXPECT_TRUE(limits.admit("c"));
    EXPECT_EQ(limits.openConnections(), 3u);

    EXPECT_TRUE(limits.reserveBody(600));
    EXPECT_FALSE(limits.reserveBody(401)) << "past the bytes in flight";
    EXPECT_TRUE(limits.reserveBody(400));
    limits.releaseBody(600);
    EXPECT_TRUE(limits.reserveBody(600));
}

}  // namespace
