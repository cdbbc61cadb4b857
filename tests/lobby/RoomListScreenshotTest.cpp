#include <gtest/gtest.h>

#include "link/Game.h"
#include "lobby/RoomListLayout.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "account/UserController.h"
#include "app/SdlFrontEnd.h"
#include "connection/RoomServerLinkLayout.h"
#include "link/GameManager.h"
#include "lobby/LobbyRoomBrowser.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/PictureColours.h"
#include "tests/support/ScriptedRoomLobby.h"

using json = nlohmann::json;

namespace {

// The lobby's table list filled from a lobby of live tables and one offer, drawn by the real front end
// into build/screenshots/RoomList-<size>.png.
TEST(RoomListScreenshot, TheTableListDrawsItsFiltersAndRows) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    Harness h;
    engine::Node& records = h.engine().createRoot("Records");
    records.addChild("GameManager").addComponent<GameManager>();
    auto& user = records.addChild("UserController").addComponent<UserController>();
    user.ConnectionId = "42";
    user.Name = "Asha";
    user.Coin = 1250;
    auto owned = std::make_unique<ScriptedRoomLobby>(h.engine().mainThread().poster());
    ScriptedRoomLobby& lobby = *owned;
    RoomServerLinkLayout::build(records, std::move(owned));
    h.engine().dontDestroyOnLoad(records);
    lobby.add("4100231", 2, ScriptedRoomLobby::table(1, 0, "0.5", 1));
    lobby.add("4100232", 6, ScriptedRoomLobby::table(1, 0, "5", 3));
    lobby.add("4100233", 2, ScriptedRoomLobby::table(3, 101, "50", 1));
    lobby.add("4100234", 6, ScriptedRoomLobby::table(3, 201, "250", 4));
    lobby.add("4100235", 2, ScriptedRoomLobby::table(2, 2, "10", 2));
    lobby.add("4100236", 6, ScriptedRoomLobby::table(2, 6, "100000", 2));

    SdlFrontEnd front{h.engine(), nullptr};
    FrontEndOptions options;
    options.width = 1280;
    options.height = 720;
    options.software = true;
    options.hidden = true;
    front.open(options);
    h.registerScreen("RummyLobby", RummyLobbyLayout::build);
    h.open("RummyLobby");
    h.advance(0.1);  // the link sees the network before it connects, as after any start
    // The top bar's refresh of the player's record, which starts the link.
    h.http().respond(*h.http().lastWithTag("USER_INFO"), 200,
                     json{{"status", "OK"},
                          {"message", ""},
                          {"data", json::array({{{"status", "1"},
                                                 {"id", "42"},
                                                 {"name", "Asha"},
                                                 {"email", "a@example.com"},
                                                 {"mobile", "9876543210"},
                                                 {"coin", "1250"},
                                                 {"deposite", "0"},
                                                 {"bonus", "250"},
                                                 {"r_code", "ASHA42"},
                                                 {"first_payment", "1"},
                                                 {"access_token", "t"},
                                                 {"icard_verify", "0"},
                                                 {"bank_verify", "0"},
                                                 {"aadhar_verification", "0"},
                                                 {"prime", "0"},
                                                 {"mobile_v", "1"},
                                                 {"email_v", "0"},
                                                 {"app_version", "1.0"},
                                                 {"app_url", ""},
                                                 {"update_pop", "0"},
                                                 {"api_key", "room-key"},
                                                 {"port", "9000"},
                                                 {"ipAddress", "127.0.0.1"}}})}}
                         .dump());
    h.frame();
    // The kind chooser's "All tables" link opens the list on its kind.
    RoomListLayout::show(h.node("RummyLobby/Canvas"), Game::POINT);
    h.tap("RummyLobby/Canvas/RoomList/Body/Kinds/4");
    h.advance(2);
    h.http().respond(*h.http().lastWithTag("PRE_ROOMS"), 200,
                     json{{"status", "OK"},
                          {"message", ""},
                          {"data", json::array({{{"id", "7"},
                                                 {"game_type", "1"},
                                                 {"game_veriant", "3"},
                                                 {"veriant_type", "101"},
                                                 {"price", "25"},
                                                 {"max_player", "6"},
                                                 {"number_of_player", "2"}}})}}
                         .dump());
    h.frame();
    auto* browser = h.node("RummyLobby/Canvas/RoomList").getComponent<Pellora::LobbyRoomBrowser>();
    ASSERT_EQ(browser->shownListings().size(), 7u);

    front.pumpEvents();
    front.step(0);
    const std::filesystem::path out = std::filesystem::path(RUMMY_SCREENSHOT_DIR) / "RoomList-1280x720.png";
    std::filesystem::create_directories(out.parent_path());
    front.savePng(out);
    EXPECT_GE(pictureColours(out), 64u);
}

}  // namespace
