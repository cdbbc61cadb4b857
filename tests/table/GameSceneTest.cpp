/*
 * Plays whole stretches of a card table against the real screen: server messages go in as JSON
 * picked out by TAG, buttons are tapped and the clock is stepped by hand. What comes out is read
 * back as visible nodes, texts, cards in the hand and messages sent to the server. Each case first
 * opens or deals a table, and the order after that matters, because a turn needs a hand and a
 * submit needs an open declaration. GameController keeps its state in statics shared by the cases,
 * so the table-driven test resets it before each entry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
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
#include "link/ListnerDelegate.h"
#include "link/TurnManager.h"
#include "table/DeclarePanel.h"
#include "table/GameScene.h"
#include "table/GameSceneLayout.h"
#include "table/TableResultRow.h"
#include "tests/support/Harness.h"
#include "tests/table/GameSceneFixture.h"

using json = nlohmann::json;
using Pellora::GameController;
using Pellora::GameScene;

namespace {

using namespace gamescene;

TEST_F(GameSceneTest, OpensWithTheTableLaidOutAndThePlayControlsHidden) {
    // The screen is opened twice within one test. The seat count is written to the session before
    // open(), so that the chairs are laid out for it.
    for (int seats : {2, 6}) {
        SCOPED_TRACE(std::to_string(seats) + " seats");
        session->NumberofUser = seats;
        open();
        // The local player sits at currentPlayer, outside chairs, so 2 seats give 1 chair and 6
        // seats give 5.
        EXPECT_EQ(h.node(kCanvas + "chairs").childCount(), static_cast<std::size_t>(seats - 1));
        // Only existence is checked here, not visibility; the hidden controls are checked through
        // shown() below.
        for (const char* name : {"currentPlayer", "closeDeck", "closeDeck/Bend", "openDeck", "WildJoker", "FinishSlot",
                                 "Hand/CardHolder", "Hand/Point_Score", "GameBar", "GameBar/BackButton"})
            EXPECT_NE(h.tryNode(kCanvas + name), nullptr) << name;
        for (const char* name : {"GroupBtn", "ShowBtn", "DropBtn", "SortBtn", "DisCardBtn", "Discard", "Declarebtn",
                                 "MessagePanel", "ResultPanel", "resultPopUp", "InsufficientPopUp", "TableIDPopUp",
                                 "TableJoinPopUp", "GameFinishPanel", "MenuPanel", "SettingPanel", "QuitGamePanel"})
            EXPECT_FALSE(shown(name)) << name;
        EXPECT_TRUE(shown("GameBar/BackButton"));
        // This panel is put out of sight by sibling order, not by being switched off: a lower
        // index is drawn earlier, so the felt covers it.
        EXPECT_LT(h.node(kCanvas + "ConnectionError").siblingIndex(), h.node(kCanvas + "Felt").siblingIndex())
            << "kept behind the table";
    }
}

TEST_F(GameSceneTest, ATwoSeatDealFromTheTossToTheNextDeal) {
    open();
    h.chat(roomInfo());
    EXPECT_EQ(seated, std::vector<std::string>{kRavi}) << "only the opponent takes a chair";
    EXPECT_EQ(session->MyTable, 1);
    // Numbers travel as strings on the wire, here and in TIME, POINT and CARD_INDEX, so the
    // receiving side has to convert them.
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "3"}});
    EXPECT_FALSE(shown("MessageBar"));
    h.chat(json{{"TAG", "START_DEAL"}});
    h.chat(about("TOSS_CARD", kMe));
    h.chat(about("TOSS_WINNER", kRavi, {{"DISPLAY_NAME", "Ravi"}}));
    EXPECT_EQ(status(), "Ravi won the toss.");

    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "7"}});
    h.chat(about("CARDS_INFO", kMe));
    // The CARDS_INFO message above is given no cards here; the hand is filled directly through the
    // controller with cards 1 to 13.
    for (int i = 0; i < 13; ++i) GameController::addCardInHand(card(i + 1), false);
    h.frame();

    // My turn with 13 cards: drop allowed at a Points table, the decks answer taps.
    h.chat(about("TURN", kMe, {{"TIME", "30"}}));
    EXPECT_TRUE(GameController::isMyTurn);
    EXPECT_TRUE(shown("DropBtn"));
    EXPECT_TRUE(scene->decksReact());
    // select() works as a toggle: this call picks the first card and the same call below lets it
    // go. With 13 cards a selection offers neither Discard nor ShowBtn, since a card must be drawn
    // first.
    select(0);
    EXPECT_FALSE(shown("Discard")) << "no discard before drawing";
    EXPECT_FALSE(shown("ShowBtn"));
    select(0);
    EXPECT_TRUE(shown("DropBtn")) << "nothing selected again";

    // Drawing from the closed deck: the card lands as its own group at the right end after 0.4 s.
    GameController::addCardFromCloseDeck(card(40));
    // The two steps bracket the 0.4 s flight: at 0.3 s the hand still has 13 cards, at 0.45 s the
    // fourteenth has landed.
    h.advance(0.3);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13);
    h.advance(0.15);
    ASSERT_EQ(scene->cardHolder->shownCardCount(), 14);
    const auto slots = scene->cardHolder->shownSlots();
    // Stops the test before size() - 2 can wrap round, as size() is unsigned.
    ASSERT_GE(slots.size(), 2u);
    EXPECT_EQ(slots.back()->getComponent<Pellora::Card>()->CardID, 40);
    // shownSlots() lists separators as well as cards, and a separator is a slot without a Card
    // component. That is why the slot count can exceed the card count.
    EXPECT_EQ(slots[slots.size() - 2]->getComponent<Pellora::Card>(), nullptr) << "a separator before it";
    EXPECT_FALSE(h.shown(kCanvas + "FlyingCard")) << "landed and parked for the next flight";

    // With 14 cards the same kind of selection now offers both ways to get rid of one: Discard and
    // ShowBtn.
    select(3);
    EXPECT_TRUE(shown("Discard"));
    EXPECT_TRUE(shown("ShowBtn"));
    // Read the id before the tap, because afterwards the card has left the hand and position 3
    // means another card.
    const int discarded = handCard(3)->CardID;
    h.tap(kCanvas + "Discard");
    EXPECT_FALSE(shown("Discard"));
    // The card flies to the open deck and lands before the discard goes out, a second after the tap.
    h.advance(0.9);
    EXPECT_EQ(sent("MY_CARD"), 0);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13) << "landed on the open deck";
    // Brings the time since the tap to 1.05 s, just past the one second after which MY_CARD goes
    // out.
    h.advance(0.15);
    // Must hold before back() is read below, which needs at least one sent message.
    ASSERT_EQ(sent("MY_CARD"), 1);
    EXPECT_EQ(h.sentMessages().back()["VALUE"], std::to_string(discarded));
    // The message carries the card's id in the deal, while the picture on the deck comes from its
    // face index; the two are separate numbers.
    EXPECT_EQ(h.sprite(kCanvas + "openDeck"), FaceCode::pictureName(card(discarded).index));
    // The server's echo of the discard, not the tap, is what makes the client send UPDATE_CARD. An
    // echo for Ravi further down leaves the count at 1.
    h.chat(about("MY_CARD", kMe, {{"VALUE", std::to_string(discarded)}}));
    EXPECT_EQ(sent("UPDATE_CARD"), 1) << "the hand's arrangement follows the own discard";
    EXPECT_TRUE(Pellora::TurnManager::getInstance()->canLeave());

    // Ravi's turn: he takes the open card and discards.
    h.chat(about("TURN", kRavi));
    EXPECT_FALSE(GameController::isMyTurn);
    EXPECT_FALSE(shown("DropBtn"));
    EXPECT_FALSE(scene->decksReact());
    // TIME also carries the turn's id, which the controller keeps for the running turn.
    h.chat(about("TIME", kRavi, {{"VALUE", "29"}, {"TURN_ID", "t2"}}));
    EXPECT_EQ(GameController::turnID, "t2");
    h.chat(about("MY_CARD", kRavi));
    EXPECT_EQ(sent("UPDATE_CARD"), 1);

    // My next turn from the open deck, then a show the server refuses.
    h.chat(about("TURN", kMe));
    GameController::addCardFromOpenDeck(card(41));
    h.advance(0.45);
    ASSERT_EQ(scene->cardHolder->shownCardCount(), 14);
    // A show needs one selected card, the one to finish with. It leaves the hand when ShowBtn is
    // tapped (14 to 13), DONE goes out only on the confirmation, and a DONT_SHOW puts the card
    // back (13 to 14).
    select(0);
    h.tap(kCanvas + "ShowBtn");
    EXPECT_TRUE(shown("GameFinishPanel"));
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13) << "the finishing card waits out of the hand";
    h.tap(kCanvas + "GameFinishPanel/Box/YesBtn");
    EXPECT_EQ(sent("DONE"), 1);
    h.chat(about("DONT_SHOW", kMe, {{"ROOM_MESSAGE", "Your groups are not complete."}}));
    EXPECT_TRUE(shown("NotDeclarePanel"));
    EXPECT_EQ(h.text(kCanvas + "NotDeclarePanel/NotDeclareText"), "Your groups are not complete.");
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 14) << "the refused card is back in the hand";
    // The refusal closes by itself, so no tap is needed before play goes on.
    h.advance(2.1);
    EXPECT_FALSE(shown("NotDeclarePanel"));

    // Ravi drops; then Ravi declares and I group my cards and answer.
    h.chat(about("PACK_PLAYER", kRavi, {{"DISPLAY_NAME", "Ravi"}}));
    EXPECT_EQ(status(), "Ravi has dropped the game");
    h.chat(about("GAME_FINISH", kMe, {{"TIME", "30"}, {"VALUE", "Ravi declared. Submit your groups."}}));
    EXPECT_TRUE(shown("Declarebtn"));
    EXPECT_EQ(h.text(kCanvas + "Declarebtn/Title"), "Ravi declared. Submit your groups.");
    // Counted after GAME_FINISH was handled, so the three sends expected below all fall within the
    // 2.5 s step: at about 0, 1 and 2 s.
    const int before = sent("UPDATE_CARD");
    h.advance(2.5);
    EXPECT_EQ(sent("UPDATE_CARD"), before + 3) << "one arrangement a second, the first at once";
    // TIME was 30 and two whole seconds have been counted off after the first tick, so the label
    // reads 28.
    EXPECT_EQ(h.text(kCanvas + "Declarebtn/timeText"), "Declare (28)");
    h.tap(kCanvas + "Declarebtn/SubmitBtn");
    // Submitting after another player's declaration sends FINAL_CARD_DONE. FINAL_CARD is kept for
    // the player who made the show, as the next test checks.
    EXPECT_EQ(sent("FINAL_CARD_DONE"), 1);
    EXPECT_EQ(sent("FINAL_CARD"), 0);
    EXPECT_FALSE(shown("Declarebtn"));
    // Taken after the tap, so anything the submit itself sends is not mistaken for a countdown
    // tick.
    const int afterSubmit = sent("UPDATE_CARD");
    h.advance(3);
    EXPECT_EQ(sent("UPDATE_CARD"), afterSubmit) << "the countdown stopped with the submit";

    h.chat(about("VALID_DACLARATION", kMe, {{"VALUE", "Valid declaration"}}));
    EXPECT_TRUE(shown("MessagePanel"));
    EXPECT_EQ(h.text(kCanvas + "MessagePanel/MessageText"), "Valid declaration");
    EXPECT_EQ(h.node(kCanvas + "MessagePanel").image()->tint, GameScene::ValidationCard);

    // Results: one row per player, the winner with the cup, a gap between groups.
    const json hand =
        json::array({{{"CARD_INDEX", "2"}}, {{"CARD_INDEX", "3"}}, {{"CARD_INDEX", "-1"}}, {{"CARD_INDEX", "20"}}});
    // In the hand used for these results, the CARD_INDEX of -1 is no card but the break between
    // two groups.
    h.chat(about("RESULT", kRavi,
                 {{"DISPLAY_NAME", "Ravi"},
                  {"WINNER", "true"},
                  {"VALUE", hand},
                  {"POINT", "0"},
                  {"SCORE", "0"},
                  {"PACK_STATE", ""}}));
    h.chat(about("RESULT", kMe,
                 {{"DISPLAY_NAME", "Asha"},
                  {"WINNER", "false"},
                  {"VALUE", hand},
                  {"POINT", "20"},
                  {"SCORE", "20"},
                  {"PACK_STATE", "Lost"}}));
    // The same result is sent again on purpose: the row count below must stay 2, so a repeated
    // player may not get a second row.
    h.chat(about("RESULT", kMe,
                 {{"DISPLAY_NAME", "Asha"},
                  {"WINNER", "false"},
                  {"VALUE", hand},
                  {"POINT", "20"},
                  {"SCORE", "20"},
                  {"PACK_STATE", "Lost"}}));
    EXPECT_TRUE(shown("ResultPanel"));
    ASSERT_EQ(resultRows(), 2);
    // Rows stand in the order in which the results first arrived, Ravi before the local player.
    auto* winner = scene->Result_Container->childAt(0).getComponent<Pellora::TableResultRow>();
    auto* mine = scene->Result_Container->childAt(1).getComponent<Pellora::TableResultRow>();
    EXPECT_TRUE(winner->Cup->activeSelf());
    // Ravi's PACK_STATE is empty and the cup marks him instead, so the text is hidden.
    EXPECT_FALSE(winner->result_text->activeSelf());
    EXPECT_EQ(mine->result_text->text()->text, "Lost");
    EXPECT_EQ(mine->Point->text()->text, "20");
    const auto& slotsOfRow = mine->Panel->children();
    EXPECT_EQ(slotsOfRow[0]->image()->sprite, "cards/2");
    EXPECT_EQ(slotsOfRow[1]->image()->sprite, "cards/3");
    // The break takes three slots. Cards 2 and 3 fill slots 0 and 1, slots 2 to 4 stay hidden, and
    // card 20 comes out at slot 5.
    for (int gap = 2; gap < 5; ++gap)
        EXPECT_FALSE(slotsOfRow[static_cast<std::size_t>(gap)]->activeSelf()) << "the group break leaves a gap";
    EXPECT_EQ(slotsOfRow[5]->image()->sprite, "cards/20");

    h.chat(about("LOSS_GAME", kMe, {{"VALUE", "50"}}));
    EXPECT_TRUE(shown("resultPopUp"));
    EXPECT_EQ(h.text(kCanvas + "resultPopUp/Box/Title"), "Sorry! You lose Rs.50.00");
    EXPECT_FALSE(GameController::GameStarted);

    // The next deal clears the board.
    h.chat(json{{"TAG", "START_DEAL"}});
    h.frame();
    EXPECT_EQ(resultRows(), 0);
    EXPECT_FALSE(shown("ResultPanel"));
    // -1 stands for no joker chosen yet, so the last deal's joker cannot carry over.
    EXPECT_EQ(GameController::JokerCard, -1);
}

TEST_F(GameSceneTest, OwnShowSubmitsFinalCardAndAnInvalidDeclarationShowsRed) {
    dealt();
    h.chat(about("TURN", kMe));
    h.chat(about("REQUEST_SHOW_CARD", kMe, {{"DISPLAY_NAME", "Asha"}, {"TIME", "20"}, {"VALUE", "Submit"}}));
    EXPECT_TRUE(shown("Declarebtn"));
    // The request names the local player, so this is an own show: the declare panel opens but the
    // flag stays false until the submit, which raises it.
    EXPECT_FALSE(GameController::isGameOver);
    h.tap(kCanvas + "Declarebtn/SubmitBtn");
    EXPECT_EQ(sent("FINAL_CARD"), 1);
    EXPECT_EQ(sent("FINAL_CARD_DONE"), 0);
    EXPECT_TRUE(GameController::isGameOver);

    h.chat(about("INVALID_DACLARATION", kMe, {{"VALUE", "Invalid declaration"}}));
    EXPECT_EQ(h.node(kCanvas + "MessagePanel").image()->tint, GameScene::InValidationCard);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 0) << "the hand empties";
    EXPECT_FALSE(shown("Declarebtn"));
}

TEST_F(GameSceneTest, GroupButtonGroupsTheSelectedCardsInTheOrderTheyWereSelected) {
    dealt();
    // Ids are noted before grouping, because grouping moves the cards and positions 0, 2 and 7
    // then hold others.
    const int third = handCard(2)->CardID;
    const int first = handCard(0)->CardID;
    const int eighth = handCard(7)->CardID;
    select(7);
    select(0);
    select(2);
    ASSERT_TRUE(shown("GroupBtn"));
    h.tap(kCanvas + "GroupBtn");
    h.frame();
    EXPECT_EQ(handCard(0)->CardID, eighth);
    EXPECT_EQ(handCard(1)->CardID, first);
    EXPECT_EQ(handCard(2)->CardID, third);
    EXPECT_FALSE(shown("GroupBtn"));
    // Three grouped cards fill slots 0 to 2, so the slot at index 3 has to be the break.
    EXPECT_EQ(scene->cardHolder->shownSlots()[3]->getComponent<Pellora::Card>(), nullptr) << "then a separator";
}

TEST_F(GameSceneTest, AReturningPlayerAnswersAnotherPlayersDeclarationAndTheCountdownStops) {
    open();
    h.chat(roomInfo());
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "7"}});
    for (int i = 0; i < 13; ++i) GameController::addCardInHand(card(i + 1), false);
    // The resume message carries its switches as the strings "true" and "false". DEACLARE is the
    // one set here, and it opens SyncDeclarePanel in place of the usual Declarebtn.
    h.chat(about("SYNCHRONIZE", kMe,
                 {{"SORT", "false"},
                  {"ACCEPT_PANEL", "false"},
                  {"FINAL_POP", "false"},
                  {"DEACLARE", "true"},
                  {"TIME", "20"},
                  {"MESSAGE", "Submit your groups"},
                  {"MESSAGE_PANEL", "false"}}));
    // A room state after the resume resets the hub's flag; the answer must still be an answer.
    h.chat(roomInfo());
    EXPECT_FALSE(GameController::isGameOver);
    ASSERT_TRUE(shown("SyncDeclarePanel"));
    // Lets the countdown run for a while first, so that the later check shows the submit stopping
    // it and not a countdown that never began.
    h.advance(1.5);
    h.tap(kCanvas + "SyncDeclarePanel/SubmitBtn");
    EXPECT_EQ(sent("FINAL_CARD_DONE"), 1);
    EXPECT_EQ(sent("FINAL_CARD"), 0);
    EXPECT_FALSE(shown("SyncDeclarePanel"));
    const int afterSubmit = sent("UPDATE_CARD");
    h.advance(3);
    EXPECT_EQ(sent("UPDATE_CARD"), afterSubmit);
}

TEST_F(GameSceneTest, ALocalEntryThatIsNotActiveStillSeatsTheOpponents) {
    open();
    // A copy of the usual room data with just the first entry's status changed, so the result can
    // be compared with the normal seating.
    json waiting = roomInfo();
    waiting["ROOM_DATA"][0]["PLAYER_STATUS"] = "0";
    h.chat(waiting);
    EXPECT_EQ(seated, std::vector<std::string>{kRavi});
    EXPECT_EQ(session->MyTable, 1);
}

// One row of the table-driven test below. The session is set from the row, a table is dealt, the
// messages are sent in order and then check looks at the outcome.
struct EdgeCase {
    // More than a label: the loop searches this text. "changing" sets ChangeRoom, "private" sets
    // game mode 2, and "14 cards" draws a card before the messages. Rewording a name can therefore
    // change its setup.
    const char* name;
    // As the rows use it: 1 is a Points table, 2 Deals and 3 Pool.
    int varient;
    // As the rows use it: 1 is a cash game and 3 is practice.
    int gameType;
    std::vector<json> messages;
    // The lambdas in the table capture nothing, so the fixture and the harness are handed to them
    // here.
    std::function<void(GameSceneTest&, Harness&)> check;
};

TEST_F(GameSceneTest, EdgeCasesOfTheTableMessages) {
    const std::vector<EdgeCase> cases = {
        {"TURN at a Deals table shows no drop",
         2,
         1,
         {about("TURN", kMe)},
         [](GameSceneTest& t, Harness&) { EXPECT_FALSE(t.shown("DropBtn")); }},
        {"TURN at a Pool table shows the drop",
         3,
         1,
         {about("TURN", kMe)},
         [](GameSceneTest& t, Harness&) { EXPECT_TRUE(t.shown("DropBtn")); }},
        {"WINNER at practice has no amount",
         1,
         3,
         {about("WINNER", kMe, {{"VALUE", "50"}})},
         [](GameSceneTest&, Harness& h) {
             EXPECT_EQ(h.text(kCanvas + "resultPopUp/Box/Title"), "Congrats! You won.");
         }},
        {"WINNER at cash has two decimals",
         1,
         1,
         {about("WINNER", kMe, {{"VALUE", "50"}})},
         [](GameSceneTest&, Harness& h) {
             EXPECT_EQ(h.text(kCanvas + "resultPopUp/Box/Title"), "Congrats! You won Rs.50.00");
         }},
        {"REQUEST_SHOW_CARD of another is not shown to a dropped player",
         1,
         1,
         {about("PACK_PLAYER", kMe), about("REQUEST_SHOW_CARD", kRavi, {{"DISPLAY_NAME", "Ravi"}, {"TIME", "9"}})},
         [](GameSceneTest& t, Harness&) {
             // The local PACK_PLAYER comes first in this row; without it the player would still be
             // in the game and the case would test nothing.
             EXPECT_FALSE(t.shown("MessagePanel"));
             EXPECT_TRUE(t.shown("currentPlayer/PackIcon")) << "the seat's own drop mark";
         }},
        {"TIME for another hides the newest of 14 cards",
         1,
         1,
         {about("TURN", kMe), about("YOUR_NEW_CARD", kMe), about("TIME", kRavi)},
         [](GameSceneTest& t, Harness&) { EXPECT_EQ(t.scene->cardHolder->shownCardCount(), 13); }},
        {"LEAVE_TABLE while changing tables keeps the screen",
         1,
         1,
         {about("LEAVE_TABLE", kMe)},
         [](GameSceneTest&, Harness& h) {
             // Gives the screen a frame to react before it is checked that GameScene is still the
             // active one.
             h.frame();
             EXPECT_EQ(h.engine().activeScreen(), "GameScene");
             EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
         }},
        {"ROOM_INFO for another player changes nothing",
         1,
         1,
         {json{{"TAG", "ROOM_INFO"}, {"PLAYER_NAME", kRavi}, {"ROOM_DATA", json::array()}}},
         [](GameSceneTest& t, Harness&) {
             EXPECT_TRUE(t.scene->seatedPlayers().contains(kRavi));
             // The list is cleared before each deal, so the single entry is Ravi from this row's
             // own deal.
             EXPECT_EQ(t.seated.size(), 1u) << "nobody re-seated";
         }},
        {"isGameOver is false after TURN",
         1,
         1,
         {about("GAME_FINISH", kMe, {{"TIME", "5"}}), about("TURN", kRavi)},
         [](GameSceneTest&, Harness&) { EXPECT_FALSE(GameController::isGameOver); }},
        {"WAITING_FOR_PLAYER at a private table",
         1,
         1,
         {json{{"TAG", "WAITING_FOR_PLAYER"}}},
         [](GameSceneTest& t, Harness&) { EXPECT_EQ(t.status(), "Waiting for Table Creator to start the game."); }},
        {"HIDE_SPLIT_BUTTON hides the split controls",
         3,
         1,
         {json{{"TAG", "HIDE_SPLIT_BUTTON"}}},
         [](GameSceneTest& t, Harness&) { EXPECT_FALSE(t.shown("SplitButton")); }},
        {"LEAVE_FOR_COIN shows the balance pop-up",
         1,
         1,
         {about("LEAVE_FOR_COIN", kMe)},
         [](GameSceneTest& t, Harness&) { EXPECT_TRUE(t.shown("InsufficientPopUp")); }},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the controller's static values left by the previous row. The drop flag lives on
        // the user, so it is cleared separately on the next line.
        GameController::restoreStartValues();
        user->isDrop = false;
        session->Varient = c.varient;
        session->GameType = c.gameType;
        session->ChangeRoom = std::string(c.name).find("changing") != std::string::npos;
        h.prefs().SetInt(PrefKeys::GameMode, std::string(c.name).find("private") != std::string::npos ? 2 : 1);
        // Set to a real value so that the LEAVE_TABLE row can tell a cleared id from one that was
        // never there.
        h.prefs().SetString(PrefKeys::TABLE_ID, "1042");
        seated.clear();
        dealt();
        if (std::string(c.name).find("14 cards") != std::string::npos) {
            // The drawn card needs its 0.4 s flight, so 0.45 s passes before the messages are
            // sent. A failed ASSERT here leaves the whole test, and the remaining rows do not run.
            GameController::addCardFromCloseDeck(card(50));
            h.advance(0.45);
            ASSERT_EQ(scene->cardHolder->shownCardCount(), 14);
        }
        for (const json& m : c.messages) h.chat(m);
        c.check(*this, h);
    }
}

TEST_F(GameSceneTest, BadSequencesChangeNothingThatTheyShouldNot) {
    dealt();
    h.chat(about("TURN", kMe));
    ASSERT_TRUE(GameController::isMyTurn);
    // Taken after the local TURN, so it holds whatever status line that message produced.
    const std::string before = status();

    // A player no seat holds: the local turn, decks, hand and status line stay as they were.
    for (const char* tag : {"TURN", "CURRENT_TURN", "TIME", "PACK_PLAYER", "REMOVE_PLAYER", "REQUEST_SHOW_CARD",
                            "TOSS_WINNER", "INVALID_DACLARATION"})
        h.chat(about(tag, "99", {{"DISPLAY_NAME", "Nobody"}, {"TIME", "5"}}));
    EXPECT_TRUE(GameController::isMyTurn);
    EXPECT_TRUE(scene->decksReact());
    EXPECT_TRUE(shown("DropBtn"));
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 13);
    EXPECT_EQ(status(), before);
    EXPECT_FALSE(shown("MessagePanel"));

    // Fields that are not numbers and texts that are not JSON: the reaction stops, nothing breaks.
    h.chat(json{{"TAG", "ROOM_INFO"}, {"PLAYER_NAME", "abc"}, {"ROOM_DATA", json::array()}});
    EXPECT_EQ(seated.size(), 1u);
    EXPECT_TRUE(scene->seatedPlayers().contains(kRavi));
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "many"}});
    // 7 is the state from the deal; a value that cannot be converted must leave it in place and
    // not turn it into 0.
    EXPECT_EQ(Pellora::TurnManager::getInstance()->gameState, 7);
    h.chat(about("TOTAL_POINT", kMe, {{"STATE", "x"}, {"VALUE", "40"}}));
    EXPECT_FALSE(user->isDrop);
    h.chat(about("GAME_FINISH", kMe, {{"TIME", "soon"}}));
    EXPECT_FALSE(scene->Declarebtn->getComponent<Pellora::DeclarePanel>()->counting()) << "no countdown without a time";
    // Four ways a message can be malformed: text that is no JSON, JSON that is no object, a TAG
    // that is no string, and a VALUE that is no list of cards.
    h.chat("not json at all");
    h.chat("[1,2,3]");
    h.chat(json{{"TAG", 5}});
    h.chat(json{{"TAG", "RESULT"}, {"PLAYER", kMe}, {"VALUE", "not cards"}});
    // Tags out of order: a result before anything, a deal end before a deal.
    h.chat(json{{"TAG", "ROUND_FINISH"}});
    h.chat(json{{"TAG", "START_DEAL"}});
    h.chat(json{{"TAG", "REMOVE_SCORE_BOARD"}});
    // Gives delayed reactions time to run, so that a late failure would still show up in this
    // test.
    h.advance(1);
    EXPECT_EQ(resultRows(), 0);
    EXPECT_EQ(h.engine().activeScreen(), "GameScene");
}

TEST_F(GameSceneTest, TheHeartbeatShowsTheErrorPanelAtItsFifthRunWithoutKeepAlive) {
    open();
    // Steps the clock by whole heartbeat periods, so the test follows kHeartbeatSeconds if that
    // value changes.
    const auto runs = [&](int n) { h.advance(n * GameScene::kHeartbeatSeconds); };
    engine::Node& error = h.node(kCanvas + "ConnectionError");
    // A lambda and not a stored bool, because the order changes during the test and has to be read
    // anew each time.
    const auto behind = [&] { return error.siblingIndex() < h.node(kCanvas + "Felt").siblingIndex(); };
    runs(4);
    EXPECT_TRUE(behind());
    runs(1);
    EXPECT_TRUE(error.activeInHierarchy());
    // The last sibling is drawn last, so the panel now covers everything else under its parent.
    EXPECT_EQ(error.siblingIndex(), static_cast<int>(error.parent()->childCount()) - 1);
    // The message alone is not expected to hide the panel; the check comes after the next
    // heartbeat run.
    h.chat(json{{"TAG", "CONNECTION"}});
    runs(1);
    EXPECT_TRUE(behind()) << "behind the table again";
}

TEST_F(GameSceneTest, BackKeyOpensTheMenuAndTheMenuLeavesOrChangesTheTable) {
    open();
    h.prefs().SetString(PrefKeys::TABLE_ID, "1042");
    h.pressBack();
    h.frame();
    EXPECT_TRUE(shown("MenuPanel"));
    EXPECT_EQ(h.engine().activeScreen(), "GameScene");
    h.tap(kCanvas + "MenuPanel/Box/LeaveBtn");
    EXPECT_TRUE(shown("QuitGamePanel"));
    h.tap(kCanvas + "QuitGamePanel/Box/YesBtn");
    EXPECT_EQ(sent("LEAVE_ROOM"), 1);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");

    // The first leave emptied the id, so a new one is set before the second way out is tried. The
    // sent count runs on through the test, hence 2 below.
    h.prefs().SetString(PrefKeys::TABLE_ID, "1043");
    scene->leaveAndJoin();
    EXPECT_EQ(sent("LEAVE_ROOM"), 2);
    EXPECT_TRUE(session->ChangeRoom);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0);
}

TEST_F(GameSceneTest, SortSendsSortDoneAndTheSoundSwitchFlipsThePreference) {
    dealt();
    // The button starts hidden on an opened table, so it is switched on by hand to be tapped.
    h.node(kCanvas + "SortBtn").setActive(true);
    h.tap(kCanvas + "SortBtn");
    EXPECT_EQ(sent("SORT_DONE"), 1);
    EXPECT_FALSE(shown("SortBtn"));

    // Starting from 1 fixes the direction of the flip: one tap must give 0 and the text OFF.
    h.prefs().SetInt(PrefKeys::SOUND, 1);
    h.tap(kCanvas + "GameBar/SoundBtn");
    h.tap(kCanvas + "SettingPanel/Box/soundBtnRow/soundBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::SOUND), 0);
    EXPECT_EQ(h.text(kCanvas + "SettingPanel/Box/soundBtnRow/soundBtn/State"), "OFF");
}

TEST_F(GameSceneTest, GameBarShowsTheTableAndThePrizeOnlyAfterAGame) {
    session->Varient = 3;
    open();
    auto fields = [&] {
        std::vector<std::string> out;
        // A refilled bar can still list nodes already marked as destroyed, so these are skipped to
        // read just the current entries.
        for (const auto& f : h.node(kCanvas + "GameBar/Container").children())
            if (!f->destroyed()) out.push_back(f->find("Text")->text()->text);
        return out;
    };
    h.chat(roomInfo({{"Verient", "3"}, {"VerientType", "150"}}));
    // VerientType 150 gives the bare label POOL, whereas 101 in the second message is added to it
    // as POOL 101.
    EXPECT_EQ(fields(), (std::vector<std::string>{"#1042", "1", "POOL", "Entry: Rs.10"}));
    // Marks the end of a game. The ROOM_INFO that follows passes a Price, and the bar gains its
    // fifth entry.
    h.chat(json{{"TAG", "NEW_GAME_WAITING"}, {"ROOM_MESSAGE", "Next game soon"}});
    h.chat(roomInfo({{"Verient", "3"}, {"VerientType", "101"}, {"Price", "18.50"}}));
    EXPECT_EQ(fields(), (std::vector<std::string>{"#1042", "1", "POOL 101", "Entry: Rs.10", "Prize: Rs.18.50"}));
}

}  // namespace

// Stands outside the unnamed namespace but still finds kMe and the other helpers, since the using
// directive inside that namespace also reaches the enclosing scope.
TEST_F(GameSceneTest, AResultRowLeavesOutCardsThatHaveNoPicture) {
    dealt();
    const json hand = json::array({{{"CARD_INDEX", "2"}},
                                   {{"CARD_INDEX", "90"}},
                                   {{"CARD_INDEX", "0"}},
                                   {{"CARD_INDEX", "-7"}},
                                   {{"CARD_INDEX", "53"}}});
    // No PACK_STATE is passed here, and the row must be built all the same.
    h.chat(about("RESULT", kMe, {{"DISPLAY_NAME", "Asha"}, {"WINNER", "false"}, {"VALUE", hand}, {"POINT", "20"}}));
    ASSERT_EQ(resultRows(), 1);
    const auto* row = scene->Result_Container->childAt(0).getComponent<Pellora::TableResultRow>();
    std::vector<std::string> shownCards;
    // Hidden slots are passed over, so what counts is which pictures show: of 2, 90, 0, -7 and 53,
    // only 2 and 53 do.
    for (const auto& slot : row->Panel->children())
        if (slot->activeSelf()) shownCards.push_back(slot->image()->sprite);
    EXPECT_EQ(shownCards, (std::vector<std::string>{"cards/2", "cards/53"}));
}
