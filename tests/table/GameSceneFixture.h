/*
 * Sets up a table screen in the test harness, feeds it messages in the room server's form and
 * reads back what the screen shows. SetUp() creates the session and user records and registers the
 * screens; a test may then change the records before open(), dealt() or play() builds the table
 * from them. The message builders return JSON for h.chat(), while helpers such as shown(),
 * status() and handIds() read the outcome. scene is null until open() has run, so helpers that
 * read the hand or the result rows need an opened table.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "link/TurnManager.h"
#include "results/ResultsLayout.h"
#include "table/GameScene.h"
#include "table/Opponent.h"
#include "table/Player.h"
#include "tests/support/Harness.h"

namespace gamescene {

using json = nlohmann::json;
using Pellora::GameController;
using Pellora::GameScene;

inline const std::string kCanvas = "GameScene/Canvas/";
// SetUp() gives the local user this id, so a message about kMe concerns the player whose hand is
// on screen.
inline const std::string kMe = "7";
inline const std::string kRavi = "8";

inline json entry(const std::string& id, int table, const std::string& name) {
    return {{"PLAYER_ID", id},
            {"TABLE_NUMBER", std::to_string(table)},
            {"PLAYER_STATUS", "1"},
            {"STATUS", "true"},
            {"DISPLAY_NAME", name}};
}

inline json roomInfo(json extra = json::object()) {
    json info = {{"TAG", "ROOM_INFO"},
                 {"PLAYER_NAME", "-1"},
                 {"ROOM_ID", "1042"},
                 {"ROUND", "1"},
                 {"Verient", "1"},
                 {"VerientType", "0"},
                 {"GAME_ENTRY", "10"},
                 {"Price", "18"},
                 {"ROOM_DATA", json::array({entry(kMe, 1, "Asha"), entry(kRavi, 2, "Ravi")})}};
    // A key in extra replaces the default of the same name: {"ROUND", "2"} overrides "1", and a
    // ROOM_DATA replaces the whole player list.
    for (auto& [key, value] : extra.items()) info[key] = value;
    return info;
}

inline json about(const std::string& tag, const std::string& player, json extra = json::object()) {
    json msg = {{"TAG", tag}, {"PLAYER", player}};
    for (auto& [key, value] : extra.items()) msg[key] = value;
    return msg;
}

// The table screen with the run's records, a 2-seat cash Points table by default.
class GameSceneTest : public ::testing::Test {
public:
    void SetUp() override {
        // The records hang under a root of their own, marked to survive screen changes, because
        // session and user are used before and after a screen opens.
        engine::Node& records = h.engine().createRoot("Records");
        session = &records.addChild("GameManager").addComponent<GameManager>();
        user = &records.addChild("UserController").addComponent<UserController>();
        h.engine().dontDestroyOnLoad(records);
        user->ConnectionId = kMe;
        user->Name = "Asha";
        session->GameType = 1;
        session->Varient = 1;
        session->NumberofUser = 2;
        h.registerScreen("GameScene", Pellora::ResultsLayout::buildScreen);
        h.registerScreen("RummyLobby", [](engine::Node&) {});
        // Notes the ids of announced players in order, so a test can check who was seated and that
        // nobody was announced twice.
        seatings = GameController::onAddPlayer.subscribe(
            [this](const json& player) { seated.push_back(player.value("PLAYER_ID", "")); });
    }

    void open() {
        h.open("GameScene");
        scene = h.node(kCanvas).getComponent<GameScene>();
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_NE(scene, nullptr);
    }

    // The table seated and dealt: 13 cards in the hand.
    void dealt() {
        open();
        // The variant comes from the session record, so a test that changes session->Varient
        // before dealt() gets a matching room state.
        h.chat(roomInfo({{"Verient", std::to_string(session->Varient)}}));
        h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "7"}});
        h.chat(json{{"TAG", "START_DEAL"}});
        h.chat(json{{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}});
        // The message above carries no card list; the hand is filled directly with ids 1 to 13.
        for (int i = 0; i < 13; ++i) GameController::addCardInHand(card(i + 1), false);
        h.frame();
        ASSERT_EQ(scene->cardHolder->shownCardCount(), 13);
    }

    static CardSet card(int id) {
        CardSet c;
        // 7 and 52 share no factor, so ids 1 to 52 give 52 different faces. Id 1 gives 8, id 2
        // gives 15, and id 8 wraps round to 5.
        c.index = (id * 7) % 52 + 1;
        c.rank = FaceCode::rankOf(c.index);
        c.suit = FaceCode::suitOf(c.index);
        c.ID = id;
        return c;
    }

    Pellora::Card* handCard(int position) const {
        int seen = 0;
        // Group breaks are slots without a Card and are not counted: with slots A, break, B,
        // position 1 is B. A position past the last card gives null.
        for (engine::Node* slot : scene->cardHolder->shownSlots())
            if (auto* c = slot->getComponent<Pellora::Card>(); c && seen++ == position) return c;
        return nullptr;
    }

    // The position must hold a card, since the result of handCard() is used without a check.
    void select(int position) { h.tap(handCard(position)->node().path()); }

    int sent(const std::string& tag) const {
        int n = 0;
        // Messages that are not objects are skipped first, because value() throws on them.
        for (const json& m : h.sentMessages())
            if (m.is_object() && m.value("TAG", "") == tag) ++n;
        return n;
    }

    bool shown(const std::string& name) const { return h.shown(kCanvas + name); }
    std::string status() {
        // Reading the status runs a frame, so it also moves the engine on; shown() does not.
        h.frame();
        return h.text(kCanvas + "NewGameStartedText");
    }
    int resultRows() const {
        int n = 0;
        // A destroyed row can still be listed among the children, so it is counted as nothing.
        for (const auto& row : scene->Result_Container->children()) n += row->destroyed() ? 0 : 1;
        return n;
    }

    // A card object as the server writes it: face code, the card's id in the deal, the joker flag.
    static json wireCard(int face, int id, bool joker = false) {
        // Rank and suit are derived from the face, so the three fields cannot contradict each
        // other.
        return {{"RANK", FaceCode::rankOf(face)},
                {"CARD_INDEX", face},
                {"SUIT", FaceCode::suitOf(face)},
                {"INDEX", id},
                {"JOKER", joker}};
    }
    static json withCard(json message, int face, int id, bool joker = false) {
        // The message is a copy, and card fields it already has are overwritten.
        message.update(wireCard(face, id, joker));
        return message;
    }
    // Thirteen cards with ids 1..13.
    static json dealtCards() {
        json cards = json::array();
        // Faces pair with ids by position: face 2 has id 1, face 53 has id 13. The loop bound must
        // match the length of this list.
        const int faces[] = {2, 3, 4, 15, 28, 41, 9, 22, 35, 44, 45, 12, 53};
        for (int i = 0; i < 13; ++i) cards.push_back(wireCard(faces[i], i + 1));
        return cards;
    }

    Pellora::Player& local() const { return *h.node(kCanvas + "currentPlayer").getComponent<Pellora::Player>(); }
    Pellora::Opponent& seat(int number) const {
        return *h.node(kCanvas + "chairs/Seat" + std::to_string(number)).getComponent<Pellora::Opponent>();
    }
    // The shown cards' ids, left to right, "|" for a group break.
    std::string handIds() const {
        std::string out;
        for (engine::Node* slot : scene->cardHolder->shownSlots()) {
            if (!out.empty()) out += ' ';
            auto* c = slot->getComponent<Pellora::Card>();
            out += c ? std::to_string(c->CardID) : "|";
        }
        return out;
    }

    // A table-replay script: "me ID NAME", one server message (JSON) per line, "wait S", "tap PATH",
    // "drag PATH PATH", "dump" and "#" comments. The room's confirmation ("ROOM_META") sets the session's
    // table as joining does before the table screen is built; the screen opens at the first message.
    static std::vector<std::string> readScript(const std::string& path) {
        std::ifstream in(path);
        // A missing script is recorded as a failure but does not stop the test; the list is then
        // empty and play() does nothing.
        EXPECT_TRUE(in.good()) << "no script at " << path;
        std::vector<std::string> lines;
        // Blank and comment lines are kept, so an index matches the line in the script: at(4) is
        // its fifth line.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void play(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            SCOPED_TRACE(line.substr(0, 80));
            std::istringstream words(line);
            std::string word;
            // A blank line fails the read, which ends the test before word[0] is looked at.
            if (!(words >> word) || word[0] == '#' || word == "dump") continue;
            if (word == "me") {
                // std::ws drops the space after the id, and getline takes the rest, so "me 204
                // John Mathew" keeps the full name.
                words >> user->ConnectionId >> std::ws;
                std::getline(words, user->Name);
                user->RealName = user->Name;
            } else if (word == "wait") {
                double seconds = 0;
                words >> seconds;
                h.advance(seconds);
            } else if (word == "tap") {
                words >> word;
                h.tap(word);
            } else if (word == "drag") {
                std::string to;
                words >> word >> to;
                h.drag(word, to);
            } else {
                // Whatever is not a known command must be JSON; a misspelt command makes parse()
                // throw.
                const json message = json::parse(line);
                // The session's table must be set before open() builds the screen, so this applies
                // only while there is none. The message itself is still sent to the table
                // afterwards.
                if (message.value("TAG", "") == "ROOM_META" && !scene) joined(message);
                if (!scene) open();
                h.chat(message);
            }
        }
    }
    void joined(const json& meta) {
        session->GameType = MessageFields::int32(meta, "GameType");
        session->Varient = MessageFields::int32(meta, "Verient");
        session->VarientType = MessageFields::int32(meta, "VerientType");
        session->NumberofUser = MessageFields::int32(meta, "Table");
        h.prefs().SetInt(PrefKeys::GameMode, MessageFields::int32(meta, "GameMode"));
        h.prefs().SetString(PrefKeys::TABLE_ID, MessageFields::text(meta, "ROOM"));
        // A confirmed room means a live link: the table shows no "connecting" notice.
        session->connectionState = RoomConnectionState::Connected;
    }

    Harness h;
    // These three pointers own nothing; the components belong to nodes in the harness's engine.
    GameManager* session = nullptr;
    UserController* user = nullptr;
    // play() takes null to mean that no screen is open, so a test that replays a script from the
    // start sets it back to null.
    GameScene* scene = nullptr;
    std::vector<std::string> seated;
    // Declared after seated and so destroyed before it: the handler appends to that list.
    engine::Subscription seatings;
};

}  // namespace gamescene
