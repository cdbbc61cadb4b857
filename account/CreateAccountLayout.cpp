/*
 * Builds the sign-up screen and wires it to a single SignUpScript. The script sits on the canvas;
 * build stores pointers to the inputs, the tick and the state panel in its fields, and the buttons
 * call its methods. The code dialog and the location gate are added to the same canvas at the end.
 * registerScreen hands build to the engine under kScreen, so nothing is created until the engine
 * calls it.
 */
#include "account/CreateAccountLayout.h"

#include "account/AccountSharedObjects.h"
#include "account/LoginSceneLayout.h"
#include "account/OTPDialogLayout.h"
#include "account/SignUpScript.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;

void CreateAccountLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);

    Node& canvas = Widgets::backdrop(root, "Canvas");
    // The button handlers below capture this reference, so the script has to live as long as the
    // buttons do; it belongs to the canvas that holds them.
    auto& signUp = canvas.addComponent<SignUpScript>();

    Widgets::label(canvas, "Title", "Create account", {340, 10}, {600, 60}, TypeScale::title - 4).text()->bold = true;
    // The panel spans x 100 to 1180 and y 76 to 404. That frames the inputs and the terms row,
    // which ends at 378, and stops 20 above the create button at 424.
    Widgets::panel(canvas, "Form", {100, 76}, {1080, 328},
                   engine::Color{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.55f}, Pictures::inset);
    signUp.playerName = &Widgets::input(canvas, "PlayerName", "Name", {130, 90}, InputField::Content::Standard);
    // The mobile input sits at the origin of its own holder, so the holder's position puts it in
    // the right column at x 670, level with the name input. Moving the field means moving the
    // holder.
    Node& mobileHolder = canvas.addChild("MobileHolder");
    mobileHolder.position = {670, 90};
    mobileHolder.size = {480, 56};
    signUp.MobileHolder = &mobileHolder;
    signUp.mobile = &Widgets::input(mobileHolder, "Mobile", "Mobile number", {0, 0}, InputField::Content::Phone);
    signUp.email = &Widgets::input(canvas, "Email", "Email", {130, 170}, InputField::Content::Email);
    signUp.refralCode =
        &Widgets::input(canvas, "RefralCode", "Referral code (optional)", {670, 170}, InputField::Content::Standard);
    signUp.password = &Widgets::input(canvas, "Password", "Password", {130, 250}, InputField::Content::Password);
    signUp.confPasswsord =
        &Widgets::input(canvas, "ConfPassword", "Confirm password", {670, 250}, InputField::Content::Password);

    Node& toggle = Widgets::button(
        canvas, "TermsToggle", "", {130, 334}, {44, 44}, [&signUp] { signUp.Terms(); }, Palette::check);
    // The tick is a child of the toggle and has the same 44 by 44 size, so it fills the box, whose
    // own caption is empty.
    signUp.TermsTick = &Widgets::label(toggle, "Tick", "\u2713", {0, 0}, {44, 44}, TypeScale::lead, Palette::primary);
    signUp.TermsTick->text()->bold = true;
    Widgets::label(canvas, "TermsLabel", "I accept the terms and conditions", {190, 334}, {480, 44},
                   TypeScale::caption + 4, Palette::onDark, Widgets::Align::Left);

    Widgets::button(
        canvas, "CreateBtn", "Create account", {490, 424}, {300, 64}, [&signUp] { signUp.CreateAccountAction(); },
        Palette::accent);
    Widgets::button(
        canvas, "LoginBtn", "I have an account", {490, 504}, {300, 56}, [&signUp] { signUp.LoginAction(); },
        Palette::secondary);
    Widgets::linkButton(canvas, "BackBtn", "\u2039  Back", {30, 20}, {120, 50}, [&signUp] { signUp.backAction(); });
    // This link and the next span 380 to 620 and 660 to 900, which centres the pair on x 640 like
    // the create button, 490 to 790.
    Widgets::linkButton(canvas, "TermsBtn", "Terms of use", {380, 640}, {240, 44},
                        [&signUp] { signUp.ShowTermCondition(); });
    Widgets::linkButton(canvas, "PrivacyBtn", "Privacy policy", {660, 640}, {240, 44},
                        [&signUp] { signUp.ShowPrivacyPolicy(); });
    // No pointer to the spinner is kept here, so code that needs it has to find it by this name.
    Widgets::spinner(canvas, "loading", {608, 570});

    Node& statePanel = Modal::card(canvas, "StatePanel", {340, 160}, {600, 400});
    statePanel.touchable = true;
    signUp.statePanel = &statePanel;

    // The code check that creates the account once a code is verified.
    OTPDialogLayout::build(canvas, "Mobile");

    // The gate is the one the login screen uses, so its nodes have the same names under both
    // canvases.
    LoginSceneLayout::addLocation(canvas);
}

void CreateAccountLayout::registerScreen(engine::Engine& engine) {
    engine.registerScreen(kScreen, &CreateAccountLayout::build);
}
