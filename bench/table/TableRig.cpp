/*
 * Puts the real GameScene into the test harness and plays the server's part, building each message
 * as JSON for the scene to handle. The constructor must finish first: it creates the session and
 * user records, then opens the screen they belong to. After that a caller deals a fresh hand
 * through seatAndDeal, which sends its messages itself, or takes the texts of resumeBurst and
 * queues them on its own. Both paths draw on the same card and room builders, so a hand dealt live
 * and one restored by a reconnect hold the same thirteen cards.
 */
#include "bench/table/TableRig.h"

#include <memory>

#include "account/UserController.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "hand/CardHolderScript.h"
#include "link/FaceCode.h"
#include "link/GameManager.h"
#include "results/ResultsLayout.h"
#include "table/GameScene.h"
#include "table/HandCards.h"

using json = nlohmann::json;

namespace {

// Throws every line away, so log output does not weigh on the measured frames.
class DroppingLog : public engine::Log {
protected:
    void writeLine(const std::string&) override {}
};

// Indexed by seat, the player's own first and opponent n at n + 1, so kSeats may not exceed the
// six names here.
const char* const kNames[] = {"Asha", "Ravi", "Meera", "John Mathew", "Kabir", "Zoya"};

}  // namespace

TableRig::TableRig() {
    h.engine().setLog(std::make_unique<DroppingLog>());
    // The records hang under a root of their own that is kept across scene loads, and are filled
    // in before open, so they are there when the table is built.
    engine::Node& records = h.engine().createRoot("Records");
    session = &records.addChild("GameManager").addComponent<GameManager>();
    user = &records.addChild("UserController").addComponent<UserController>();
    h.engine().dontDestroyOnLoad(records);
    user->ConnectionId = kMe;
    user->Name = "Asha";
    user->Coin = 1250.5f;
    session->GameType = 1;
    session->Varient = 1;
    session->NumberofUser = kSeats;
    h.registerScreen("GameScene", Pellora::ResultsLayout::buildScreen);
    // An empty builder: a switch to the lobby gets a bare screen instead of failing for want of
    // one.
    h.registerScreen("RummyLobby", [](engine::Node&) {});
    h.open("GameScene");
    scene = h.node("GameScene/Canvas").getComponent<Pellora::GameScene>();
}

// Every value goes out as a string, numbers and flags included. CARD_INDEX is the face and INDEX
// the id of the single card, so two cards may share a face: 31 is dealt as id 8 and is also the
// joker card, id 90.
json TableRig::card(int face, int id) {
    return {{"RANK", std::to_string(FaceCode::rankOf(face))},
            {"CARD_INDEX", std::to_string(face)},
            {"SUIT", std::to_string(FaceCode::suitOf(face))},
            {"INDEX", std::to_string(id)},
            {"JOKER", "false"}};
}

// The message is taken by value, so the caller's copy stays as it was; a key that card also sets
// is overwritten.
json TableRig::withCard(json message, int face, int id) {
    message.update(card(face, id));
    return message;
}

json TableRig::dealtCards() {
    json cards = json::array();
    const int faces[] = {2, 5, 9, 15, 16, 17, 30, 31, 44, 45, 46, 52, 53};
    for (int i = 0; i < 13; ++i) cards.push_back(card(faces[i], i + 1));
    return cards;
}

json TableRig::roomInfo(bool withCards) {
    json entries = json::array();
    for (int seat = 0; seat < kSeats; ++seat) {
        const std::string id = seat == 0 ? std::string(kMe) : opponent(seat - 1);
        json entry = {{"PLAYER_ID", id},
                      {"TABLE_NUMBER", std::to_string(seat + 1)},
                      {"PLAYER_STATUS", "1"},
                      {"STATUS", "true"},
                      {"DISPLAY_NAME", kNames[seat]}};
        if (seat == 0 && withCards) {
            // The hand as the player left it: three groups.
            json cards = dealtCards();
            // A card of face -1 parts two groups. The second position counts the first separator,
            // so the order of the inserts matters: 4 cards, separator, 4 cards, separator, 5
            // cards, 15 entries in all.
            cards.insert(cards.begin() + 4, card(-1, -1));
            cards.insert(cards.begin() + 9, card(-1, -1));
            entry["CARDS"] = cards;
        }
        entries.push_back(entry);
    }
    return {{"TAG", "ROOM_INFO"}, {"PLAYER_NAME", "-1"}, {"ROOM_ID", "1042"}, {"ROUND", "1"},        {"Verient", "1"},
            {"VerientType", "0"}, {"GAME_ENTRY", "10"},  {"Price", "18"},     {"ROOM_DATA", entries}};
}

std::vector<std::string> TableRig::resumeBurst(int count) {
    std::vector<json> burst;
    burst.push_back(roomInfo(true));
    burst.push_back({{"TAG", "GAME_STATE"}, {"VALUE", "7"}});
    burst.push_back({{"TAG", "SYNCHRONIZE"},
                     {"PLAYER", kMe},
                     {"SORT", "true"},
                     {"ACCEPT_PANEL", "false"},
                     {"FINAL_POP", "false"},
                     {"DEACLARE", "false"},
                     {"TIME", "0"},
                     {"MESSAGE", ""},
                     {"MESSAGE_PANEL", "false"}});
    burst.push_back({{"TAG", "SYNCHRONIZE_GAME"}, {"RESULT_PANEL", "false"}, {"NEW_GAME", "false"}});
    for (const char* object : {"1", "2", "4"})
        burst.push_back({{"TAG", "GAME_OBJECT_STATUS"}, {"PLAYER", kMe}, {"OBJECT", object}, {"VALUE", "false"}});
    // Here the hand goes out flat, without the separators that roomInfo(true) puts in.
    json mine = dealtCards();
    for (int seat = 0; seat < kSeats; ++seat) {
        json entry = {{"TAG", "SYNCHRONIZED_PLAYER"},
                      {"PLAYER_ID", seat == 0 ? std::string(kMe) : opponent(seat - 1)},
                      {"STATUS", "true"}};
        if (seat == 0) entry["CARDS"] = mine;
        burst.push_back(entry);
    }
    burst.push_back(withCard({{"TAG", "JOKER_CARD"}}, 31, 90));
    burst.push_back(withCard({{"TAG", "OPEN_CARD"}}, 23, 91));
    for (int seat = 0; seat < kSeats; ++seat) {
        const std::string id = seat == 0 ? std::string(kMe) : opponent(seat - 1);
        burst.push_back({{"TAG", "TOTAL_POINT"}, {"PLAYER", id}, {"STATE", "1"}, {"SCORE", "0"}, {"VALUE", "0"}});
        json pairs = json::array();
        // Steps of 6 keep the faces of up to six seats apart: seat 0 gets 10, 16, 22, 28 and seat
        // 1 gets 11, 17, 23, 29.
        for (int k = 0; k < 4; ++k) pairs.push_back(json::array({std::to_string(10 + seat + k * 6), "1"}));
        burst.push_back({{"TAG", "PLAYER_DISCARD"}, {"PLAYER_ID", id}, {"CARDS", pairs}});
    }
    // The turns played meanwhile: every opponent in turn draws, ticks, discards.
    std::vector<json> discards(kSeats, json::array());
    // Each pass adds 12 messages to the opening 9 + 3 * kSeats. With six seats and a count of 500
    // that is 27 + 40 * 12 = 507, and the resize below cuts the last turn off after its third
    // tick.
    for (int turn = 0; static_cast<int>(burst.size()) < count; ++turn) {
        // Only opponents take turns, so the player's hand stays as dealt; kSeats must be at least
        // 2 for the remainder to be defined.
        const int seat = turn % (kSeats - 1);
        const std::string id = opponent(seat);
        // 11 and 52 have no common factor, so faces run through all of 1 to 52 before one repeats:
        // 1, 12, 23, 34, 45, 4.
        const int face = 1 + (turn * 11) % 52;
        const int cardId = 200 + turn;
        burst.push_back({{"TAG", "TURN"}, {"PLAYER", id}, {"DISPLAY_NAME", kNames[seat + 1]}, {"TIME", "30"}});
        burst.push_back({{"TAG", "CURRENT_TURN"}, {"PLAYER", id}, {"VALUE", kMe}, {"DISPLAY_NAME", kNames[seat + 1]}});
        for (int tick = 30; tick > 24; --tick)
            burst.push_back({{"TAG", "TIME"},
                             {"PLAYER", id},
                             {"VALUE", std::to_string(tick)},
                             {"TIMER_TYPE", "true"},
                             {"TURN_ID", "t" + std::to_string(turn)}});
        burst.push_back(withCard({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", id}}, face, cardId));
        burst.push_back({{"TAG", "MY_CARD"}, {"PLAYER", id}, {"INDEX", std::to_string(face)}, {"VALUE", "0"}});
        // The list grows with the seat's turns and is sent whole each time, so later messages are
        // longer.
        discards[static_cast<std::size_t>(seat)].push_back(json::array({std::to_string(face), "1"}));
        burst.push_back(
            {{"TAG", "PLAYER_DISCARD"}, {"PLAYER_ID", id}, {"CARDS", discards[static_cast<std::size_t>(seat)]}});
        burst.push_back(withCard({{"TAG", "OPEN_CARD"}}, face, cardId));
    }
    // A count below the opening's size skips the turns and trims the opening itself.
    burst.resize(static_cast<std::size_t>(count));
    std::vector<std::string> texts;
    texts.reserve(burst.size());
    for (const json& m : burst) texts.push_back(m.dump());
    return texts;
}

// The room comes first, without cards, and the hand follows in CARDS_INFO; the closing advance
// gives the deal time to play out, so callers start from a settled table.
void TableRig::seatAndDeal() {
    chat(roomInfo(false));
    chat({{"TAG", "GAME_STATE"}, {"VALUE", "7"}});
    chat({{"TAG", "START_DEAL"}});
    chat(withCard({{"TAG", "JOKER_CARD"}}, 31, 90));
    chat(withCard({{"TAG", "OPEN_CARD"}}, 23, 91));
    chat({{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}, {"CARDS", dealtCards()}});
    h.advance(3.5);
}

Pellora::CardHolderScript& TableRig::holder() const { return *scene->cardHolder; }

// Thirteen between turns and fourteen after the player's draw, which is how the turn benchmark
// tells that a turn went right.
int TableRig::heldCards() const { return Pellora::HandCards::count(scene->cardHolder); }
