/*
 * Brings a six-seat table to a fixed point in play by sending hand-written JSON messages through
 * the harness, with no server involved. Preparation creates the session records and registers the
 * screens; the caller opens the table screen, and only then are the deal's messages sent, in
 * order. Player ids, room number and game kind recur across records and messages, so they have to
 * be changed together.
 */
#include "bench/app/TableMidDeal.h"

#include <nlohmann/json.hpp>

#include "account/UserController.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "link/GameManager.h"
#include "results/ResultsLayout.h"
#include "tests/support/Harness.h"

using json = nlohmann::json;

namespace {

constexpr const char* kMe = "7";
const char* const kNames[] = {"Asha", "Ravi", "Meera", "John Mathew", "Kabir", "Zoya"};

// Seat 0 gives "7", the same id as kMe, so the local player holds the first seat; seat 5 gives
// "12".
std::string seatId(int seat) { return std::to_string(7 + seat); }

json card(int face, int id) {
    return {{"RANK", std::to_string(FaceCode::rankOf(face))},
            {"CARD_INDEX", std::to_string(face)},
            {"SUIT", std::to_string(FaceCode::suitOf(face))},
            {"INDEX", std::to_string(id)},
            {"JOKER", "false"}};
}

// The card's fields land beside the tag at the top level, replacing any of the same name.
json withCard(json message, int face, int id) {
    message.update(card(face, id));
    return message;
}

json roomInfo() {
    json entries = json::array();
    for (int seat = 0; seat < 6; ++seat)
        entries.push_back({{"PLAYER_ID", seatId(seat)},
                           {"TABLE_NUMBER", std::to_string(seat + 1)},
                           {"PLAYER_STATUS", "1"},
                           {"STATUS", "true"},
                           {"DISPLAY_NAME", kNames[seat]}});
    return {{"TAG", "ROOM_INFO"},   {"PLAYER_NAME", "-1"}, {"ROOM_ID", "1042"}, {"ROUND", "2"},        {"Verient", "3"},
            {"VerientType", "101"}, {"GAME_ENTRY", "10"},  {"Price", "18"},     {"ROOM_DATA", entries}};
}

}  // namespace

void TableMidDeal::prepare(Harness& h) {
    engine::Node& records = h.engine().createRoot("Records");
    auto& session = records.addChild("GameManager").addComponent<GameManager>();
    auto& user = records.addChild("UserController").addComponent<UserController>();
    // Keeps the session and user records alive when the table screen is opened afterwards.
    h.engine().dontDestroyOnLoad(records);
    user.ConnectionId = kMe;
    user.Name = "Asha";
    user.Coin = 1250.5f;
    session.GameType = 1;
    session.Varient = 3;
    session.VarientType = 101;
    session.NumberofUser = 6;
    h.registerScreen(kScreen, Pellora::ResultsLayout::buildScreen);
    // An empty builder: the lobby can be opened by name but gets no content.
    h.registerScreen("RummyLobby", [](engine::Node&) {});
}

void TableMidDeal::deal(Harness& h) {
    // The room server's confirmation of the join, as it sends it to every joining player: the table
    // search hands over to the joined table and its panel goes, as in play.
    h.chat(json{{"TAG", "ROOM_META"},
                {"PLAYER", kMe},
                {"GameType", "1"},
                {"Verient", "3"},
                {"VerientType", "101"},
                {"Table", "6"},
                {"GameMode", "1"},
                {"Price", "18"},
                {"ROOM", "1042"}});
    h.chat(roomInfo());
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "7"}});
    h.chat(json{{"TAG", "START_DEAL"}});
    const char* scores[] = {"21", "34", "12", "58", "0", "71"};
    for (int seat = 0; seat < 6; ++seat)
        h.chat(json{{"TAG", "TOTAL_POINT"}, {"PLAYER", seatId(seat)}, {"STATE", "1"}, {"SCORE", scores[seat]}});
    h.chat(json{{"TAG", "DEALER"}, {"PLAYER", seatId(2)}});
    // Ids 90 and 91 stay clear of the hand's 1 to 13. Face 31 is also the hand's eighth card, so
    // only the id (90 against 8) tells the two apart.
    h.chat(withCard({{"TAG", "JOKER_CARD"}}, 31, 90));
    h.chat(withCard({{"TAG", "OPEN_CARD"}}, 23, 91));
    json cards = json::array();
    const int faces[] = {2, 5, 9, 15, 16, 17, 30, 31, 44, 45, 46, 52, 53};
    for (int i = 0; i < 13; ++i) cards.push_back(card(faces[i], i + 1));
    h.chat(json{{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}, {"CARDS", cards}});
    h.advance(3.0);
    h.chat(json{{"TAG", "PACK_PLAYER"}, {"PLAYER", seatId(5)}, {"DISPLAY_NAME", kNames[5]}});
    h.chat(json{{"TAG", "TURN"}, {"PLAYER", seatId(3)}, {"DISPLAY_NAME", kNames[3]}, {"TIME", "30"}});
    h.chat(tick(18));
    h.chat(json{{"TAG", "MY_CARD"}, {"PLAYER", seatId(1)}, {"INDEX", "24"}, {"VALUE", "0"}});
    // Just one frame, so the discard is still on its way when this returns.
    h.frame();
}

std::string TableMidDeal::keepAlive() { return json{{"TAG", "CONNECTION"}}.dump(); }

// The player has to match the one in the TURN message: seat 3, id "10". The seconds travel as
// text, so 18 is sent as "18".
std::string TableMidDeal::tick(int secondsLeft) {
    return json{{"TAG", "TIME"},
                {"PLAYER", seatId(3)},
                {"VALUE", std::to_string(secondsLeft)},
                {"TIMER_TYPE", "true"},
                {"TURN_ID", "t9"}}
        .dump();
}
