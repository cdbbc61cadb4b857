/*
 * Assembles the whole lobby screen on one canvas and connects its buttons to RummyLobyScript and
 * RummyLobyTopPanel. The canvas stays inactive while the top bar, game panels, table list, bottom
 * bar, pop-ups and menus are built in turn, and is switched on last. The two scripts are created
 * early because the later builders store nodes in them and capture them in click handlers. Some
 * parts find others by node name, so names and build order both matter.
 */
#include "lobby/RummyLobbyLayout.h"

#include <functional>
#include <string>

#include "account/AccountSharedObjects.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ListnerDelegate.h"
#include "lobby/GameChainLayout.h"
#include "lobby/MenuLayout.h"
#include "lobby/RoomListLayout.h"
#include "lobby/RummyLobyScript.h"
#include "lobby/RummyLobyTopPanel.h"

using engine::Color;
using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace {

Node& label(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& value, int fontSize,
            Color color, Align align = Align::Center) {
    return Widgets::label(parent, name, value, position, size, fontSize, color, align);
}

Node& button(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& caption,
             std::function<void()> onClick, Color tint = Palette::primary) {
    return Widgets::button(parent, name, caption, position, size, std::move(onClick), tint);
}

// A hidden full-screen pop-up holding a title and a line. Returns the card, for the pop-up's own buttons.
Node& popUp(Node& canvas, const std::string& name, const std::string& title, const std::string& line) {
    // Centred on the 1280 by 720 canvas: 290 + 700 + 290 across and 150 + 420 + 150 down.
    Node& card = Modal::build(canvas, name, {290, 150}, {700, 420});
    Modal::title(card, title, {20, 20}, {660, 60});
    Modal::message(card, "Message", line, {40, 100}, {620, 160}, TypeScale::body + 2);
    return card;
}

// For pop-ups that only need hiding; those whose script must take part get their own button. extra
// runs after the pop-up is hidden.
void closeButton(Node& card, Node& panel, std::function<void()> extra = {}) {
    button(card, "CloseBtn", {250, 320}, {200, 64}, "Close", [&panel, extra] {
        panel.setActive(false);
        if (extra) extra();
    });
}

// Returns the panel script because the game panels, pop-ups and menus built later still fill in
// its fields.
RummyLobyTopPanel& buildTopBar(Node& canvas, RummyLobyScript& lobby) {
    Node& bar = Widgets::panel(canvas, "TopPanel", {0, 0}, {1280, 96}, Palette::bar, Pictures::bar);
    auto& top = bar.addComponent<RummyLobyTopPanel>();
    // Gets no action here; the node is kept in the script so one can be added once the menus
    // exist.
    top.menuButton = &button(bar, "menuButton", {16, 18}, {60, 60}, "\u2261", {}, Palette::secondary);
    // The ring is 3 larger than the avatar on each side and shares its centre, which leaves a thin
    // gold edge.
    Widgets::icon(bar, "AvatarRing", {89, 11}, {74, 74}, Pictures::dot, Palette::gold);
    Widgets::icon(bar, "Avatar", {92, 14}, {68, 68}, "avatar", Palette::cardFace);
    top.Name = &label(bar, "Name", {172, 12}, {300, 40}, "", TypeScale::lead, Palette::onDark, Align::Left);
    top.Name->text()->bold = true;
    Node& verify =
        Widgets::linkButton(bar, "VerifyBtn", "My account \u203a", {172, 56}, {170, 32}, [&top] { top.notVerified(); });
    verify.text()->fontSize = TypeScale::caption;

    Node& cash = Widgets::panel(bar, "CashBox", {500, 16}, {280, 64}, Palette::chip, Pictures::inset);
    Widgets::icon(cash, "CoinIcon", {10, 12}, {40, 40}, "coin", Palette::cardFace);
    label(cash, "Label", {58, 4}, {150, 22}, "CASH", TypeScale::caption - 4, Palette::onDarkMuted, Align::Left);
    // An account without money shows a formatted zero, not an empty box.
    top.Coin = &label(cash, "Coin", {58, 24}, {150, 36}, RummyLobyTopPanel::cashText(0), TypeScale::lead, Palette::gold,
                      Align::Left);
    top.Coin->text()->bold = true;
    button(
        cash, "AddCashBtn", {222, 10}, {48, 44}, "+", [&lobby] { lobby.addCashPanel(); }, Palette::accent);

    Node& bonus = Widgets::panel(bar, "BonusBox", {796, 16}, {190, 64}, Palette::chip, Pictures::inset);
    Widgets::icon(bonus, "BonusIcon", {10, 12}, {40, 40}, "bonus", Palette::cardFace);
    label(bonus, "Label", {58, 4}, {120, 22}, "BONUS", TypeScale::caption - 4, Palette::onDarkMuted, Align::Left);
    // Starts with a formatted zero, as the cash box does.
    top.Free_coin = &label(bonus, "Free_coin", {58, 24}, {120, 36}, RummyLobyTopPanel::bonusText(0), TypeScale::lead,
                           Palette::onDark, Align::Left);
    top.Free_coin->text()->bold = true;

    button(
        bar, "RedeemBtn", {1000, 24}, {106, 48}, "Redeem", [&top] { top.TaskOnClick(); }, Palette::royal);
    // The room-server link draws its connection pill under these, at the bar's right end.
    button(
        bar, "SettingsBtn", {1114, 24}, {48, 48}, "\u2699", [&lobby] { lobby.showSettingPanel(); }, Palette::secondary);

    // Belongs to the canvas, not the bar: it fills the strip from y 98 to 122, between the bar's
    // end at 96 and the game panels' start at 124.
    lobby.InternetStatusText =
        &label(canvas, "InternetStatusText", {0, 98}, {1280, 24}, "", TypeScale::caption, Palette::gold);
    return top;
}

void buildGamePanels(Node& canvas, RummyLobyScript& lobby, RummyLobyTopPanel& top) {
    // RoomListLayout::build looks this node up by its name to know what the list covers. A rename
    // here has to be made there as well.
    Node& body = canvas.addChild("LobbyPop");
    body.position = {0, 124};
    body.size = {1280, 460};
    lobby.LobbyPop = &body;

    Node& kinds = body.addChild("rummyTypePanel");
    kinds.size = {1280, 460};
    // The top bar's script holds both this panel and gameTypePanel, so it can swap one for the
    // other; this one starts visible and the other hidden.
    top.rummyTypePanel = &kinds;
    GameChainLayout::build(canvas, kinds, lobby);

    // The top bar's switch between the kinds and the table list; the list itself is the canvas's
    // "RoomList", which covers the lobby while it shows.
    Node& games = body.addChild("gameTypePanel");
    games.size = {1280, 460};
    top.gameTypePanel = &games;
    games.setActive(false);
}

void buildBottomBar(Node& canvas, RummyLobyScript& lobby) {
    // The five plain buttons are 170 wide and start 190 apart, from 30 to 790. The last ends at
    // 960, which leaves the right end to the larger resume button.
    Node& bar = Widgets::panel(canvas, "BottomPanel", {0, 600}, {1280, 120}, Palette::bar, Pictures::bar);
    button(bar, "ShareBtn", {30, 28}, {170, 64}, "Share", [&lobby] { lobby.shareApp(); });
    button(bar, "ReferBtn", {220, 28}, {170, 64}, "Refer", [&lobby] { lobby.openShareAndRefer(); });
    // The top bar has a RedeemBtn too, with a different handler. Tell them apart by path, since
    // the name alone is not unique on this canvas.
    button(bar, "RedeemBtn", {410, 28}, {170, 64}, "Withdraw", [&lobby] { lobby.openRedeemPannel(); });
    button(bar, "InstructionBtn", {600, 28}, {170, 64}, "Terms", [&lobby] { lobby.Instruction(); });
    button(bar, "HowToPlayBtn", {790, 28}, {170, 64}, "How to play", [&lobby] { lobby.HowToPlay(); });
    lobby.ActiveTable = &button(
        bar, "ActiveTable", {1000, 20}, {250, 80}, "Resume table", [&lobby] { lobby.loadUnfinishedSession(); },
        Palette::danger);
    // Hidden by default, so a player without a table to go back to is not offered one; lobby keeps
    // the node to show it.
    lobby.ActiveTable->setActive(false);
}

// Each field stores card.parent(), the full-screen pop-up. Hiding only the card would leave the
// rest of the pop-up over the lobby. The blocks just keep each card's name local.
void buildPopUps(Node& canvas, RummyLobyScript& lobby, RummyLobyTopPanel& top) {
    {
        Node& card = popUp(canvas, "GameTypePop", "Choose a game", "");
        lobby.GameTypePop = card.parent();
        // Closes through the script instead of hiding the node directly, so ClosePopUpGame stays
        // the one place that decides what closing involves.
        button(card, "CloseBtn", {250, 320}, {200, 64}, "Close", [&lobby] { lobby.ClosePopUpGame(); });
    }
    {
        Node& card = popUp(canvas, "RedeemPanel", "Withdraw", "Move your winnings to your bank account.");
        // Both scripts point at the same pop-up, so whichever one opens it, the Close button below
        // acts on the same node.
        lobby.RedeemPanel = card.parent();
        top.RedeemPanel = card.parent();
        button(card, "CloseBtn", {250, 320}, {200, 64}, "Close", [&lobby] { lobby.CloseRedeemPannel(); });
    }
    {
        // The table list's low-balance pop-up opens this one by the name "addCash", so the name
        // must stay the same in both places.
        Node& card = popUp(canvas, "addCash", "Add cash", "Top up your wallet to play cash tables.");
        lobby.addCash = card.parent();
        closeButton(card, *card.parent());
    }
    {
        Node& card = popUp(canvas, "WinnerPopUp", "Congratulations!", "You won. Your winnings are in your wallet.");
        lobby.WinnerPopUp = card.parent();
        closeButton(card, *card.parent());
    }
    {
        Node& card = popUp(canvas, "InternetConnPopUp", "No connection", "The connection to the game server was lost.");
        lobby.InternetConnPopUp = card.parent();
        button(card, "ReconnectBtn", {130, 320}, {200, 64}, "Reconnect", [panel = card.parent()] {
            // Hidden before connecting: if the attempt brought the pop-up back at once, hiding it
            // afterwards would lose the message.
            panel->setActive(false);
            ListnerDelegate::makeConnection();
        });
        button(card, "CloseBtn", {370, 320}, {200, 64}, "Close", [panel = card.parent()] { panel->setActive(false); });
    }
    {
        Node& card = popUp(canvas, "UpdatePopUp", "Update available",
                           "A new version of the app is out. Please update to keep playing.");
        top.UpdatePopUp = card.parent();
        // The card gets no Close button, so updating is the only choice it offers.
        button(card, "UpdateBtn", {250, 320}, {200, 64}, "Update", [&top] { top.UpdateApp(); });
    }
    {
        Node& card = popUp(canvas, "InactivePop", "Account inactive",
                           "Your account is not active. Please sign in again or contact us.");
        top.InactivePop = card.parent();
        // Here too the single button leads to the script, with no Close beside it.
        button(card, "OkBtn", {250, 320}, {200, 64}, "OK", [&top] { top.InactiveUserAction(); });
    }
    {
        Node& card = popUp(canvas, "QuitPop", "Quit", "Do you want to quit the game?");
        lobby.QuitPop = card.parent();
        button(
            card, "YesBtn", {130, 320}, {200, 64}, "Yes", [&lobby] { lobby.yes(); }, Palette::danger);
        button(card, "NoBtn", {370, 320}, {200, 64}, "No", [&lobby] { lobby.no(); });
    }
}

}  // namespace

// Has the plain signature that registerScreen passes on. The null pointer becomes an empty
// function, which buildWith tests before calling.
void RummyLobbyLayout::build(Node& root) { buildWith(root, nullptr); }

void RummyLobbyLayout::buildWith(Node& root, const std::function<void(Node& canvas)>& addPanels) {
    // The run's records come with the first screen; copies brought by a later screen remove themselves.
    AccountSharedObjects::addTo(root);

    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    canvas.addImage(Pictures::felt).tint = Palette::felt;
    // Built inactive so the components wake once every field is wired.
    canvas.setActive(false);

    // Comes before the builders, which all take the script by reference and capture it in their
    // handlers.
    auto& lobby = canvas.addComponent<RummyLobyScript>();
    RummyLobyTopPanel& top = buildTopBar(canvas, lobby);
    buildGamePanels(canvas, lobby, top);
    // Must follow buildGamePanels, which adds the LobbyPop node this call looks up.
    RoomListLayout::build(canvas);
    buildBottomBar(canvas, lobby);
    buildPopUps(canvas, lobby, top);
    MenuLayout::buildLobbyMenus(canvas, lobby, top);
    // Runs while the canvas is still inactive, so the caller's panels wake together with the
    // lobby's own and can find its nodes by name.
    if (addPanels) addPanels(canvas);
    canvas.setActive(true);
}

// Registers build, so a lobby opened by this name comes without extra panels; a caller that wants
// them uses buildWith.
void RummyLobbyLayout::registerScreen(engine::Engine& engine) { engine.registerScreen("RummyLobby", build); }
