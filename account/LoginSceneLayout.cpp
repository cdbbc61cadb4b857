/*
 * Builds the login screen and the location gate that the sign-up screen shares. build puts a
 * LoginScript on the canvas, stores in its fields the inputs, spinner and panels it works with,
 * and points the buttons at its methods. addLocation is separate and needs only a canvas, so any
 * screen can carry the gate. registerScreen gives build to the engine, which calls it to fill a
 * screen's root.
 */
#include "account/LoginSceneLayout.h"

#include "account/AccountSharedObjects.h"
#include "account/ForgetPassword.h"
#include "account/LocationScript.h"
#include "account/LoginScript.h"
#include "account/RecoveryLayout.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;

// The holder has no size of its own; it carries the LocationScript and groups the popup and the
// two position labels under one node.
void LoginSceneLayout::addLocation(Node& canvas) {
    Node& holder = canvas.addChild("Location");
    holder.size = {0, 0};
    auto& location = holder.addComponent<LocationScript>();
    Node& popup = Modal::card(holder, "PopUpContainer", {340, 220}, {600, 280});
    popup.touchable = true;
    Modal::message(popup, "Message", "Playing is not allowed at your location.", {20, 40}, {560, 120},
                   TypeScale::body + 2);
    // OK only hides the popup. It neither passes the gate nor starts another check.
    Widgets::button(
        popup, "CloseBtn", "OK", {220, 190}, {160, 56}, [&popup] { popup.setActive(false); }, Palette::primary);
    location.PopUpContainer = &popup;
    // The position labels start empty, one unit in size and in text size 1, so they take no
    // visible room while the script can still reach them.
    location.lat = &Widgets::label(holder, "Lat", "", {0, 0}, {1, 1}, 1);
    location.lng = &Widgets::label(holder, "Lng", "", {0, 0}, {1, 1}, 1);
}

void LoginSceneLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);

    Node& canvas = Widgets::backdrop(root, "Canvas");
    // The handlers below hold this reference, so the script must stay on the canvas for as long as
    // its buttons can be tapped.
    auto& login = canvas.addComponent<Pellora::LoginScript>();

    Widgets::label(canvas, "Title", "Login", {340, 40}, {600, 70}, TypeScale::title).text()->bold = true;
    // The panel covers x 370 to 910 and y 128 to 548: from just above the first input at 150 to
    // just below the sign-up button, which ends at 526. The spinner at 550 falls right under it.
    Widgets::panel(canvas, "Form", {370, 128}, {540, 420},
                   engine::Color{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.55f}, Pictures::inset);
    login.nickname =
        &Widgets::input(canvas, "Nickname", "Email or mobile number", {400, 150}, InputField::Content::Email);
    login.password = &Widgets::input(canvas, "Password", "Password", {400, 230}, InputField::Content::Password);

    Widgets::button(
        canvas, "LoginBtn", "Login", {490, 320}, {300, 64}, [&login] { login.Login(); }, Palette::primary);
    Widgets::linkButton(canvas, "ForgetPasswordBtn", "Forgot password?", {490, 400}, {300, 50},
                        [&login] { login.ForgetPassword(); });
    Widgets::button(
        canvas, "SignUpBtn", "Create account", {490, 470}, {300, 56}, [&login] { login.SignUp(); }, Palette::accent);
    Widgets::linkButton(canvas, "BackBtn", "\u2039  Back", {30, 30}, {120, 50}, [&login] { login.backAction(); });
    Widgets::linkButton(canvas, "TermsBtn", "Terms of use", {380, 640}, {240, 44},
                        [&login] { login.ShowTermCondition(); });
    Widgets::linkButton(canvas, "PrivacyBtn", "Privacy policy", {660, 640}, {240, 44},
                        [&login] { login.ShowPrivacyPolicy(); });
    login.loading = &Widgets::spinner(canvas, "Loading", {608, 550});

    login.ForgetPasswordPanel = &RecoveryLayout::build(canvas).node();

    // Modal::build returns the inner box, and its parent is the dim layer. The message and button
    // go into the box, while PopUpContainer gets the layer, so that hiding it removes the dimming
    // together with the box.
    Node& box = Modal::build(canvas, "ErrorPanel", {340, 220}, {600, 260});
    Node& error = *box.parent();
    login.PopUpMessage = &Modal::message(box, "Message", "", {20, 30}, {560, 130}, TypeScale::body + 2);
    Widgets::button(
        box, "CloseBtn", "OK", {220, 180}, {160, 56}, [&login] { login.CloseErrorPanel(); }, Palette::primary);
    // Storing the box here instead would leave the dim layer behind when the script hides its
    // container.
    login.PopUpContainer = &error;

    addLocation(canvas);
}

// Only the function's address is passed, so the screen's nodes do not exist until the engine calls
// build.
void LoginSceneLayout::registerScreen(engine::Engine& engine) {
    engine.registerScreen(kScreen, &LoginSceneLayout::build);
}
