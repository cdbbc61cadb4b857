#include "account/SplashLayout.h"

#include "account/AccountSharedObjects.h"
#include "account/AccountWidgets.h"
#include "account/AppLoading.h"
#include "account/Splash.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::Node;

void SplashLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);

    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    auto& splash = canvas.addComponent<Splash>();

    Node& choices = AccountWidgets::panel(canvas, "Choices", {0, 0}, {1280, 720}, 0x0b3d2e);
    AccountWidgets::label(choices, "Title", "Rummy", {340, 120}, {600, 90}, 56);
    AccountWidgets::button(choices, "LoginBtn", "Login", {490, 300}, {300, 70}, [&splash] { splash.MoveToNext(1); });
    AccountWidgets::button(choices, "SignUpBtn", "Sign Up", {490, 400}, {300, 70},
                           [&splash] { splash.MoveToNext(2); });
    Node& message = AccountWidgets::label(choices, "MessageNew", "", {240, 500}, {800, 60}, 22);
    Node& location = AccountWidgets::label(choices, "Location", "", {240, 570}, {800, 40}, 18);

    Node& view = AccountWidgets::panel(canvas, "View", {0, 0}, {1280, 720}, 0x0b3d2e);
    view.touchable = true;  // the cover keeps taps from the choices below it
    AccountWidgets::label(view, "Logo", "Rummy", {340, 200}, {600, 120}, 72);
    Node& loading = AccountWidgets::spinner(view, "Loading", {608, 420});
    Node& loadingPanel = view.addChild("LoadingPanel");
    loadingPanel.position = {490, 500};
    loadingPanel.size = {300, 50};
    Node& loadingText = AccountWidgets::label(loadingPanel, "Label", "", {0, 0}, {300, 50}, 24);
    auto& label = view.addComponent<AppLoading>();
    label.Panel = &loadingPanel;
    label.Fec = &loadingText;
    loadingPanel.setActive(false);

    Node& webLoading = AccountWidgets::spinner(canvas, "WebLoading", {608, 328});
    webLoading.setActive(false);

    splash.View = &view;
    splash.loading = &loading;
    splash.webLoading = &webLoading;
    splash.MessageNew = &message;
    splash.location = &location;
    splash.loadingLabel = &label;
}

void SplashLayout::registerScreen(engine::Engine& engine) { engine.registerScreen(kScreen, &SplashLayout::build); }
