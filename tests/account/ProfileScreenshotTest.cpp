/*
 * Draws the lobby's profile panel with its forms, the OTP dialog and the password recovery to PNG
 * files through the SDL front end. Each picture gets its own harness and a signed-in player, lets
 * a callback tap and type its way to one state, then draws one step and saves it. Server answers
 * are supplied by the callbacks, so a form that waits for one only moves on after answer(). The
 * checks are coarse: the file has to exist and hold enough colours.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "account/AccountScreens.h"
#include "account/OTPDialogController.h"
#include "account/UserController.h"
#include "app/SdlFrontEnd.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/PictureColours.h"

namespace {

using json = nlohmann::json;

const std::string kProfile = "RummyLobby/Canvas/ProfilePanel/";

// Draws one state of the account's panels with the real front end into
// build/screenshots/<name>-1280x720.png.
void picture(const std::string& name, const std::function<void(Harness&)>& arrange) {
    // The checks sit in this shared function, so the trace tells which picture failed.
    SCOPED_TRACE(name);
    Harness h;
    engine::Node& records = h.engine().createRoot("Records");
    records.addChild("GameManager").addComponent<GameManager>();
    auto& user = records.addChild("UserController").addComponent<UserController>();
    // The record has to outlive the screen changes that arrange makes with h.open, or the panels
    // would find no signed-in player.
    h.engine().dontDestroyOnLoad(records);
    user.ConnectionId = "42";
    user.Name = "Asha Rao";
    user.RealName = "Asha Rao";
    user.Email = "asha@example.in";
    user.Mobile = "9876543210";
    user.State = "Kerala";
    user.Coin = 1520.5f;
    user.Deposite = 1000;
    user.Free_coin = 250;
    user.ACCESS_TOKEN = "page-token";
    user.MobileVerified = true;
    // Registration comes before arrange, which opens the screens by name.
    registerAccountScreens(h.engine());
    h.registerScreen("RummyLobby", RummyLobbyLayout::build);

    SdlFrontEnd front{h.engine(), nullptr};
    FrontEndOptions options;
    options.width = 1280;
    options.height = 720;
    options.software = true;
    options.hidden = true;
    front.open(options);
    arrange(h);
    // The step gets 0 so that the picture keeps the moment arrange reached, such as 7.5 seconds
    // after the OTP answer.
    front.pumpEvents();
    front.step(0);
    const std::filesystem::path out = std::filesystem::path(RUMMY_SCREENSHOT_DIR) / (name + "-1280x720.png");
    std::filesystem::create_directories(out.parent_path());
    front.savePng(out);
    // A failed ASSERT leaves only picture(), so the remaining pictures are still drawn.
    ASSERT_TRUE(std::filesystem::exists(out));
    // A blank frame has one colour and fails here.
    EXPECT_GE(pictureColours(out), 64u);
}

// Goes through the menu and its drawer as a player would, so a broken path to the panel fails here
// too.
void openProfile(Harness& h) {
    h.open("RummyLobby");
    h.tap("RummyLobby/Canvas/TopPanel/menuButton");
    h.tap("RummyLobby/Canvas/SideMenu/Drawer/Profile");
    h.advance(0.2);
}

// A request with this tag must already have been sent, because the result of the lookup is
// dereferenced. The frame lets the screen act on the answer.
void answer(Harness& h, const std::string& tag, const json& body) {
    h.http().respond(*h.http().lastWithTag(tag), 200, body.dump());
    h.frame();
}

}  // namespace

TEST(ProfileScreenshot, TheProfileItsFormsAndThePasswordRecoveryDraw) {
    // Set before the first front end opens, since SDL reads the driver when video starts. The last
    // argument of 0 keeps an XDG_RUNTIME_DIR that is already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    picture("Profile", [](Harness& h) { openProfile(h); });
    picture("ProfileAddCash", [](Harness& h) {
        openProfile(h);
        h.tap(kProfile + "Box/Side/AddCashBtn");
        h.type(kProfile + "Box/Side/PopUp/coin", "500");
    });
    picture("ChangePassword", [](Harness& h) {
        openProfile(h);
        h.tap(kProfile + "Box/PasswordRow/ChangeBtn");
        h.type(kProfile + "ChangePasswordPanel/Box/OldPassword", "old-secret");
        h.type(kProfile + "ChangePasswordPanel/Box/Password", "new-secret");
    });
    picture("ChangeName", [](Harness& h) {
        openProfile(h);
        h.tap(kProfile + "Box/NameRow/ChangeBtn");
    });
    picture("VerificationSent", [](Harness& h) {
        openProfile(h);
        h.tap(kProfile + "Box/EmailRow/EmailVerifiedBtn");
        // This tap sends the OTP request answered next.
        h.tap(kProfile + "EmailVerification/Box/Register");
        answer(h, "OTP", {{"status", "OK"}, {"message", ""}, {"data", json::array({17})}});
        h.advance(7.5);
        h.type(kProfile + "EmailVerification/Box/Otp", "4821");
    });
    picture("Wallet", [](Harness& h) {
        openProfile(h);
        h.tap(kProfile + "Box/Side/WalletBtn");
    });
    picture("PersonalDetails", [](Harness& h) {
        openProfile(h);
        h.tap(kProfile + "Box/Side/PersonalBtn");
        h.tap(kProfile + "PersonalProfile/Box/EditBtn");
        h.tap(kProfile + "PersonalProfile/Box/Inputgender/Female");
    });
    picture("OTPDialog", [](Harness& h) {
        h.open("CreateAccount");
        auto* dialog = h.node("CreateAccount/Canvas/OTPDialog").getComponent<OTPDialogController>();
        // No registration was filled in, so the number is written by hand. It has to be there
        // before setActive, as showing the dialog is what sends the OTP request.
        dialog->Mobile->text()->text = "9876543210";
        h.node("CreateAccount/Canvas/OTPDialog").setActive(true);
        h.frame();
        answer(h, "OTP", {{"status", "OK"}, {"message", ""}, {"data", json::array({5})}});
        h.advance(12.5);
        h.type("CreateAccount/Canvas/OTPDialog/Box/otpbox", "48213");
    });
    picture("ForgotPassword", [](Harness& h) {
        h.open("LoginScene");
        h.tap("LoginScene/Canvas/ForgetPasswordBtn");
        h.type("LoginScene/Canvas/ForgetPasswordPanel/Box/Email", "asha@example.in");
    });
    picture("ResetPassword", [](Harness& h) {
        h.open("LoginScene");
        h.tap("LoginScene/Canvas/ForgetPasswordBtn");
        h.type("LoginScene/Canvas/ForgetPasswordPanel/Box/Email", "asha@example.in");
        h.type("LoginScene/Canvas/ForgetPasswordPanel/Box/Mobile", "9876543210");
        h.tap("LoginScene/Canvas/ForgetPasswordPanel/Box/SendBtn");
        answer(h, "FORGET_PASSWORD",
               {{"status", "OK"},
                {"message", ""},
                {"data", json::array({{{"access_token", "reset-1"}, {"record", "9"}}})}});
        h.type("LoginScene/Canvas/ResetPasswordPanel/Box/Otp", "482130");
    });
}
