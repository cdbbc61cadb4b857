#include "account/CreateAccountLayout.h"

#include "account/AccountSharedObjects.h"
#include "account/AccountWidgets.h"
#include "account/LoginSceneLayout.h"
#include "account/SignUpScript.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;

void CreateAccountLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);

    Node& canvas = AccountWidgets::panel(root, "Canvas", {0, 0}, {1280, 720}, 0x0b3d2e);
    auto& signUp = canvas.addComponent<SignUpScript>();

    AccountWidgets::label(canvas, "Title", "Create account", {340, 10}, {600, 60}, 40);
    signUp.playerName = &AccountWidgets::input(canvas, "PlayerName", "Name", {130, 90}, InputField::Content::Standard);
    Node& mobileHolder = canvas.addChild("MobileHolder");
    mobileHolder.position = {670, 90};
    mobileHolder.size = {480, 56};
    signUp.MobileHolder = &mobileHolder;
    signUp.mobile = &AccountWidgets::input(mobileHolder, "Mobile", "Mobile number", {0, 0}, InputField::Content::Phone);
    signUp.email = &AccountWidgets::input(canvas, "Email", "Email", {130, 170}, InputField::Content::Email);
    signUp.refralCode =
        &AccountWidgets::input(canvas, "RefralCode", "Referral code (optional)", {670, 170}, InputField::Content::Standard);
    signUp.password = &AccountWidgets::input(canvas, "Password", "Password", {130, 250}, InputField::Content::Password);
    signUp.confPasswsord =
        &AccountWidgets::input(canvas, "ConfPassword", "Confirm password", {670, 250}, InputField::Content::Password);

    Node& toggle = AccountWidgets::button(canvas, "TermsToggle", "", {130, 340}, {44, 44}, [&signUp] { signUp.Terms(); });
    toggle.image()->tint = engine::Color::rgb(0xffffff);
    signUp.TermsTick = &AccountWidgets::label(toggle, "Tick", "X", {0, 0}, {44, 44}, 30);
    AccountWidgets::label(canvas, "TermsLabel", "I accept the terms and conditions", {190, 340}, {480, 44}, 22);

    AccountWidgets::button(canvas, "CreateBtn", "Create account", {490, 420}, {300, 64},
                           [&signUp] { signUp.CreateAccountAction(); });
    AccountWidgets::button(canvas, "LoginBtn", "I have an account", {490, 500}, {300, 56},
                           [&signUp] { signUp.LoginAction(); });
    AccountWidgets::button(canvas, "BackBtn", "Back", {30, 20}, {120, 50}, [&signUp] { signUp.backAction(); });
    AccountWidgets::button(canvas, "TermsBtn", "Terms of use", {380, 640}, {240, 44},
                           [&signUp] { signUp.ShowTermCondition(); });
    AccountWidgets::button(canvas, "PrivacyBtn", "Privacy policy", {660, 640}, {240, 44},
                           [&signUp] { signUp.ShowPrivacyPolicy(); });
    AccountWidgets::spinner(canvas, "loading", {608, 570});

    Node& statePanel = AccountWidgets::panel(canvas, "StatePanel", {340, 160}, {600, 400}, 0xfdf6e3);
    statePanel.touchable = true;
    signUp.statePanel = &statePanel;

    LoginSceneLayout::addLocation(canvas);
}

void CreateAccountLayout::registerScreen(engine::Engine& engine) {
    engine.registerScreen(kScreen, &CreateAccountLayout::build);
}
