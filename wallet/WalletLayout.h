#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The lobby screen "RummyLobby" with the wallet's panels on it: the lobby's own layout, then the cashier's,
// the KYC panels' and the referral panels', each wired into the lobby's menus where they open.
class WalletLayout {
public:
    static void build(engine::Node& root);
    static void registerScreen(engine::Engine& engine);
};
