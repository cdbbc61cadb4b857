/*
 * Builds the lobby's menus out of plain nodes and wires their taps. buildLobbyMenus runs the whole
 * sequence: the settings panel, the side menu with its pop-ups, then the account panel, which
 * borrows the profile panel and the logout question from the MenuScript it is given, so build has
 * to come first. Drawer entries get no handler here; MenuScript adds it in Start and tells them
 * apart by node name. Account tabs are wired on the spot and pass their page number to MenuClass.
 * Click handlers hold references to nodes and components, so these must outlive the buttons.
 */
#include "lobby/MenuLayout.h"

#include <functional>
#include <string>

#include "account/ProfileLayout.h"
#include "account/ProfilePanel.h"
#include "account/UserController.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/PopUp.h"
#include "chrome/RateApplication.h"
#include "chrome/SettingPanelLayout.h"
#include "chrome/SettingPanelScript.h"
#include "chrome/SmallPopUpsLayout.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "lobby/LogOut.h"
#include "lobby/MainLobby.h"
#include "lobby/MenuClass.h"
#include "lobby/MenuScript.h"
#include "lobby/RummyLobyScript.h"
#include "lobby/RummyLobyTopPanel.h"
#include "lobby/ShareScript.h"

using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace {

constexpr Vec2 kButton{180, 58};
constexpr float kDrawerWidth = 400;

// The menu's entries: the object name the menu acts on, and the caption the player reads.
struct MenuEntry {
    const char* name;
    const char* caption;
};
// Each name has to equal one that MenuScript::TaskOnClick compares with, letter for letter. A
// renamed entry would still be drawn, but a tap on it would open nothing; the caption can change
// freely.
constexpr MenuEntry kEntries[] = {
    {"My Account", "My account"},
    {"Profile", "Profile"},
    {"Cashier", "Cashier"},
    {"Bonus Summary", "Bonus summary"},
    {"Refer a Friend", "Refer a friend"},
    {"Promotions", "Promotions"},
    {"How To Play", "How to play"},
    {"Contact Us", "Contact us"},
    {"Terms", "Terms of use"},
    {"PrivacyPolicy", "Privacy policy"},
    {"Logout", "Log out"},
};

// The address is put together at the tap, not when the button is built, so it carries the access
// token held at that moment. The node only serves to reach the engine's platform.
void openAccountPage(Node& from, const MenuScript& menu) {
    from.engine().platform().openURL(menu.accountPage("ACCOUNT"));
}

// A page of the account that the app does not show yet: it says so and offers the account web page.
Node& accountWebPagePanel(Node& canvas, const std::string& name, const std::string& title, const std::string& line,
                          MenuScript& menu) {
    Node& card = Modal::build(canvas, name, {320, 190}, {640, 340});
    // The component goes on the dim node around the card, the one returned and later shown or
    // hidden, so that hiding it takes the card and its buttons along.
    Node& dim = *card.parent();
    auto& popUp = dim.addComponent<PopUp>();
    Modal::title(card, title, {20, 18}, {600, 56});
    Modal::message(card, "Message", line, {36, 86}, {568, 120}, TypeScale::body);
    Widgets::button(
        card, "AccountPageBtn", "Open account page", {70, 248}, {260, 58},
        [&card, &menu] { openAccountPage(card, menu); }, Palette::accent);
    Widgets::button(
        card, "CloseBtn", "Close", {370, 248}, {200, 58}, [&popUp] { popUp.HidePopUp(); }, Palette::secondary);
    return dim;
}

Node& buildLogOut(Node& canvas) {
    Node& card = Modal::build(canvas, "logOut", {340, 210}, {600, 300});
    auto& logOut = card.parent()->addComponent<LogOut>();
    Modal::title(card, "Log out", {20, 18}, {560, 56});
    Modal::message(card, "Message", LogOut::kQuestion, {30, 90}, {540, 80}, TypeScale::body);
    Widgets::button(
        card, "YesBtn", "Log out", {100, 206}, kButton, [&logOut] { logOut.Yes(); }, Palette::danger);
    Widgets::button(
        card, "NoBtn", "Stay", {320, 206}, kButton, [&logOut] { logOut.No(); }, Palette::primary);
    return *card.parent();
}

void buildMenuHeader(Node& drawer, MenuScript& menu, Node& ratePanel) {
    Widgets::label(drawer, "Title", "Menu", {24, 18}, {240, 50}, TypeScale::heading, Palette::onDark, Align::Left)
        .text()
        ->bold = true;
    Widgets::button(
        drawer, "CloseBtn", "\u00d7", {kDrawerWidth - 76, 18}, {56, 50}, [&menu] { menu.close(); }, Palette::secondary);
    Widgets::linkButton(drawer, "AllGamesBtn", "All games", {24, 76}, {170, 34}, [&menu] {
        menu.close();
        engine::Engine& engine = menu.engine();
        // Where the engine has no hub screen, or the hub is already the active one, the link just
        // closes the menu.
        if (engine.hasScreen(MainLobby::kScreen) && engine.activeScreen() != MainLobby::kScreen)
            engine.loadScreen(MainLobby::kScreen);
    });
    Widgets::linkButton(drawer, "RateBtn", "Rate the app", {206, 76}, {170, 34}, [&menu, &ratePanel] {
        menu.close();
        ratePanel.setActive(true);
    });
}

}  // namespace

ShareScript& MenuLayout::buildSharePanel(Node& canvas) {
    Node& card = Modal::build(canvas, "RaferalPanel", {290, 150}, {700, 420});
    auto& share = card.parent()->addComponent<ShareScript>();
    Modal::title(card, "Refer a friend", {20, 18}, {660, 56});
    Modal::message(card, "Message", "Your friends sign up with your code. Your referral code:", {40, 86}, {620, 40},
                   TypeScale::body);
    Node& code = Widgets::panel(card, "CodeBox", {170, 140}, {360, 84}, Palette::field, Pictures::inset);
    share.referalCode = &Widgets::label(code, "referalCode", "", {0, 0}, {360, 84}, TypeScale::title, Palette::ink);
    share.referalCode->text()->bold = true;
    Widgets::linkButton(card, "RulesBtn", "How referrals work \u203a", {220, 244}, {260, 36},
                        [&share] { share.shareRules(); });
    // The link sits on the cream card: dark ink reads there.
    if (Node* rules = card.child("RulesBtn")) {
        rules->image()->tint = engine::Color{0, 0, 0, 0.08f};
        rules->text()->color = Palette::secondary;
        rules->text()->shadow = engine::Color{0, 0, 0, 0};
    }
    Widgets::button(
        card, "ShareBtn", "Share", {130, 322}, {200, 64}, [&share] { share.shareCode(); }, Palette::accent);
    Widgets::button(
        card, "CloseBtn", "Close", {370, 322}, {200, 64}, [&share] { share.closeAction(); }, Palette::secondary);
    return share;
}

MenuScript& MenuLayout::build(Node& canvas) {
    Node& menuRoot = Widgets::panel(canvas, "SideMenu", {0, 0}, {1280, 720}, Palette::scrim, Pictures::dim);
    menuRoot.touchable = true;
    auto& menu = menuRoot.addComponent<MenuScript>();
    // A tap beside the drawer closes the menu, as on a phone.
    menuRoot.addButton().onClick.add([&menu] { menu.close(); });

    Node& drawer = Widgets::panel(menuRoot, "Drawer", {0, 0}, {kDrawerWidth, 720}, Palette::bar, Pictures::panel);
    drawer.touchable = true;
    // Has to precede buildMenuHeader: the rate link there keeps a reference to this node.
    Node& ratePanel = SmallPopUpsLayout::buildRatePanel(canvas).node();
    buildMenuHeader(drawer, menu, ratePanel);
    // Eleven entries 54 apart start at 120, below the header links that end at 110. The last one
    // sits at 660 and ends at 708, so the 720-high drawer has no room for a twelfth without closer
    // spacing.
    float y = 120;
    for (const MenuEntry& entry : kEntries) {
        const bool danger = std::string(entry.name) == "Logout";
        const Vec2 size{kDrawerWidth - 48, 48};
        // No handler is passed: MenuScript::Start adds TaskOnClick to the buttons collected in
        // menuButtons below, so an entry left out of that list would not react. The button's own
        // text stays empty because the caption is a separate left-aligned label.
        Node& button =
            Widgets::button(drawer, entry.name, "", {24, y}, size, {}, danger ? Palette::danger : Palette::secondary);
        // The caption inset from the edge, a chevron at the end, as a list reads.
        Widgets::label(button, "Caption", entry.caption, {20, 0}, {size.x - 60, size.y}, TypeScale::body,
                       Palette::onDark, Align::Left)
            .text()
            ->bold = true;
        Widgets::label(button, "Chevron", "\u203a", {size.x - 40, 0}, {24, size.y}, TypeScale::lead,
                       Palette::onDarkMuted);
        menu.menuButtons.push_back(&button);
        y += 54;
    }

    menu.TransactionPanel =
        &accountWebPagePanel(canvas, "TransactionPanel", "Cashier",
                             "Deposits, withdrawals and your wallet's history are on your account page for now.", menu);
    menu.ProfilePanel = &ProfileLayout::build(canvas).node();
    menu.BonusSummaryPanel = &accountWebPagePanel(canvas, "BonusSummaryPanel", "Bonus summary",
                                                  "Your bonus and how it is earned are on your account page.", menu);
    menu.logOut = &buildLogOut(canvas);
    menu.RaferalPanel = &buildSharePanel(canvas).node();
    menu.RedeemPanel = canvas.child("RedeemPanel");
    // The panels above were added to the canvas after the menu, so it is moved to the end again to
    // lie over them.
    menuRoot.setAsLastSibling();
    menuRoot.setActive(false);
    return menu;
}

namespace {

// One page of the account panel: a heading, a paragraph and, when the page lives on the web, the button
// that opens it.
Node& accountPage(Node& pages, const std::string& name, const std::string& title, const std::string& line,
                  MenuScript* web) {
    Node& page = pages.addChild(name);
    // The size is copied once, so the pages node must have its own size before the first page is
    // built.
    page.size = pages.size;
    Modal::title(page, title, {0, 0}, {page.size.x, 56});
    Modal::message(page, "Message", line, {10, 70}, {page.size.x - 20, 150}, TypeScale::body);
    // A null web leaves the page without a button; the profile page gets a different one from its
    // caller.
    if (web)
        Widgets::button(
            page, "AccountPageBtn", "Open account page", {(page.size.x - 280) / 2, 250}, {280, 58},
            [&page, web] { openAccountPage(page, *web); }, Palette::accent);
    return page;
}

}  // namespace

// Needs a menu whose panels build has already filled in: logOut is copied at once, while
// ProfilePanel is read only when the profile button is tapped. The pages share one area and differ
// in which of them is shown.
MenuClass& MenuLayout::buildAccountPanel(Node& canvas, MenuScript& menu) {
    Node& card = Modal::build(canvas, "AccountPanels", {140, 70}, {1000, 580});
    Node& dim = *card.parent();
    auto& panels = dim.addComponent<MenuClass>();
    Node& tabs = Widgets::panel(card, "Tabs", {20, 20}, {250, 540}, Palette::bar, Pictures::inset);
    Node& pages = card.addChild("Pages");
    // The page area starts at 300, right of the tabs that end at 270, and stops at 30 + 440 = 470,
    // above the Close button at 496.
    pages.position = {300, 30};
    pages.size = {670, 440};

    panels.AccountPanel = &accountPage(pages, "AccountPanel", "Your account",
                                       "Pick a page on the left. Your whole account, with every change you can "
                                       "make, is on your account page.",
                                       &menu);
    panels.Profile = &accountPage(pages, "Profile", "Profile",
                                  "Your name, e-mail, mobile number and password, and their checks.", nullptr);
    Widgets::button(
        *panels.Profile, "OpenProfileBtn", "Open profile", {(panels.Profile->size.x - 280) / 2, 250}, {280, 58},
        [&dim, &menu] {
            // The account panel closes before the profile panel opens, and that panel is moved to
            // the end of its siblings so that others on the canvas do not cover it.
            dim.setActive(false);
            menu.ProfilePanel->setAsLastSibling();
            menu.ProfilePanel->setActive(true);
        },
        Palette::accent);
    panels.Transaction =
        &accountPage(pages, "Transaction", "Transactions",
                     "Every deposit, entry, win and withdrawal is listed on your account page.", &menu);
    panels.Widthdraw = &accountPage(pages, "Widthdraw", "Withdraw",
                                    "Withdrawals to your bank account are made on your account page for now.", &menu);
    panels.VIPPanel = &accountPage(pages, "VIPPanel", "VIP club", "There is no VIP club yet.", nullptr);
    panels.KYCPanel = &accountPage(pages, "KYCPanel", "Verification",
                                   "Your PAN and Aadhaar checks are made on your account page for now.", &menu);
    panels.BankPanel = &accountPage(pages, "BankPanel", "Bank account",
                                    "Your bank account for withdrawals is added on your account page for now.", &menu);
    panels.logOut = menu.logOut;

    // The numbers are those MenuClass::ShowPanel switches on. The rows are in display order, which
    // is why 6, the question rather than a page, comes after 7 and 8.
    const struct {
        const char* name;
        const char* caption;
        int panel;
    } kTabs[] = {{"OverviewTab", "Overview", 1}, {"ProfileTab", "Profile", 2}, {"TransactionTab", "Transactions", 3},
                 {"WithdrawTab", "Withdraw", 4}, {"VIPTab", "VIP club", 5},    {"KYCTab", "Verification", 7},
                 {"BankTab", "Bank account", 8}, {"LogOutTab", "Log out", 6}};
    // Eight tabs 64 apart run from 14 to 462, and the last ends at 516 inside the 540-high strip.
    float y = 14;
    for (const auto& tab : kTabs) {
        const engine::Color tint = tab.panel == 6 ? Palette::danger : Palette::secondary;
        Node& button = Widgets::button(tabs, tab.name, tab.caption, {14, y}, {222, 54}, {}, tint);
        // The panel number is copied because kTabs is a local array, gone when the function
        // returns; the captured nodes belong to the canvas tree and stay.
        button.button()->onClick.add([&panels, &tabs, &button, n = tab.panel] {
            panels.ShowPanel(n);
            // The tab of the page in view is lit; the log-out question leaves the page as it was.
            if (n == 6) return;
            // The log-out tab is passed over to keep its danger tint. The tapped tab is reset with
            // the rest, so it has to be lit after the loop.
            for (const auto& other : tabs.children())
                if (other->name() != "LogOutTab") other->image()->tint = Palette::secondary;
            button.image()->tint = Palette::primary;
        });
        y += 64;
    }
    // No tab has been tapped yet, so the overview tab is lit by hand to match ShowPanel(1) below.
    if (Node* overview = tabs.child("OverviewTab")) overview->image()->tint = Palette::primary;
    Widgets::button(
        card, "CloseBtn", "Close", {545, 496}, kButton, [&dim] { dim.setActive(false); }, Palette::secondary);
    // Nothing above hides a page, so this call is what leaves only the overview in view.
    panels.ShowPanel(1);
    return panels;
}

void MenuLayout::buildLobbyMenus(Node& canvas, RummyLobyScript& lobby, RummyLobyTopPanel& top) {
    lobby.SettingPanel = &SettingPanelLayout::build(canvas).node();
    MenuScript& menu = build(canvas);
    lobby.RaferalPanel = menu.RaferalPanel;
    MenuClass& account = buildAccountPanel(canvas, menu);
    if (top.menuButton && top.menuButton->button()) top.menuButton->button()->onClick.add([&menu] { menu.open(); });
    // The avatar opens the account panel at its overview.
    if (Node* avatar = canvas.find("TopPanel/Avatar")) {
        // The path is looked up by node names, so renaming Tabs or OverviewTab cuts the link; the
        // avatar would then open the panel on the page last viewed.
        Node* overview = account.node().find("Box/Tabs/OverviewTab");
        avatar->addButton().onClick.add([&account, overview] {
            // Clicking the tab rather than calling ShowPanel(1) also moves the highlight;
            // otherwise the tab of the last page would stay lit beside the overview.
            if (overview) overview->button()->click();
            account.node().setActive(true);
        });
    }
    // buildAccountPanel added its nodes after build had put the menu last, so the menu is moved to
    // the end once more.
    menu.node().setAsLastSibling();
}
