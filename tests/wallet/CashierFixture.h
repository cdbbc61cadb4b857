#pragma once
#include <gtest/gtest.h>

#include <string>

#include "account/UserController.h"
#include "account/WebSettings.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "tests/support/Harness.h"
#include "wallet/WalletLayout.h"

// The lobby screen with the wallet's panels, and the run's records a signed-in player brings: the
// session and the user record, kept across screens as the app keeps them. Web pages live at fixed
// example addresses so a test reads whole URLs.
class CashierFixture : public ::testing::Test {
protected:
    static constexpr const char* kCanvas = "RummyLobby/Canvas/";
    static constexpr const char* kPayment = "https://pay.example/app_payment.php";
    static constexpr const char* kAccount = "https://site.example/ViewController.php";
    static constexpr const char* kSite = "https://site.example/site/";
    // "tok en/1" URL-encoded.
    static constexpr const char* kToken = "tok%20en%2F1";

    void SetUp() override {
        engine::Node& records = h.engine().createRoot("Records");
        session = &records.addChild("GameManager").addComponent<GameManager>();
        user = &records.addChild("UserController").addComponent<UserController>();
        h.engine().dontDestroyOnLoad(records);

        signedIn();
        session->Withdrawal = true;

        auto& web = h.engine().service<WebSettings>();
        web.PaymentURL = kPayment;
        web.AccountPageURL = kAccount;
        web.SiteURL = kSite;
        h.registerScreen("RummyLobby", WalletLayout::build);
        h.registerScreen("LoginScene", [](engine::Node&) {});
        h.registerScreen("GameScene", [](engine::Node&) {});
    }

    // A signed-in player with a first deposit, winnings and a verified bank account.
    void signedIn() {
        user->ConnectionId = "42";
        user->Name = "Asha K";
        user->Email = "asha@example.com";
        user->ACCESS_TOKEN = "tok en/1";
        user->Coin = 1500;
        user->Deposite = 500;
        user->Free_coin = 250;
        user->FirstPayment = 1;
        user->BankVerification = 1;
        user->AccountName = "Asha Kumari";
        user->AccountNumber = "001122334455";
        user->IFSCCode = "SBIN0001234";
    }

    static std::string at(const std::string& path) { return std::string(kCanvas) + path; }

    void openLobby() { h.open("RummyLobby"); }
    // Shows a wallet panel as its buttons do.
    void show(const std::string& panel) {
        h.node(at(panel)).setActive(true);
        h.frame();
    }
    std::vector<std::string>& urls() { return h.platform().openedUrls; }
    std::size_t callsWithTag(const std::string& tag) {
        std::size_t n = 0;
        for (const auto& call : h.http().calls()) n += call.field("TAG") == tag ? 1 : 0;
        return n;
    }

    Harness h;
    GameManager* session = nullptr;
    UserController* user = nullptr;
};
