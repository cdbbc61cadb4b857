/*
 * Builds the lobby and adds the cashier, KYC and referral panels to the canvas its layout hands
 * back; registerScreen() registers that build as "RummyLobby".
 */
#include "wallet/WalletLayout.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "lobby/RummyLobbyLayout.h"
#include "wallet/CashierLayout.h"
#include "wallet/KycLayout.h"
#include "wallet/ReferralLayout.h"

void WalletLayout::build(engine::Node& root) {
    RummyLobbyLayout::buildWith(root, [](engine::Node& canvas) {
        CashierLayout::build(canvas);
        KycLayout::build(canvas);
        ReferralLayout::build(canvas);
    });
}

void WalletLayout::registerScreen(engine::Engine& engine) { engine.registerScreen("RummyLobby", build); }
