#pragma once

namespace engine {
class Node;
}

// The wallet's part of the lobby screen: the referral panel and the referred-friends list, built onto the lobby's canvas before it wakes.
class ReferralLayout {
public:
    static void build(engine::Node& canvas);
};
