/*
 * Checks the exact JSON text that each table command sends, and what the commands do when sending
 * fails. The fixture opens a screen holding a `UserController`, whose fields the commands read to
 * fill in the player and names. The harness's room keeps the sent texts in `sent` and can be told
 * to fail, while subscriptions count the events the commands raise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "account/UserController.h"
#include "connection/TableCommands.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "tests/support/Harness.h"

using Pellora::GameController;

namespace {

class TableCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Order matters here: the screen is registered, then opened, and only then is there a
        // `UserController` instance to fill in.
        h.registerScreen("S", [](engine::Node& root) { root.addChild("User").addComponent<UserController>(); });
        h.open("S");
        auto* user = UserController::getInstance();
        // Three different values show which field each command uses: the connection id becomes
        // "PLAYER", `Name` appears in the rejoin sentences and `RealName` is the display name.
        user->ConnectionId = "42";
        user->Name = "Asha";
        user->RealName = "Asha Rao";
    }
    Harness h;
};

TEST_F(TableCommandsTest, WritesTagFirstThenTheFieldsInOrderAllAsStrings) {
    struct Case {
        std::function<void()> send;
        const char* expected;
    };
    // Numbers and flags are written as strings, so 9 becomes "9" and true becomes "True".
    // `SendGroupDetail` is the exception: it receives finished JSON and sends it on unchanged.
    const Case cases[] = {
        {[] { TableCommands::sendGameRequest(); }, R"({"TAG":"GAME_REQUEST","DISPLAY_NAME":"Asha Rao"})"},
        {[] { TableCommands::SendMyCard("17", "25"); }, R"({"TAG":"MY_CARD","VALUE":"17","INDEX":"25","PLAYER":"42"})"},
        {[] { TableCommands::allCardAreDone(9); }, R"({"TAG":"DONE","PLAYER":"42","VALUE":"9"})"},
        {[] { TableCommands::EnableDrop(true); }, R"({"TAG":"AUTO_DROP","VALUE":"True"})"},
        {[] { TableCommands::EnableDrop(false); }, R"({"TAG":"AUTO_DROP","VALUE":"False"})"},
        {[] { TableCommands::sendLastState("NONE", 0); },
         R"({"TAG":"PLAYER_STATE","STATE":"NONE","REQUEST_NUMBER":"0"})"},
        {[] { TableCommands::sendReJoinRequest(); }, R"({"TAG":"RE_JOIN","VALUE":"Asha rejoined the game."})"},
        {[] { TableCommands::reJoinNextGameRequest(); },
         R"({"TAG":"READY_FOR_NEXT_DEAL","VALUE":"Asha ready for the next game."})"},
        {[] { TableCommands::leaveGame(); }, R"({"TAG":"LEAVE_ROOM","PLAYER":"42"})"},
        {[] { TableCommands::dropGame(); }, R"({"TAG":"DROP","PLAYER":"42"})"},
        {[] { TableCommands::sendCardHistoryRequest("7"); }, R"({"TAG":"PLAYER_CARD_REQUEST","VALUE":"7"})"},
        {[] { TableCommands::sendNewCardRequest(); }, R"({"TAG":"REQUEST_NEW_CARD"})"},
        {[] { TableCommands::sendSortDone(); }, R"({"TAG":"SORT_DONE"})"},
        {[] { TableCommands::SendGroupDetail(R"({"TAG":"UPDATE_CARD","VALUE":["3","-1","4"]})"); },
         R"({"TAG":"UPDATE_CARD","VALUE":["3","-1","4"]})"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a size of 1 proves that this command sent exactly one message.
        // The assertion also guards the access to `sent[0]`.
        h.room().sent.clear();
        c.send();
        ASSERT_EQ(h.room().sent.size(), 1u) << c.expected;
        EXPECT_EQ(h.room().sent[0], c.expected);
    }
}

TEST_F(TableCommandsTest, AFailedSendIsLoggedReportedAndStillClosesTheDeal) {
    int reconnects = 0;
    int starts = 0;
    auto a = GameController::onReConnectServer.subscribe([&] { ++reconnects; });
    auto b = GameDelegate::onStartGame.subscribe([&] { ++starts; });
    h.room().failing = true;
    for (auto send : {&TableCommands::cardDeclare, &TableCommands::finalCardDone, &TableCommands::checkSplitAmount}) {
        // Reset on each round, because the previous command left the flag true and would hide one
        // that fails to set it.
        GameController::isGameOver = false;
        send();
        EXPECT_TRUE(GameController::isGameOver);
    }
    TableCommands::sendGameRequest();
    // Three from the loop and one from the game request: each failed send asks for a reconnect
    // once.
    EXPECT_EQ(reconnects, 4);
    EXPECT_EQ(starts, 1) << "the game request raises onStartGame even when the send failed";
    EXPECT_TRUE(h.log().contains("not connected"));
}

TEST_F(TableCommandsTest, DisconnectSendsNothingAndChangingRoomFlagsIt) {
    int leaves = 0;
    auto a = GameDelegate::onLeaveGame.subscribe([&] { ++leaves; });
    // The stored table id is what the log line names as the room being left.
    h.prefs().SetString("TABLE_ID", "room-9");
    TableCommands::Disconnect();
    EXPECT_TRUE(h.room().sent.empty());
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(h.log().contains("Leave from room room-9"));
}

}  // namespace
