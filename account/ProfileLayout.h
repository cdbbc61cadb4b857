#pragma once

namespace engine {
class Node;
}

class ProfilePanel;

// The profile "ProfilePanel", a hidden modal under the given canvas: the player's name, e-mail, mobile
// and password with their change and verify buttons, the coin panel with the balance and a purchase,
// and the forms it opens (change name, change password, the two verifications, the wallet totals, the
// personal details), each a modal over it. Paths: "<canvas>/ProfilePanel/Box/NameRow/ChangeBtn",
// "<canvas>/ProfilePanel/MobileVerification/Box/Register", ...
class ProfileLayout {
public:
    static ProfilePanel& build(engine::Node& canvas);
};
