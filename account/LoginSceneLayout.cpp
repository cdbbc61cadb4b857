#include "account/LoginSceneLayout.h"

#include "account/AccountSharedObjects.h"
#include "account/AccountWidgets.h"
#include "account/LocationScript.h"
#include "account/LoginScript.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;

void LoginSceneLayout::addLocation(Node& canvas) {
    Node& holder = canvas.addChild("Location");
    holder.size = {0, 0};
    auto& location = holder.addComponent<LocationScript>();
    Node& popup = AccountWidgets::panel(holder, "PopUpContainer", {340, 220}, {600, 280}, 0xfdf6e3);
    popup.touchable = true;
    AccountWidgets::label(popup, "Message", "Playing is not allowed at your location.", {20, 40}, {560, 120}, 26);
    AccountWidgets::button(popup, "CloseBtn", "OK", {220, 190}, {160, 56}, [&popup] { popup.setActive(false); });
    location.PopUpContainer = &popup;
    location.lat = &AccountWidgets::label(holder, "Lat", "", {0, 0}, {1, 1}, 1);
    location.lng = &AccountWidgets::label(holder, "Lng", "", {0, 0}, {1, 1}, 1);
}

void LoginSceneLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);

    Node& canvas = AccountWidgets::panel(root, "Canvas", {0, 0}, {1280, 720}, 0x0b3d2e);
    auto& login = canvas.addComponent<Pellora::LoginScript>();

    AccountWidgets::label(canvas, "Title", "Login", {340, 40}, {600, 70}, 44);
    login.nickname = &AccountWidgets::input(canvas, "Nickname", "Email or mobile number", {400, 150},
                                            InputField::Content::Email);
    login.password = &AccountWidgets::input(canvas, "Password", "Password", {400, 230}, InputField::Content::Password);

    AccountWidgets::button(canvas, "LoginBtn", "Login", {490, 320}, {300, 64}, [&login] { login.Login(); });
    AccountWidgets::button(canvas, "ForgetPasswordBtn", "Forgot password?", {490, 400}, {300, 50},
                           [&login] { login.ForgetPassword(); });
    AccountWidgets::button(canvas, "SignUpBtn", "Create account", {490, 470}, {300, 56}, [&login] { login.SignUp(); });
    AccountWidgets::button(canvas, "BackBtn", "Back", {30, 30}, {120, 50}, [&login] { login.backAction(); });
    AccountWidgets::button(canvas, "TermsBtn", "Terms of use", {380, 640}, {240, 44},
                           [&login] { login.ShowTermCondition(); });
    AccountWidgets::button(canvas, "PrivacyBtn", "Privacy policy", {660, 640}, {240, 44},
                           [&login] { login.ShowPrivacyPolicy(); });
    login.loading = &AccountWidgets::spinner(canvas, "Loading", {608, 550});

    Node& recovery = AccountWidgets::panel(canvas, "ForgetPasswordPanel", {240, 100}, {800, 520}, 0xfdf6e3);
    recovery.touchable = true;
    AccountWidgets::label(recovery, "Title", "Forgot password", {100, 20}, {600, 60}, 34);
    AccountWidgets::button(recovery, "CloseBtn", "Close", {320, 440}, {160, 56},
                           [&login] { login.ClosePasswordPanel(); });
    login.ForgetPasswordPanel = &recovery;

    Node& error = canvas.addChild("ErrorPanel");
    error.size = {1280, 720};
    error.touchable = true;
    Node& box = AccountWidgets::panel(error, "Box", {340, 220}, {600, 260}, 0xfdf6e3);
    login.PopUpMessage = &AccountWidgets::label(box, "Message", "", {20, 30}, {560, 130}, 26);
    AccountWidgets::button(box, "CloseBtn", "OK", {220, 180}, {160, 56}, [&login] { login.CloseErrorPanel(); });
    login.PopUpContainer = &error;
    error.setActive(false);

    addLocation(canvas);
}

void LoginSceneLayout::registerScreen(engine::Engine& engine) {
    engine.registerScreen(kScreen, &LoginSceneLayout::build);
}
