#pragma once

namespace engine {
class Node;
}

class MenuClass;
class MenuScript;
class RummyLobyScript;
class RummyLobyTopPanel;
class SettingPanelScript;
class ShareScript;

// The lobby's menus and their panels, built hidden under a screen's canvas: the side menu "SideMenu"
// with the pages it opens (the profile; the cashier and bonus summary on the account web page for now), the
// log-out question "logOut", the referral share panel "RaferalPanel", the rate panel, and the account
// panel "AccountPanels" whose pages MenuClass switches. The hub uses the side menu as its menu bar.
class MenuLayout {
public:
    // The side menu and the panels it opens.
    static MenuScript& build(engine::Node& canvas);
    static ShareScript& buildSharePanel(engine::Node& canvas);
    static MenuClass& buildAccountPanel(engine::Node& canvas, MenuScript& menu);
    // Everything above on the rummy lobby, with the top bar's menu button and avatar opening the side
    // menu and the account panel, and the lobby's settings panel.
    static void buildLobbyMenus(engine::Node& canvas, RummyLobyScript& lobby, RummyLobyTopPanel& top);
};
