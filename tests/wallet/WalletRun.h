#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "account/UserController.h"
#include "account/WebSettings.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "lobby/LobbySettings.h"
#include "tests/support/Harness.h"
#include "wallet/WalletLayout.h"

// The lobby with the wallet's panels, headless, with the run's records for a signed-in player (Asha,
// id 42) and test addresses for every web service.
class WalletRun {
public:
    static constexpr const char* kApi = "https://api.rummy.test/api/index.php";
    static constexpr const char* kVerify = "https://verify.rummy.test/";
    static constexpr const char* kCanvas = "RummyLobby/Canvas/";

    WalletRun() {
        // The run's records, kept across screens as the app keeps them; the lobby's own copies remove
        // themselves. No room-server link: these panels never talk to the room server.
        engine::Node& records = h.engine().createRoot("Records");
        records.addChild("GameManager").addComponent<GameManager>();
        user = &records.addChild("UserController").addComponent<UserController>();
        h.engine().dontDestroyOnLoad(records);
        user->ConnectionId = "42";
        user->Name = "Asha";
        user->Email = "asha@example.in";
        user->REFFERAL_CODE = "AB12";
        user->ACCESS_TOKEN = "page tok/en";
        auto& web = h.engine().service<WebSettings>();
        web.ApiURL = kApi;
        web.VerificationURL = kVerify;
        web.HelpSiteURL = "https://help.rummy.test/";
        web.AccountPageURL = "https://api.rummy.test/ViewController.php";
        web.PaymentURL = "https://api.rummy.test/app_payment.php";
        h.engine().service<LobbySettings>().DownloadLink = "https://get.rummy.test/app";
        h.registerScreen("RummyLobby", WalletLayout::build);
        for (const char* other : {"LoginScene", "GameScene", "MainLobby"})
            h.registerScreen(other, [](engine::Node&) {});
    }

    void open() { h.open("RummyLobby"); }
    static std::string at(const std::string& path) { return kCanvas + path; }
    bool shown(const std::string& path) const { return h.shown(at(path)); }
    std::string text(const std::string& path) const { return h.text(at(path)); }
    void tap(const std::string& path) { h.tap(at(path)); }
    void type(const std::string& path, const std::string& value) { h.type(at(path), value); }
    // The OK of the message popup, as the player closes it.
    void dismissPopup() { h.tap("PopUp/Panel/Box/CloseBtn"); }
    void show(const std::string& panel) {
        h.node(at(panel)).setActive(true);
        h.frame();
    }

    // The latest request to this address.
    RecordingHttp::Call& lastTo(const std::string& url) {
        for (auto it = h.http().calls().rbegin(); it != h.http().calls().rend(); ++it)
            if (it->request.url == url) return const_cast<RecordingHttp::Call&>(*it);
        throw std::logic_error("no request to " + url);
    }
    RecordingHttp::Call& lastWithTag(const std::string& tag) {
        RecordingHttp::Call* call = h.http().lastWithTag(tag);
        if (!call) throw std::logic_error("no request with TAG " + tag);
        return *call;
    }
    std::size_t countTo(const std::string& url) {
        std::size_t n = 0;
        for (const auto& call : h.http().calls()) n += call.request.url == url ? 1 : 0;
        return n;
    }
    std::size_t countWithTag(const std::string& tag) {
        std::size_t n = 0;
        for (const auto& call : h.http().calls()) n += call.field("TAG") == tag ? 1 : 0;
        return n;
    }
    void answer(RecordingHttp::Call& call, const nlohmann::json& body, long status = 200) {
        h.http().respond(call, status, body.dump());
        h.frame();
    }
    void answerText(RecordingHttp::Call& call, const std::string& body, long status = 200) {
        h.http().respond(call, status, body);
        h.frame();
    }
    void fail(RecordingHttp::Call& call, const std::string& error = "Connection timed out") {
        h.http().fail(call, error);
        h.frame();
    }

    static nlohmann::json envelope(const std::string& status, const nlohmann::json& data = nlohmann::json::array(),
                                   const std::string& message = "") {
        return {{"status", status}, {"message", message}, {"data", data}};
    }

    // An active player's USER_INFO record without the lobby's update gate.
    static nlohmann::json record() {
        return {{"id", "42"},
                {"name", "Asha"},
                {"email", "asha@example.in"},
                {"mobile", "9876543210"},
                {"status", "1"},
                {"coin", "150.50"},
                {"deposite", "100.00"},
                {"bonus", "0"},
                {"r_code", "AB12"},
                {"first_payment", "1"},
                {"access_token", "page-token"},
                {"app_version", "1.0"},
                {"update_pop", "0"},
                {"icard_verify", "0"},
                {"bank_verify", "0"},
                {"aadhar_verification", "0"},
                {"prime", "0"},
                {"Bank", "0"},
                {"Identitycard", "0"},
                {"mobile_v", "1"},
                {"email_v", "1"},
                {"account_name", ""},
                {"account_number", ""},
                {"ifsc", ""},
                {"api_key", "room-key"},
                {"port", "9933"},
                {"ipAddress", "127.0.0.1"}};
    }
    // Asks for a refresh of the user record and answers it with this record.
    void refreshWith(const nlohmann::json& fields) {
        user->Refresh();
        answer(lastWithTag("USER_INFO"), envelope("OK", nlohmann::json::array({fields})));
    }

    // The first bytes of a PNG of this size: enough for the app to know it for a picture and its shape.
    static std::string pngHeader(int width, int height) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const int value : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
        bytes.append("\x08\x06\0\0\0\0\0\0\0", 9);
        return bytes;
    }

    Harness h;
    UserController* user = nullptr;
};
