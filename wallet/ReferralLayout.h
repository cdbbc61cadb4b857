#pragma once

namespace engine {
class Node;
}

// The wallet's part of the lobby screen: the referral panel and the referred-friends list, built onto the lobby's canvas before it wakes.
// The lobby's "Refer" button and the side menu's "Refer a friend" open it (their RaferalPanel).
class ReferralLayout {
public:
    static constexpr const char* kPanel = "ReferralPanel";

    static void build(engine::Node& canvas);
};
