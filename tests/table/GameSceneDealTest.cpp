#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/GameController.h"
#include "link/TurnManager.h"
#include "table/DeclarePanel.h"
#include "tests/table/GameSceneFixture.h"

namespace {

using namespace gamescene;

const std::string kScripts = RUMMY_REPLAY_DIR;
// The scripts' local player and the others, by table number.
const std::string kAsha = "101";
const char* const kOthers[] = {"202", "203", "204", "205", "206"};

// What a player sees of the table, to tell whether a message moved it.
struct TableView {
    std::string hand;
    std::vector<std::string> seats;
    std::string status;
    std::string openDeck;
    bool myTurn = false;
    bool turnOn = false;

    bool operator==(const TableView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TableView& v) {
    out << "hand [" << v.hand << "] status \"" << v.status << "\" open " << v.openDeck << " turn " << v.myTurn << "/"
        << v.turnOn << " seats";
    for (const auto& s : v.seats) out << " {" << s << "}";
    return out;
}

class GameSceneDealTest : public GameSceneTest {
public:
    TableView view() {
        TableView v;
        v.hand = handIds();
        v.status = status();
        v.openDeck = h.sprite(kCanvas + "openDeck");
        v.myTurn = GameController::isMyTurn;
        v.turnOn = Pellora::Player::isTurnOn;
        const int seats = session->NumberofUser == 6 ? 5 : 1;
        for (int n = 1; n <= seats; ++n) {
            const Pellora::Opponent& s = seat(n);
            v.seats.push_back(
                s.player_id + " " + s._name + " " + std::to_string(s.playerStatus) + " " +
                h.text(kCanvas + "chairs/Seat" + std::to_string(n) + "/UserData/Plate/Coin") +
                (s.hasNode() && s.node().activeSelf() ? " shown" : " hidden") +
                (h.shown(kCanvas + "chairs/Seat" + std::to_string(n) + "/UserData/Dealer") ? " dealer" : ""));
        }
        return v;
    }
    // The six-seat script: seated, tossed, dealt, one opponent's turn, then the local player's draw.
    void sixSeatsDrawn() { play(readScript(kScripts + "/deal-6-seats.replay")); }
    Pellora::Card* held(int id) const {
        for (engine::Node* slot : scene->cardHolder->shownSlots())
            if (auto* c = slot->getComponent<Pellora::Card>(); c && c->CardID == id) return c;
        return nullptr;
    }
};

TEST_F(GameSceneDealTest, ASixSeatDealFromTheRoomToTheResults) {
    h.prefs().SetInt(PrefKeys::VIBRATION, 1);
    sixSeatsDrawn();
    EXPECT_EQ(h.platform().vibrations, 1) << "one buzz for the one turn";
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(session->NumberofUser, 6);
    EXPECT_EQ(seated, (std::vector<std::string>{"202", "203", "204", "205", "206"}));
    // Table numbers 2..6 go round from the user's left.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(seat(n).player_id, kOthers[n - 1]) << n;
    EXPECT_EQ(h.text(kCanvas + "chairs/Seat3/UserData/Plate/Name"), "John M");
    EXPECT_TRUE(h.shown(kCanvas + "chairs/Seat1/UserData/Dealer")) << "Ravi deals";
    EXPECT_FALSE(h.shown(kCanvas + "currentPlayer/Dealer"));
    EXPECT_EQ(h.text(kCanvas + "chairs/Seat5/UserData/Plate/Coin"), "Drop");
    EXPECT_TRUE(h.shown(kCanvas + "chairs/Seat5/UserData/PackIcon"));
    EXPECT_EQ(h.text(kCanvas + "chairs/Seat2/UserData/Plate/Coin"), "12");
    EXPECT_FALSE(h.shown(kCanvas + "chairs/Seat2/selectedCard")) << "the toss cards went with the dealer";
    EXPECT_EQ(GameController::JokerCard, 5);
    EXPECT_EQ(h.sprite(kCanvas + "WildJoker"), "cards/31");
    EXPECT_EQ(h.sprite(kCanvas + "openDeck"), "cards/49") << "meera's discard";
    EXPECT_EQ(h.node(kCanvas + "openDeck").image()->tint.a, 1.0f);

    // The local turn: the tap on the closed deck asked for the card, which came in as its own group.
    EXPECT_EQ(sent("REQUEST_NEW_CARD"), 1);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 14);
    EXPECT_TRUE(GameController::isMyTurn);
    EXPECT_TRUE(Pellora::Player::isTurnOn) << "TIME for me";
    EXPECT_EQ(status(), "Asha turn");
    EXPECT_TRUE(h.shown(kCanvas + "currentPlayer/TimeObject"));
    EXPECT_EQ(h.text(kCanvas + "currentPlayer/TimeObject/timerValue"), "24");
    EXPECT_TRUE(shown("Discard")) << "the drawn card is picked";
    EXPECT_TRUE(shown("ShowBtn"));

    // The discard goes through the seat: the card flies, lands, and only then is sent.
    h.tap(kCanvas + "Discard");
    EXPECT_EQ(sent("MY_CARD"), 0);
    h.advance(1.05);
    ASSERT_EQ(sent("MY_CARD"), 1);
    EXPECT_EQ(h.sentMessages().back()["VALUE"], "14");
    EXPECT_EQ(h.sprite(kCanvas + "openDeck"), "cards/16");
    EXPECT_EQ(held(14), nullptr);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13);
    h.chat(about("MY_CARD", kAsha, {{"VALUE", "14"}, {"INDEX", "16"}}));
    EXPECT_EQ(sent("UPDATE_CARD"), 1);

    // The turn passes on: the local flags drop at the next player's clock.
    h.chat(about("TURN", "204", {{"DISPLAY_NAME", "John Mathew"}, {"TIME", 30}}));
    h.chat(about("TIME", "204", {{"VALUE", 30}, {"TIMER_TYPE", true}, {"TURN_ID", "t3"}}));
    EXPECT_FALSE(GameController::isMyTurn);
    EXPECT_FALSE(Pellora::Player::isTurnOn);
    EXPECT_FALSE(scene->decksReact());
    EXPECT_EQ(status(), "John Mathew turn");
    EXPECT_FALSE(h.shown(kCanvas + "currentPlayer/TimeObject"));
    EXPECT_TRUE(h.shown(kCanvas + "chairs/Seat3/UserData/TimeObject"));

    // John shows; everyone still in puts down their groups; the results come in one row a player.
    h.chat(about("REQUEST_SHOW_CARD", "204", {{"DISPLAY_NAME", "John Mathew"}}));
    EXPECT_TRUE(shown("MessagePanel"));
    h.chat(about("GAME_FINISH", kAsha, {{"TIME", 20}, {"VALUE", "John Mathew has declared."}}));
    ASSERT_TRUE(shown("Declarebtn"));
    h.advance(2.5);
    h.tap(kCanvas + "Declarebtn/SubmitBtn");
    EXPECT_EQ(sent("FINAL_CARD_DONE"), 1);
    const char* names[] = {"Asha", "Ravi", "meera", "John Mathew", "Kabir", "Zoya"};
    const char* ids[] = {"101", "202", "203", "204", "205", "206"};
    for (int i = 0; i < 6; ++i)
        h.chat(about("RESULT", ids[i],
                     {{"DISPLAY_NAME", names[i]},
                      {"WINNER", i == 3},
                      {"VALUE", json::array({wireCard(2, 1), wireCard(3, 2)})},
                      {"POINT", i == 3 ? 0 : 20 + i},
                      {"SCORE", i == 3 ? 0 : 20 + i},
                      {"PACK_STATE", i == 5 ? "Drop" : "Lost"}}));
    EXPECT_TRUE(shown("ResultPanel"));
    EXPECT_EQ(resultRows(), 6);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 0);

    // The next deal starts clean, with everybody still seated.
    h.chat(json{{"TAG", "START_DEAL"}});
    h.frame();
    EXPECT_EQ(resultRows(), 0);
    EXPECT_FALSE(shown("ResultPanel"));
    EXPECT_EQ(h.node(kCanvas + "openDeck").image()->tint.a, 0.0f) << "no open card before the deal's";
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(seat(n).player_id, kOthers[n - 1]);
    // The room state of the next deal lists the same table: nobody is announced as joining again.
    const std::vector<std::string> script = readScript(kScripts + "/deal-6-seats.replay");
    const json again = json::parse(script.at(4));
    ASSERT_EQ(again["TAG"], "ROOM_INFO");
    h.chat(again);
    EXPECT_EQ(status(), "");
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(seat(n).player_id, kOthers[n - 1]);
}

// What the room server's own game sends around a turn that ran out and a finish: the table follows it.
TEST_F(GameSceneDealTest, TheServersMovesAroundATurnAndAFinishShowOnTheTable) {
    dealt();
    const std::string finishSlot = kCanvas + "FinishSlot/Card";
    auto myTurnWith = [this](int face, int id) {
        h.chat(about("TURN", kMe, {{"DISPLAY_NAME", "Asha"}, {"TIME", 30}}));
        h.chat(about("TIME", kMe, {{"VALUE", 30}, {"TIMER_TYPE", true}, {"TURN_ID", "t"}}));
        h.chat(withCard(about("YOUR_NEW_CARD", kMe), face, id));
        h.advance(0.5);
        ASSERT_EQ(scene->cardHolder->shownCardCount(), 14);
    };
    myTurnWith(39, 42);

    // The room state sent to everyone when a player drops lists every hand empty: hands are private.
    json everyone = roomInfo();
    for (json& entry : everyone["ROOM_DATA"]) entry["CARDS"] = json::array();
    h.chat(everyone);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 14) << "the hand is not emptied by a room state";

    // The turn runs out with a card picked: the server discards the drawn card and passes the turn on.
    h.tap(held(42)->node().path());
    ASSERT_TRUE(shown("Discard"));
    h.chat(about("TURN", kRavi, {{"DISPLAY_NAME", "Ravi"}, {"TIME", 30}}));
    EXPECT_FALSE(shown("Discard")) << "no discard control in another player's turn";
    h.chat(about("MY_CARD", kMe, {{"INDEX", 39}, {"VALUE", "42"}}));
    EXPECT_EQ(h.sprite(kCanvas + "openDeck"), "cards/39") << "the server's discard is on the open deck";
    h.chat(about("TIME", kRavi, {{"VALUE", 29}, {"TIMER_TYPE", true}, {"TURN_ID", "u"}}));
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13);

    // The next turn finishes on the slot: the question hides the play buttons, "Declare" shows the card.
    myTurnWith(40, 43);
    h.tap(held(43)->node().path());
    ASSERT_TRUE(shown("ShowBtn"));
    h.drag(held(43)->node().path(), kCanvas + "FinishSlot");
    ASSERT_TRUE(h.shown(kCanvas + "GameFinishPanel"));
    EXPECT_FALSE(shown("Discard"));
    EXPECT_FALSE(shown("ShowBtn"));
    h.tap(kCanvas + "GameFinishPanel/Box/YesBtn");
    EXPECT_EQ(sent("DONE"), 1);
    EXPECT_TRUE(h.shown(finishSlot));
    EXPECT_EQ(h.sprite(finishSlot), "cards/40");
    EXPECT_FALSE(h.shown(kCanvas + "FinishSlot/Hint"));

    // The next deal starts with the slot free again.
    h.chat(json{{"TAG", "START_DEAL"}});
    EXPECT_FALSE(h.shown(finishSlot));
    EXPECT_TRUE(h.shown(kCanvas + "FinishSlot/Hint"));
}

// A player back at the table in the middle of a turn: the room state gives the hand, the synchroniser the
// panels, and the turn goes on from where it was.
TEST_F(GameSceneDealTest, AReconnectMidTurnRestoresTheTableFromTheRoomStateAndTheSyncMessages) {
    session->NumberofUser = 6;
    session->Varient = 3;
    user->ConnectionId = "101";
    user->Name = "Asha";
    open();
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", 7}});
    // Fourteen cards in two groups with the group break, as the hand was sent before the loss.
    json cards = json::array();
    for (int i = 0; i < 14; ++i) {
        if (i == 3 || i == 7) cards.push_back(json{{"RANK", -1}, {"CARD_INDEX", -1}, {"SUIT", -1}, {"INDEX", -1}});
        cards.push_back(wireCard(40 + (i % 13), i + 1));
    }
    json data = json::array();
    const char* names[] = {"Asha", "Ravi", "meera", "John Mathew", "Kabir", "Zoya"};
    const int statuses[] = {1, 1, 3, 1, 5, 1};
    for (int i = 0; i < 6; ++i) {
        json entry = {{"PLAYER_ID", i == 0 ? "101" : kOthers[i - 1]},
                      {"DISPLAY_NAME", names[i]},
                      {"TABLE_NUMBER", (i + 3) % 6 + 1},
                      {"PLAYER_STATUS", statuses[i]},
                      {"STATUS", true}};
        if (i == 0) entry["CARDS"] = cards;
        data.push_back(entry);
    }
    h.chat(json{{"TAG", "ROOM_INFO"},
                {"PLAYER_NAME", 101},
                {"ROOM_ID", "1042"},
                {"ROUND", 2},
                {"Verient", 3},
                {"VerientType", 101},
                {"GAME_ENTRY", 100},
                {"Price", 500},
                {"ROOM_DATA", data}});
    EXPECT_EQ(session->MyTable, 4);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 14);
    EXPECT_EQ(handIds(), "1 2 3 | 4 5 6 7 | 8 9 10 11 12 13 14") << "the groups as they were";
    // Table numbers 5, 6, 1, 2, 3 are seats 1..5 from the user at 4.
    EXPECT_EQ(seat(1).player_id, "202");
    EXPECT_EQ(seat(2).player_id, "203");
    EXPECT_EQ(h.text(kCanvas + "chairs/Seat2/UserData/Plate/Coin"), "Drop") << "dropped before the loss";
    EXPECT_EQ(seat(4).player_id, "205");
    EXPECT_TRUE(h.shown(kCanvas + "chairs/Seat4/Chair")) << "an empty chair";
    EXPECT_FALSE(h.shown(kCanvas + "chairs/Seat1/Chair"));
    EXPECT_NE(status().find("joined the table"), std::string::npos);

    h.chat(about("SYNCHRONIZE", "101",
                 {{"SORT", true},
                  {"ACCEPT_PANEL", false},
                  {"FINAL_POP", false},
                  {"DEACLARE", false},
                  {"MESSAGE_PANEL", false}}));
    h.chat(json{{"TAG", "SYNCHRONIZE_GAME"}, {"RESULT_PANEL", false}, {"NEW_GAME", false}});
    h.chat(about("GAME_OBJECT_STATUS", "101", {{"OBJECT", 4}, {"VALUE", false}}));
    EXPECT_TRUE(shown("SortBtn"));
    EXPECT_FALSE(shown("ResultPanel"));
    EXPECT_FALSE(shown("MessagePanel"));
    EXPECT_FALSE(shown("SyncDeclarePanel"));

    h.chat(about("CURRENT_TURN", "101", {{"VALUE", "101"}, {"DISPLAY_NAME", "Asha"}}));
    h.chat(about("TIME", "101", {{"VALUE", 12}, {"TIMER_TYPE", true}, {"TURN_ID", "t9"}}));
    EXPECT_TRUE(GameController::isMyTurn);
    EXPECT_TRUE(Pellora::Player::isTurnOn);
    EXPECT_FALSE(scene->decksReact()) << "the card of this turn is already drawn";
    EXPECT_EQ(status(), "Asha turn");

    // The synchronised player record carries the hand again: it is rebuilt, not doubled.
    json again = about("SYNCHRONIZED_PLAYER", "101", {{"PLAYER_ID", "101"}, {"STATUS", true}, {"CARDS", cards}});
    h.chat(again);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 14);
    EXPECT_EQ(handIds(), "1 2 3 | 4 5 6 7 | 8 9 10 11 12 13 14");

    // And the turn ends the usual way.
    h.tap(held(14)->node().path());
    ASSERT_TRUE(shown("Discard"));
    h.tap(kCanvas + "Discard");
    h.advance(1.05);
    EXPECT_EQ(sent("MY_CARD"), 1);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13);
}

struct BadCase {
    const char* name;
    std::vector<json> messages;
    // What may differ from the table before, beyond nothing at all.
    std::function<void(GameSceneDealTest&, TableView&)> expect = {};
};

// Messages that make no sense at this point of the deal: nothing breaks, and the table stays as the last
// good message left it.
TEST_F(GameSceneDealTest, BadSequencesLeaveTheTableAsTheLastGoodStateLeftIt) {
    const std::vector<BadCase> cases = {
        {
            "messages for a player no seat holds",
            {about("TURN", "999", {{"DISPLAY_NAME", "Nobody"}, {"TIME", 30}}),
             about("TIME", "999", {{"VALUE", 3}, {"TIMER_TYPE", false}}), withCard(about("TOSS_CARD", "999"), 7, 900),
             withCard(about("YOUR_NEW_CARD", "999"), 8, 901), about("MY_CARD", "999", {{"VALUE", "3"}, {"INDEX", "3"}}),
             about("PACK_PLAYER", "999", {{"DISPLAY_NAME", "Nobody"}}),
             about("TOTAL_POINT", "999", {{"STATE", 3}, {"SCORE", 80}}), about("DEALER", "999"),
             about("REMOVE_PLAYER", "999", {{"DISPLAY_NAME", "Nobody"}}),
             about("CARDS_INFO", "999", {{"CARDS", dealtCards()}})},
        },
        {"a 15th card from either deck",
         {withCard(about("YOUR_NEW_CARD", kAsha), 20, 40), withCard(about("YOUR_DEAL_CARD", kAsha), 21, 41)}},
        {"a card the hand does not hold",
         {about("LEAVE_EXTRA_CARD", kAsha, {{"VALUE", "52"}, {"CARD_TYPE", "1"}}),
          withCard(about("YOUR_NEW_CARD", kAsha), 16, 14)},
         [](GameSceneDealTest&, TableView& v) { v.turnOn = false; }},
        {"a second deal of the same deal", {about("CARDS_INFO", kAsha, {{"CARDS", dealtCards()}})}},
        {"a deal of fifteen cards",
         {about("CARDS_INFO", kAsha,
                {{"CARDS",
                  [] {
                      json cards = dealtCards();
                      cards.push_back(wireCard(50, 30));
                      cards.push_back(wireCard(51, 31));
                      return cards;
                  }()}})}},
        {"tags out of order",
         {json{{"TAG", "ROUND_FINISH"}}, json{{"TAG", "REMOVE_SCORE_BOARD"}}, about("TIMER_STOP", "202"),
          json{{"TAG", "WAITING_FOR_NEXT_ROUND"}}, about("SORT_BTN", kAsha), json{{"TAG", "REMOVE_MESSAGE"}},
          json{{"TAG", "RESULT_MESSAGE"}, {"ROOM_MESSAGE", "early"}}},
         [](GameSceneDealTest&, TableView& v) { v.status = "Waiting for next deal."; }},
        {"unreadable fields and texts",
         {json{{"TAG", "ROOM_INFO"}, {"PLAYER_NAME", "abc"}, {"ROOM_DATA", json::array()}},
          json{{"TAG", "TURN"}, {"PLAYER", json::array()}}, about("TIME", kAsha, {{"VALUE", "soon"}}),
          about("CARDS_INFO", kAsha, {{"CARDS", "none"}}), about("YOUR_NEW_CARD", kAsha, {{"CARD_INDEX", "x"}}),
          json{{"TAG", "OPEN_CARD"}, {"CARD_INDEX", 99}}, json{{"TAG", "JOKER_CARD"}}, json::array({1, 2})}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameController::restoreStartValues();
        Pellora::Player::isTurnOn = false;
        seated.clear();
        scene = nullptr;
        sixSeatsDrawn();
        TableView expected = view();
        for (const json& m : c.messages) h.chat(m);
        h.advance(2.5);
        if (c.expect) c.expect(*this, expected);
        EXPECT_EQ(view(), expected);
        EXPECT_EQ(h.engine().activeScreen(), "GameScene");
    }
}

}  // namespace
