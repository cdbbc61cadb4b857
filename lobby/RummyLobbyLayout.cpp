#include "lobby/RummyLobbyLayout.h"

#include <functional>
#include <string>

#include "account/AccountSharedObjects.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "link/ListnerDelegate.h"
#include "lobby/RummyLobyScript.h"
#include "lobby/RummyLobyTopPanel.h"

using engine::Color;
using engine::Node;
using engine::Text;
using engine::Vec2;

namespace {

const Color kFelt = Color::rgb(0x0f5132);
const Color kBar = Color::rgb(0x0b2e22);
const Color kGold = Color::rgb(0xf2c14e);
const Color kWhite{1, 1, 1, 1};
const Color kButton = Color::rgb(0x1e7a4f);
const Color kBox = Color::rgb(0xfdf6e3);
const Color kInk = Color::rgb(0x1b1b1b);

Node& box(Node& parent, const std::string& name, Vec2 position, Vec2 size, Color tint,
          const std::string& sprite = {}) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    node.addImage(sprite).tint = tint;
    return node;
}

Node& label(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& value, int fontSize,
            Color color, Text::Align align = Text::Align::Center) {
    Node& node = parent.addChild(name);
    node.position = position;
    node.size = size;
    Text& text = node.addText(value);
    text.fontSize = fontSize;
    text.color = color;
    text.alignment = align;
    text.bestFit = true;
    return node;
}

Node& button(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& caption,
             std::function<void()> onClick, Color tint = kButton) {
    Node& node = box(parent, name, position, size, tint);
    Text& text = node.addText(caption);
    text.color = kWhite;
    text.fontSize = 24;
    text.bold = true;
    text.bestFit = true;
    node.addButton().onClick.add(std::move(onClick));
    return node;
}

// A hidden full-screen pop-up: a dim layer that swallows taps, with a card holding a title and a line.
// Returns the card, for the pop-up's own buttons.
Node& popUp(Node& canvas, const std::string& name, const std::string& title, const std::string& line) {
    Node& panel = box(canvas, name, {0, 0}, {1280, 720}, Color{0, 0, 0, 0.6f});
    panel.touchable = true;
    Node& card = box(panel, "Box", {290, 150}, {700, 420}, kBox);
    label(card, "Title", {20, 20}, {660, 60}, title, 36, kInk).text()->bold = true;
    label(card, "Message", {40, 100}, {620, 160}, line, 26, kInk);
    panel.setActive(false);
    return card;
}

void closeButton(Node& card, Node& panel, std::function<void()> extra = {}) {
    button(card, "CloseBtn", {250, 320}, {200, 64}, "Close", [&panel, extra] {
        panel.setActive(false);
        if (extra) extra();
    });
}

RummyLobyTopPanel& buildTopBar(Node& canvas, RummyLobyScript& lobby) {
    Node& bar = box(canvas, "TopPanel", {0, 0}, {1280, 96}, kBar);
    auto& top = bar.addComponent<RummyLobyTopPanel>();
    top.menuButton = &button(bar, "menuButton", {16, 18}, {60, 60}, "\u2261", [] {}, Color::rgb(0x14503a));
    box(bar, "Avatar", {92, 14}, {68, 68}, Color::rgb(0x3d8b65), "avatar");
    top.Name = &label(bar, "Name", {172, 12}, {300, 40}, "", 28, kWhite, Text::Align::Left);
    button(bar, "VerifyBtn", {172, 56}, {170, 32}, "My account", [&top] { top.notVerified(); },
           Color::rgb(0x14503a));

    Node& cash = box(bar, "CashBox", {520, 16}, {270, 64}, Color::rgb(0x14503a));
    box(cash, "CoinIcon", {10, 12}, {40, 40}, kGold, "coin");
    label(cash, "Label", {58, 2}, {150, 24}, "Cash", 18, Color::rgb(0xb8d8c8), Text::Align::Left);
    top.Coin = &label(cash, "Coin", {58, 24}, {150, 36}, "", 28, kGold, Text::Align::Left);
    button(cash, "AddCashBtn", {214, 10}, {46, 44}, "+", [&lobby] { lobby.addCashPanel(); }, Color::rgb(0xc0392b));

    Node& bonus = box(bar, "BonusBox", {810, 16}, {210, 64}, Color::rgb(0x14503a));
    box(bonus, "BonusIcon", {10, 12}, {40, 40}, Color::rgb(0x9ad1ff), "bonus");
    label(bonus, "Label", {58, 2}, {140, 24}, "Bonus", 18, Color::rgb(0xb8d8c8), Text::Align::Left);
    top.Free_coin = &label(bonus, "Free_coin", {58, 24}, {140, 36}, "", 28, kWhite, Text::Align::Left);

    button(bar, "RedeemBtn", {1040, 24}, {120, 48}, "Redeem", [&top] { top.TaskOnClick(); }, Color::rgb(0x8e44ad));
    // The room-server link draws its connection indicator in the corner to the right of these.
    button(bar, "SettingsBtn", {1170, 24}, {48, 48}, "\u2699", [&lobby] { lobby.showSettingPanel(); },
           Color::rgb(0x14503a));

    lobby.InternetStatusText = &label(canvas, "InternetStatusText", {0, 98}, {1280, 24}, "", 18, kGold);
    return top;
}

// One tile of the rummy kinds, with a fan of cards to show what is played.
void gameTile(Node& panel, const std::string& name, float x, const std::string& title, const std::string& line,
              int firstFace, RummyLobyTopPanel& top) {
    Node& tile = box(panel, name, {x, 20}, {360, 400}, Color::rgb(0x136b43));
    label(tile, "Title", {20, 16}, {320, 52}, title, 40, kWhite).text()->bold = true;
    label(tile, "Line", {20, 70}, {320, 36}, line, 22, Color::rgb(0xd8efe2));
    Node& fan = tile.addChild("Cards");
    fan.position = {40, 120};
    fan.size = {280, 170};
    for (int i = 0; i < 4; ++i) {
        Node& card = box(fan, "Card" + std::to_string(i), {i * 56.0f, 10.0f + (i % 2) * 8.0f}, {110, 154},
                         kWhite, FaceCode::pictureName(firstFace + i * 3));
        card.rotation = -9.0f + i * 6.0f;
    }
    button(tile, "PlayBtn", {80, 316}, {200, 64}, "Play", [&top] { top.moveToGameType(); }, Color::rgb(0xe67e22));
}

void buildGamePanels(Node& canvas, RummyLobyScript& lobby, RummyLobyTopPanel& top) {
    Node& body = canvas.addChild("LobbyPop");
    body.position = {0, 124};
    body.size = {1280, 460};
    lobby.LobbyPop = &body;

    Node& kinds = body.addChild("rummyTypePanel");
    kinds.size = {1280, 460};
    top.rummyTypePanel = &kinds;
    gameTile(kinds, "Points", 40, "Points", "Rupees per point", 1, top);
    gameTile(kinds, "Pool", 460, "Pool", "101 or 201 points", 14, top);
    gameTile(kinds, "Deals", 880, "Deals", "2, 3 or 6 deals", 40, top);

    // The game choice and table list fill this panel.
    Node& games = body.addChild("gameTypePanel");
    games.size = {1280, 460};
    top.gameTypePanel = &games;
    label(games, "Title", {40, 10}, {1200, 50}, "Choose a table", 34, kWhite);
    box(games, "GameLobby", {40, 70}, {1200, 370}, Color::rgb(0x136b43));
    button(games, "BackBtn", {40, 10}, {120, 48}, "Back", [&kinds, &games] {
        games.setActive(false);
        kinds.setActive(true);
    });
    games.setActive(false);
}

void buildBottomBar(Node& canvas, RummyLobyScript& lobby) {
    Node& bar = box(canvas, "BottomPanel", {0, 600}, {1280, 120}, kBar);
    button(bar, "ShareBtn", {30, 28}, {170, 64}, "Share", [&lobby] { lobby.shareApp(); });
    button(bar, "ReferBtn", {220, 28}, {170, 64}, "Refer", [&lobby] { lobby.openShareAndRefer(); });
    button(bar, "RedeemBtn", {410, 28}, {170, 64}, "Withdraw", [&lobby] { lobby.openRedeemPannel(); });
    button(bar, "InstructionBtn", {600, 28}, {170, 64}, "Terms", [&lobby] { lobby.Instruction(); });
    button(bar, "HowToPlayBtn", {790, 28}, {170, 64}, "How to play", [&lobby] { lobby.HowToPlay(); });
    lobby.ActiveTable = &button(bar, "ActiveTable", {1000, 20}, {250, 80}, "Resume table",
                                [&lobby] { lobby.loadUnfinishedSession(); }, Color::rgb(0xc0392b));
    lobby.ActiveTable->setActive(false);
}

void buildPopUps(Node& canvas, RummyLobyScript& lobby, RummyLobyTopPanel& top) {
    {
        Node& card = popUp(canvas, "GameTypePop", "Choose a game", "");
        lobby.GameTypePop = card.parent();
        button(card, "CloseBtn", {250, 320}, {200, 64}, "Close", [&lobby] { lobby.ClosePopUpGame(); });
    }
    {
        Node& card = popUp(canvas, "SettingPanel", "Settings", "");
        lobby.SettingPanel = card.parent();
        closeButton(card, *card.parent());
    }
    {
        Node& card = popUp(canvas, "RedeemPanel", "Withdraw", "Move your winnings to your bank account.");
        lobby.RedeemPanel = card.parent();
        top.RedeemPanel = card.parent();
        button(card, "CloseBtn", {250, 320}, {200, 64}, "Close", [&lobby] { lobby.CloseRedeemPannel(); });
    }
    {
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
        Node& card = popUp(canvas, "RaferalPanel", "Refer a friend", "Invite your friends with your code.");
        lobby.RaferalPanel = card.parent();
        button(card, "ShareBtn", {130, 320}, {200, 64}, "Share", [&lobby] { lobby.shareApp(); });
        button(card, "CloseBtn", {370, 320}, {200, 64}, "Close", [panel = card.parent()] { panel->setActive(false); });
    }
    {
        Node& card = popUp(canvas, "InternetConnPopUp", "No connection", "The connection to the game server was lost.");
        lobby.InternetConnPopUp = card.parent();
        button(card, "ReconnectBtn", {130, 320}, {200, 64}, "Reconnect", [panel = card.parent()] {
            panel->setActive(false);
            ListnerDelegate::makeConnection();
        });
        button(card, "CloseBtn", {370, 320}, {200, 64}, "Close", [panel = card.parent()] { panel->setActive(false); });
    }
    {
        Node& card = popUp(canvas, "UpdatePopUp", "Update available",
                           "A new version of the app is out. Please update to keep playing.");
        top.UpdatePopUp = card.parent();
        button(card, "UpdateBtn", {250, 320}, {200, 64}, "Update", [&top] { top.UpdateApp(); });
    }
    {
        Node& card = popUp(canvas, "InactivePop", "Account inactive",
                           "Your account is not active. Please sign in again or contact us.");
        top.InactivePop = card.parent();
        button(card, "OkBtn", {250, 320}, {200, 64}, "OK", [&top] { top.InactiveUserAction(); });
    }
    {
        Node& card = popUp(canvas, "QuitPop", "Quit", "Do you want to quit the game?");
        lobby.QuitPop = card.parent();
        button(card, "YesBtn", {130, 320}, {200, 64}, "Yes", [&lobby] { lobby.yes(); }, Color::rgb(0xc0392b));
        button(card, "NoBtn", {370, 320}, {200, 64}, "No", [&lobby] { lobby.no(); });
    }
}

}  // namespace

void RummyLobbyLayout::build(Node& root) {
    // The run's records come with the first screen; copies brought by a later screen remove themselves.
    AccountSharedObjects::addTo(root);

    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    canvas.addImage().tint = kFelt;
    // Built inactive so the components wake once every field is wired.
    canvas.setActive(false);

    auto& lobby = canvas.addComponent<RummyLobyScript>();
    RummyLobyTopPanel& top = buildTopBar(canvas, lobby);
    buildGamePanels(canvas, lobby, top);
    buildBottomBar(canvas, lobby);
    buildPopUps(canvas, lobby, top);
    canvas.setActive(true);
}

void RummyLobbyLayout::registerScreen(engine::Engine& engine) { engine.registerScreen("RummyLobby", build); }
