/*
 * Builds the table screen's overlays and ties the menu's buttons to the panels they open. Order
 * matters: the quit and settings panels come before the menu, which copies their pointers, and the
 * stacking of siblings decides what covers what. Most buttons call the menu component, while
 * changing table goes to the screen itself. The waiting overlay has its own builder, which finds
 * its place below pop-ups already on the canvas.
 */
#include "table/TableMenuLayout.h"

#include <functional>
#include <string>

#include "chrome/InfoPopUp.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/SettingPanelLayout.h"
#include "chrome/SettingPanelScript.h"
#include "chrome/SmallPopUpsLayout.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "table/GameScene.h"
#include "table/LoadingScreen.h"
#include "table/MenuPanel.h"
#include "table/QuitGame.h"

using engine::Node;
using engine::Vec2;

namespace Pellora {

namespace {

constexpr Vec2 kMenuBox{600, 460};
constexpr Vec2 kMenuButton{260, 56};

QuitGame& buildQuitPanel(Node& canvas, GameScene& scene) {
    Node& card = Modal::build(canvas, "QuitGamePanel", {330, 190}, {620, 340});
    Modal::title(card, "Leave the table", {20, 18}, {580, 56});
    Modal::message(card, "Message", QuitGame::kQuestion, {30, 84}, {560, 150}, TypeScale::body);
    // The parent carries both the QuitGame component and the screen's pointer, and build later
    // passes that pointer to the menu.
    scene.QuitGamePanel = card.parent();
    auto& quit = scene.QuitGamePanel->addComponent<QuitGame>();
    quit.msgText = card.find("Message");
    Widgets::button(
        card, "YesBtn", "Leave", {110, 262}, {180, 58}, [&quit] { quit.yesAction(); }, Palette::danger);
    Widgets::button(
        card, "NoBtn", "Stay", {330, 262}, {180, 58}, [&quit] { quit.noAction(); }, Palette::primary);
    return quit;
}

Node& menuButton(Node& card, const std::string& name, const std::string& caption, int column, int row,
                 std::function<void()> onClick, engine::Color tint = Palette::secondary) {
    // Two columns 280 apart and rows 70 apart. Column 1, row 2 lands at x = 30 + 280 = 310 and y =
    // 84 + 140 = 224; its right edge at 570 leaves the same 30 margin as the left. A third column
    // would not fit the 600 wide box.
    const Vec2 at{30.0f + column * (kMenuButton.x + 20), 84.0f + row * (kMenuButton.y + 14)};
    return Widgets::button(card, name, caption, at, kMenuButton, std::move(onClick), tint);
}

}  // namespace

MenuPanel& TableMenuLayout::build(Node& canvas, GameScene& scene) {
    buildLoadingScreen(canvas);
    buildQuitPanel(canvas, scene);
    SettingPanelScript& settings = SettingPanelLayout::build(canvas);
    scene.SoundPanel = &settings.node();
    InfoPopUp& rules = SmallPopUpsLayout::buildInfoPopUp(canvas);

    Node& card = Modal::build(canvas, "MenuPanel", {(1280 - kMenuBox.x) / 2, (720 - kMenuBox.y) / 2}, kMenuBox);
    Node& dim = *card.parent();
    scene.MenuPanel = &dim;
    auto& menu = dim.addComponent<MenuPanel>();
    menu.QuitGamePanel = scene.QuitGamePanel;
    menu.SettingPanel = &settings.node();
    // Copies the pointer as it stands now, so the screen's BuyCoin has to be set before this
    // builder runs; a later change would not reach the menu.
    menu.addCoinPanel = scene.BuyCoin;
    menu.InfoPanel = &rules.node();
    Modal::title(card, "Menu", {20, 14}, {kMenuBox.x - 40, 56});

    menu.LeaveGameButton = &menuButton(
        card, "LeaveBtn", "Leave table", 0, 0, [&menu] { menu.Quit(); }, Palette::danger);
    menu.ChangeTableButton = &menuButton(card, "ChangeTableBtn", "Change table", 1, 0, [&scene] {
        // The menu is put away first, so it does not stay open over the change of table.
        scene.MenuPanel->setActive(false);
        scene.leaveAndJoin();
    });
    menuButton(card, "SettingBtn", "Settings", 0, 1, [&menu] { menu.Setting(); });
    menuButton(
        card, "AddCoinBtn", "Add cash", 1, 1, [&menu] { menu.AddCoin(); }, Palette::accent);
    menuButton(card, "ReportPlayerBtn", "Report a player", 0, 2, [&menu] { menu.reportPlayer(); });
    menuButton(card, "ReportGameBtn", "Report a problem", 1, 2, [&menu] { menu.reportGame(); });
    menuButton(card, "HowToPlayBtn", "How to play", 0, 3, [&menu] { menu.HowToPlay(); });
    menuButton(card, "RulesBtn", "Rules of this game", 1, 3, [&menu] { menu.Rules(); });
    // Row 3 of the grid ends at 84 + 3 * 70 + 56 = 350 and this button starts at 460 - 84 = 376,
    // so another row would run into it.
    Widgets::button(
        card, "CloseBtn", "Close", {(kMenuBox.x - 180) / 2, kMenuBox.y - 84}, {180, 58}, [&menu] { menu.Exit(); },
        Palette::primary);
    return menu;
}

LoadingScreen& TableMenuLayout::buildLoadingScreen(Node& canvas) {
    Node& overlay = Widgets::panel(canvas, "LoadingScreen", {0, 0}, {1280, 720}, Palette::scrim, Pictures::dim);
    // Covers the full canvas and takes the taps, so the table underneath does not react while the
    // overlay is shown.
    overlay.touchable = true;
    // A dim layer over the table, but before every pop-up already built, so a notice about the table (not
    // enough balance, a lost connection) still comes over it.
    for (const auto& child : canvas.children())
        if (child.get() != &overlay && child->image() && child->image()->sprite == Pictures::dim) {
            // Pop-ups are recognised by their dim picture, which the overlay shares, hence the
            // test that skips it. Taking the first one's index puts the overlay before that pop-up
            // and those after it: with a pop-up at 3 and the overlay at 5, the overlay moves to 3.
            // With no pop-up yet it stays last, and later ones are added above it.
            overlay.setSiblingIndex(child->siblingIndex());
            // Must stop here: the move has just reordered the list being walked, and the first
            // match is enough.
            break;
        }
    auto& loading = overlay.addComponent<LoadingScreen>();
    Node& box = Modal::card(overlay, "Box", {390, 220}, {500, 280});
    loading.Loader = &Widgets::spinner(box, "Loader", {214, 30}, 72);
    loading.Loader->image()->tint = Palette::secondary;
    Widgets::label(box, "Title", "Waiting for the deal", {20, 110}, {460, 44}, TypeScale::lead, Palette::ink)
        .text()
        ->bold = true;
    loading.message = &Widgets::label(box, "message", "", {20, 154}, {460, 36}, TypeScale::body, Palette::inkSoft);
    Widgets::button(
        box, "CloseBtn", "Back to lobby", {140, 204}, {220, 56}, [&loading] { loading.Close(); }, Palette::secondary);
    return loading;
}

}  // namespace Pellora
