/*
 * Checks the table replay tool by feeding it scripts of chat lines and steps and comparing what it
 * prints. A ROOM_META line opens GameScene, for which buildStandIn() makes a small node tree;
 * later chat reaches StandInTable through the game controller's event and changes those nodes, and
 * a dump line prints them. The dump finds its parts by node name, so renaming a node here changes
 * the output. The expected line numbers count every script line, including comments and blank
 * ones.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "account/UserController.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "hand/HandLayout.h"
#include "link/CardSet.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/RoomChat.h"
#include "link/TurnManager.h"
#include "tools/table-replay/TableDump.h"
#include "tools/table-replay/TableReplay.h"

using json = nlohmann::json;

namespace {

// A small table in place of the real screen, with the node names the dump reads: it deals the local
// player's cards into the real hand, shows the sort button on the local player's turn (a tap sends
// "SORT"), and shows waiting notices and result rows.
class StandInTable : public engine::Component {
public:
    // buildStandIn() sets these pointers and onMessage() uses them unchecked, so the tree has to
    // be complete before the first message arrives.
    engine::Node* sortButton = nullptr;
    engine::Node* messagePanel = nullptr;
    engine::Node* messageText = nullptr;
    engine::Node* resultPanel = nullptr;
    engine::Node* resultRows = nullptr;
    engine::Node* openDeck = nullptr;

    void OnEnable() override {
        listen(Pellora::GameController::onRecivedMassage,
               [this](const std::string&, const ChatMessage& message) { onMessage(message); });
    }

private:
    void onMessage(const ChatMessage& message) {
        const json* fields = message.object();
        if (!fields) return;
        const std::string& tag = message.tag();
        // After "me 77 Asha" the ConnectionId is "77", so PLAYER "77" is the local player and "88"
        // is not. A missing PLAYER reads as empty text, but a number would make value() throw,
        // whatever the tag.
        const bool mine = fields->value("PLAYER", "") == UserController::getInstance()->ConnectionId;
        // at() throws when the field is missing, unlike value() with its fallback. A script line
        // for these tags must therefore carry VALUE, CARDS or CARD_INDEX.
        if (tag == "GAME_STATE") Pellora::TurnManager::getInstance()->gameState = fields->at("VALUE").get<int>();
        if (tag == "CARDS_INFO" && mine)
            for (const json& card : fields->at("CARDS"))
                Pellora::GameController::addCardInHand(CardSet::fromJson(card), false);
        // Another player's turn hides the button again.
        if (tag == "TURN") sortButton->setActive(mine);
        // The card number is carried in the sprite name: CARD_INDEX 10 becomes "cards/10", which
        // the dump prints as 10D.
        if (tag == "OPEN_CARD")
            openDeck->image()->sprite = "cards/" + std::to_string(fields->at("CARD_INDEX").get<int>());
        if (tag == "PLAYER_WAITING") {
            messagePanel->setActive(true);
            messageText->text()->text = fields->value("ROOM_MESSAGE", "");
        }
        if (tag == "RESULT") {
            resultPanel->setActive(true);
            // Rows are only added, so two RESULT messages give two rows in the order they came.
            engine::Node& row = resultRows->addChild("Row");
            row.addChild("Name").addText(fields->value("DISPLAY_NAME", ""));
            row.addChild("Points").addText(fields->value("POINT", ""));
        }
    }
};

engine::Node& area(engine::Node& parent, const std::string& name, float x, float y) {
    engine::Node& node = parent.addChild(name);
    node.position = {x, y};
    node.size = {120, 60};
    return node;
}

void buildStandIn(engine::Node& root) {
    engine::Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    // onMessage() writes GAME_STATE into the TurnManager instance, so the tree needs one.
    canvas.addChild("Turn").addComponent<Pellora::TurnManager>();
    auto& table = canvas.addChild("Table").addComponent<StandInTable>();

    engine::Node& me = area(canvas, "currentPlayer", 560, 380);
    me.addChild("userName").addText("Asha");
    me.addChild("Coin").addText("1,250.0");
    me.addChild("Symbol").addText("Rs");
    // Hidden, as is Chair below, while Dealer stays active: the dump is expected to give this seat
    // the status dealer alone.
    me.addChild("PackIcon").setActive(false);
    // The table's own seats name their marks as the layout does, not as the seat's fields.
    me.addChild("Dealer");
    me.addChild("Chair").setActive(false);
    engine::Node& chairs = canvas.addChild("chairs");
    engine::Node& seat1 = area(chairs, "Seat1", 100, 100);
    // The quotes in the name are there to make the dump escape them.
    seat1.addChild("UserData").addChild("userName").addText("Bot \"One\"");
    // This active badge with its text gives the seat timer "25" and the turn mark; dealerSymbol
    // below adds dealer.
    engine::Node& badge = seat1.addChild("TimeObject");
    badge.addChild("timerValue").addText("25");
    seat1.addChild("dealerSymbol");
    // An inactive seat is dumped as hidden, with none of its fields.
    area(chairs, "Seat2", 300, 100).setActive(false);

    // Number -1 is the face-down card, dumped as "back".
    area(canvas, "closeDeck", 500, 200).addImage("cards/-1");
    table.openDeck = &area(canvas, "openDeck", 640, 200);
    table.openDeck->addImage("cards/-1");
    area(canvas, "WildJoker", 780, 200).addChild("Face").addImage("cards/5");
    // A picture that is not a card, so the dump calls the slot empty.
    area(canvas, "FinishSlot", 920, 200).addImage("icons/slot");

    engine::Node& sort = area(canvas, "SortBtn", 1100, 400);
    // Sends through the RoomChat service the engine holds at the time of the tap, which is how the
    // text ends up in the replay's output as a "sent:" line.
    sort.addButton().onClick.add(
        [] { engine::Engine::getInstance().service<RoomChat>().sendChat(R"({"TAG":"SORT"})"); });
    // Stays hidden until a TURN for the local player; the test of unreadable lines relies on this
    // when it taps the button without one.
    sort.setActive(false);
    table.sortButton = &sort;
    // Shown but not usable, which the dump marks as GroupBtn(off).
    area(canvas, "GroupBtn", 1100, 300).addButton().interactable = false;

    table.messagePanel = &area(canvas, "MessagePanel", 400, 20);
    table.messageText = &table.messagePanel->addChild("MessageText");
    // The label needs its text from the start, because onMessage() writes into text() without
    // checking for it.
    table.messageText->addText();
    table.messagePanel->setActive(false);
    table.resultPanel = &area(canvas, "ResultPanel", 200, 100);
    table.resultRows = &table.resultPanel->addChild("Result_Container");
    table.resultPanel->setActive(false);
    // Builds the game's own hand, where the cards from CARDS_INFO go.
    Pellora::HandLayout::build(canvas);
}

// Each call uses a replay of its own and returns only what went to out; the log and the result of
// the run are dropped. With withScreen false, GameScene stays unregistered and ROOM_META reports
// that.
std::string run(const std::string& script, bool withScreen = true) {
    std::ostringstream out;
    std::ostringstream log;
    TableReplay replay(out, log, {});
    if (withScreen) replay.engine().registerScreen("GameScene", buildStandIn);
    std::istringstream in(script);
    replay.run(in);
    return out.str();
}

}  // namespace

const char* kDeal = R"(me 77 Asha
{"TAG":"ROOM_META","PLAYER":"77","GameType":"1","Verient":"3","VerientType":"101","Table":"6","GameMode":"1","Price":"25.5","ROOM":"r1"}
{"TAG":"GAME_STATE","VALUE":3}
{"TAG":"CARDS_INFO","PLAYER":"77","CARDS":[{"RANK":12,"CARD_INDEX":25,"SUIT":2,"INDEX":1,"JOKER":false},{"RANK":13,"CARD_INDEX":26,"SUIT":2,"INDEX":2,"JOKER":false},{"RANK":7,"CARD_INDEX":46,"SUIT":4,"INDEX":3,"JOKER":true}]}
{"TAG":"OPEN_CARD","RANK":10,"CARD_INDEX":10,"SUIT":1,"INDEX":9,"JOKER":false}
{"TAG":"PLAYER_WAITING","ROOM_MESSAGE":"Waiting for \"players\""}
)";

TEST(TableReplay, OpensTheTableOfTheRoomMetaAsTheLobbysPlayButtonDoes) {
    // Built here and not through run(), because the checks need the engine while it is still
    // alive.
    std::ostringstream out;
    std::ostringstream log;
    TableReplay replay(out, log, {});
    replay.engine().registerScreen("GameScene", buildStandIn);
    std::istringstream in(kDeal);
    EXPECT_EQ(replay.run(in), 0) << out.str();
    EXPECT_EQ(replay.engine().activeScreen(), "GameScene");
    const GameManager& session = *GameManager::getInstance();
    // ROOM_META carries its values as text, such as "1" and "25.5", and they arrive as numbers.
    // Its "Table" fills NumberofUser with 6, while session.Table stays None, and GameMode goes to
    // the preferences.
    EXPECT_EQ(session.GameType, 1);
    EXPECT_EQ(session.Varient, 3);
    EXPECT_EQ(session.VarientType, 101);
    EXPECT_EQ(session.NumberofUser, 6);
    EXPECT_FLOAT_EQ(session.Price, 25.5f);
    EXPECT_EQ(session.Table, TableType::None);
    EXPECT_EQ(replay.engine().prefs().GetInt("GameMode"), 1);
    EXPECT_EQ(UserController::getInstance()->ConnectionId, "77");
    EXPECT_EQ(UserController::getInstance()->Name, "Asha");
}

TEST(TableReplay, DumpsTheTableAsThePlayerSeesIt) {
    const std::string out = run(std::string(kDeal) + "dump\n");
    const std::string expected =
        "dump line 7 at 0.00 s\n"
        "seat currentPlayer: name \"Asha\" balance \"1,250.0\" unit \"Rs\" timer \"\" status dealer\n"
        "seat Seat1: name \"Bot \\\"One\\\"\" balance \"\" unit \"\" timer \"25\" status dealer,turn\n"
        "seat Seat2: hidden\n"
        "hand: QH KH 7S* <-> | ...";
    // The hand's verdict comes from the real hand's strips; everything else is fixed by the stand-in.
    const auto handAt = out.find("hand:");
    ASSERT_NE(handAt, std::string::npos) << out;
    // Everything before "hand:" has to match exactly. The rest is checked piece by piece below,
    // because the verdict after the cards is not fixed here.
    EXPECT_EQ(out.substr(0, handAt), expected.substr(0, expected.find("hand:"))) << out;
    const std::string rest = out.substr(handAt);
    // rfind() from position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(rest.substr(0, rest.find('\n')).rfind("hand: QH KH 7S* <", 0), 0u) << rest;
    // The newlines on both sides make each search match a whole line, so extra text on it would
    // fail the test.
    for (const char* line : {"\ncloseDeck: back\n", "\nopenDeck: 10D\n", "\nWildJoker: 5D\n", "\nFinishSlot: empty\n",
                             "\nbuttons: GroupBtn(off)\n", "\npanels: MessagePanel\n",
                             "\nmessage: \"Waiting for \\\"players\\\"\"\n", "\nnew game: -\n", "\nend dump\n"})
        EXPECT_NE(rest.find(line), std::string::npos) << line << " in\n" << rest;
    EXPECT_EQ(rest.find("result:"), std::string::npos) << "no result rows while the result panel is hidden";
}

TEST(TableReplay, PrintsWhatTheAppSendsAndTheResultRows) {
    const std::string out = run(std::string(kDeal) +
                                "{\"TAG\":\"TURN\",\"PLAYER\":\"77\",\"TIME\":\"30\"}\n"
                                "tap SortBtn\n"
                                "wait 1.5\n"
                                "{\"TAG\":\"RESULT\",\"PLAYER\":\"77\",\"DISPLAY_NAME\":\"Asha\",\"POINT\":\"0\"}\n"
                                "{\"TAG\":\"RESULT\",\"PLAYER\":\"88\",\"DISPLAY_NAME\":\"Bot\",\"POINT\":\"40\"}\n"
                                "dump\n");
    // Searching for both lines together also shows that nothing was printed between the sent text
    // and the dump.
    EXPECT_NE(out.find("sent: {\"TAG\":\"SORT\"}\ndump line 12"), std::string::npos) << out;
    EXPECT_NE(out.find("dump line 12 at 1.50 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nbuttons: GroupBtn(off) SortBtn\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nresult: \"Asha\" \"0\"\nresult: \"Bot\" \"40\"\n"), std::string::npos) << out;
}

TEST(TableReplay, AnUnreadableLineIsReportedAndTheRunGoesOn) {
    const std::string out =
        run("me 77 Asha\n"
            "# a comment\n"
            "\n"
            "{\"TAG\":\n"
            "[1,2]\n"
            "wait soon\n"
            "wait -1\n"
            "tap\n"
            "tap NoSuchButton\n"
            "tap card:QH\n"
            "jump 3\n"
            "me 77\n"
            "{\"TAG\":\"ROOM_META\",\"GameType\":\"x\"}\n"
            "{\"TAG\":\"ROOM_META\",\"GameType\":\"1\",\"Verient\":\"1\",\"VerientType\":\"0\","
            "\"Table\":\"2\",\"Price\":\"1\"}\n"
            "tap SortBtn\n"
            "dump\n");
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> errors;
    while (std::getline(lines, line))
        if (line.rfind("error: ", 0) == 0) errors.push_back(line.substr(0, line.find(':', 7) + 1));
    const std::vector<std::string> expected = {
        "error: line 4:",  "error: line 5:",  "error: line 6:",  "error: line 7:",  "error: line 8:", "error: line 9:",
        "error: line 10:", "error: line 11:", "error: line 12:", "error: line 13:", "error: line 15:"};
    EXPECT_EQ(errors, expected) << out;
    EXPECT_NE(out.find("error: line 11: unknown step \"jump\""), std::string::npos) << out;
    // The screen is open by now, but no TURN has come, so the button exists and is hidden.
    EXPECT_NE(out.find("error: line 15: SortBtn is not shown"), std::string::npos) << out;
    EXPECT_NE(out.find("dump line 16 at 0.00 s\nseat currentPlayer:"), std::string::npos) << "the run went on: " << out;
}

TEST(TableReplay, WithoutTheTableScreenTheRoomMetaSaysSo) {
    const std::string out =
        run("{\"TAG\":\"ROOM_META\",\"GameType\":\"1\",\"Verient\":\"1\",\"VerientType\":\"0\","
            "\"Table\":\"2\",\"Price\":\"1\"}\ndump\n",
            false);
    // The whole output is compared: after the failed ROOM_META the dump still runs, with no screen
    // to describe.
    EXPECT_EQ(out,
              "error: line 1: the table screen GameScene is not in this build\n"
              "dump line 2 at 0.00 s\nscreen: none\nend dump\n");
}

TEST(TableDump, CardNamesAndQuoting) {
    // The suits follow each other as diamonds, hearts, clubs and spades: 23 is 13 + 10, the ten of
    // hearts, 39 ends the clubs and 40 starts the spades. 53 lies past the 52 suited cards and is
    // PJ; 60 is no card and keeps its number after a question mark.
    EXPECT_EQ(TableDump::cardName(1), "AD");
    EXPECT_EQ(TableDump::cardName(23), "10H");
    EXPECT_EQ(TableDump::cardName(39), "KC");
    EXPECT_EQ(TableDump::cardName(40), "AS");
    EXPECT_EQ(TableDump::cardName(53), "PJ");
    EXPECT_EQ(TableDump::cardName(-1), "back");
    EXPECT_EQ(TableDump::cardName(60), "?60");
    // In the raw string the \n is a backslash and a letter, while the input holds a real line
    // break, so quoted text stays on one line of the dump.
    EXPECT_EQ(TableDump::quoted("a \"b\" \\ c\nd"), R"("a \"b\" \\ c\nd")");
}
