#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "account/AccountScreens.h"
#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "tests/support/Harness.h"
#include "tests/support/TemporaryFolder.h"

// Marks the stand-in lobby, so a test sees that "RummyLobby" was opened.
class LobbyStandIn : public engine::Component {};

// A headless run with the account screens registered, a stand-in rummy lobby, web settings pointing
// at a test address and a session token store in a fresh temporary folder, in place of the harness's.
class AccountRun {
public:
    static constexpr const char* kApiUrl = "https://api.rummy.test/api/index.php";

    explicit AccountRun(bool withLobby = true) {
        WebSettings settings;
        settings.ApiURL = kApiUrl;
        settings.VerificationURL = "https://verify.rummy.test/";
        settings.HelpSiteURL = "https://help.rummy.test/";
        h.engine().service<WebSettings>() = settings;
        store_ = std::make_unique<SessionTokenStore>(folder_);
        h.engine().provide(*store_);
        registerAccountScreens(h.engine());
        if (withLobby)
            h.registerScreen("RummyLobby",
                             [](engine::Node& root) { root.addChild("Lobby").addComponent<LobbyStandIn>(); });
    }
    ~AccountRun() { h.engine().withdraw(*store_); }
    AccountRun(const AccountRun&) = delete;
    AccountRun& operator=(const AccountRun&) = delete;

    // Closes the message popup as the player would, so the next tap reaches the screen under it.
    void dismissPopup() {
        if (h.popup().shown) h.tap("PopUp/Panel/Box/CloseBtn");
    }

    bool inLobby() { return h.engine().activeScreen() == "RummyLobby" && h.tryNode("RummyLobby/Lobby"); }
    SessionTokenStore& store() { return *store_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Answers the latest request with this tag; fails the test when there is none.
    void answer(const std::string& tag, const nlohmann::json& body, long status = 200) {
        auto* call = h.http().lastWithTag(tag);
        if (!call) throw std::logic_error("no request with TAG " + tag);
        h.http().respond(*call, status, body.dump());
        h.frame();
    }

    Harness h;

private:
    TemporaryFolder temporary_{"rummy-account-test"};
    // A folder the store has yet to make, as on a first start.
    std::filesystem::path folder_ = temporary_.path() / "data";
    std::unique_ptr<SessionTokenStore> store_;
};

// A USER_INFO record as the server sends it for an active, fully verified player.
inline nlohmann::json fullUserRecord() {
    return {{"id", "42"},
            {"name", "Asha Rao"},
            {"email", "asha@example.in"},
            {"mobile", "9876543210"},
            {"state", "Kerala"},
            {"image", ""},
            {"status", "1"},
            {"coin", "150.50"},
            {"deposite", "100.25"},
            {"bonus", "30"},
            {"r_code", "REF42"},
            {"parent_id", "0"},
            {"first_payment", "1"},
            {"access_token", "page-token"},
            {"session_token", "v1.42.99.renewed"},
            {"app_version", "2.0"},
            {"app_url", "https://dl.rummy.test/app.apk"},
            {"update_pop", "1"},
            {"icard_verify", "1"},
            {"bank_verify", "1"},
            {"pan_number", "ABCDE1234F"},
            {"kyc_name", "ASHA RAO"},
            {"aadhar_verification", "1"},
            {"aadhar_number", "123412341234"},
            {"prime", "0"},
            {"Bank", "docs/bank.png"},
            {"Identitycard", "docs/id.png"},
            {"mobile_v", "1"},
            {"email_v", "0"},
            {"account_name", "Asha Rao"},
            {"account_number", "000111222333"},
            {"ifsc", "SBIN0000001"},
            {"api_key", "room-key"},
            {"port", "9933"},
            {"ipAddress", "10.0.0.5"}};
}

inline nlohmann::json envelope(const std::string& status, const nlohmann::json& data = nlohmann::json::array(),
                               const std::string& message = "") {
    return {{"status", status}, {"message", message}, {"data", data}};
}
