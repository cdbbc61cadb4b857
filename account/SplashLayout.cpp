/*
 * Builds the start screen's node tree and connects it to a Splash component. The choices lie under
 * a cover that Splash hides when the player has to pick one. The buttons call back into Splash,
 * which in turn drives the cover, spinners and labels through the pointers set at the end of
 * build().
 */
#include "account/SplashLayout.h"

#include "account/AccountSharedObjects.h"
#include "account/AppLoading.h"
#include "account/Splash.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::Node;

void SplashLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);

    Node& canvas = root.addChild("Canvas");
    // Texts, buttons and the loading panel are centred on this width: x plus half the width is
    // 640, as in 490 + 150 for a button.
    canvas.size = {1280, 720};
    auto& splash = canvas.addComponent<Splash>();

    Node& choices = Widgets::backdrop(canvas, "Choices");
    Widgets::wordmark(choices, "Title", "Rummy", {340, 118}, {600, 120}, TypeScale::display);
    // The number is a position in Splash::kScreens: 1 opens "LoginScene" and 2 below opens
    // "CreateAccount". Reordering that array changes what the buttons do.
    Widgets::button(
        choices, "LoginBtn", "Login", {490, 318}, {300, 70}, [&splash] { splash.MoveToNext(1); }, Palette::primary);
    Widgets::button(
        choices, "SignUpBtn", "Sign Up", {490, 408}, {300, 70}, [&splash] { splash.MoveToNext(2); }, Palette::accent);
    Node& message = Widgets::label(choices, "MessageNew", "", {240, 500}, {800, 60}, TypeScale::caption + 4);
    Node& location = Widgets::label(choices, "Location", "", {240, 570}, {800, 40}, TypeScale::caption);

    Node& view = Widgets::backdrop(canvas, "View");
    view.touchable = true;  // the cover keeps taps from the choices below it
    Widgets::wordmark(view, "Logo", "Rummy", {290, 190}, {700, 150}, TypeScale::display + 16);
    Node& loading = Widgets::spinner(view, "Loading", {608, 430});
    Node& loadingPanel =
        Widgets::panel(view, "LoadingPanel", {490, 510}, {300, 50},
                       engine::Color{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.5f}, Pictures::pill);
    Node& loadingText = Widgets::label(loadingPanel, "Label", "", {0, 0}, {300, 50}, TypeScale::body);
    auto& label = view.addComponent<AppLoading>();
    label.Panel = &loadingPanel;
    label.Fec = &loadingText;
    loadingPanel.setActive(false);

    // A child of the canvas, not of the cover, so hiding the cover does not hide this spinner.
    Node& webLoading = Widgets::spinner(canvas, "WebLoading", {608, 328});
    webLoading.setActive(false);

    // These members are null until this point, so they must be set before Splash::Start() uses
    // them.
    splash.View = &view;
    splash.loading = &loading;
    splash.webLoading = &webLoading;
    splash.MessageNew = &message;
    splash.location = &location;
    splash.loadingLabel = &label;
}

void SplashLayout::registerScreen(engine::Engine& engine) { engine.registerScreen(kScreen, &SplashLayout::build); }
