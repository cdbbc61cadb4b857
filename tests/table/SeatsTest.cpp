/*
 * Drives the table through server messages, taps and direct calls, then checks what the seats,
 * hand and decks show and what goes back to the server. Each test builds its own fixture, usually
 * seats opponents or finishes a deal, and steps the clock by hand, so delayed effects are checked
 * just before and just after they fall due. Much of the state checked is in static members of
 * GameController and Player, which outlive a fixture; a test that depends on an old value has to
 * set it first.
 */
#include <gtest/gtest.h>

#include "account/PrefKeys.h"
#include "tests/table/SeatsFixture.h"

using Pellora::GameController;
using Pellora::Player;
using json = nlohmann::json;

namespace {

// Counts clock sounds from its construction on. The handler captures this, so the object must stay
// where it was built. The counter is declared before the subscription, so it is ready before a
// sound can be counted and outlives the subscription on destruction.
struct ClockCount {
    int raised = 0;
    engine::Subscription subscription = GameController::onClockSound.subscribe([this] { ++raised; });
};

}  // namespace

// ---- seating --------------------------------------------------------------------------------------

TEST(Seats, OpponentsSitByTableNumberRelativeToTheUser) {
    struct Case {
        int myTable;
        int theirs;
        int seat;
    };
    for (const Case c : {Case{3, 1, 4}, Case{1, 3, 2}, Case{1, 2, 1}, Case{1, 6, 5}, Case{6, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.myTable) + " vs " + std::to_string(c.theirs));
        SeatsFixture f;
        // The user's number has to be in place before the join, since the seat is worked out from
        // it.
        f.game().MyTable = c.myTable;
        f.join("300", "Neha", c.theirs);
        EXPECT_TRUE(f.h.shown(SeatsFixture::seatPath(c.seat)));
        EXPECT_EQ(f.seat(c.seat).player_id, "300");
        EXPECT_EQ(GameController::Message, "Neha joined the table.");
        // The other four seats must stay hidden, so a player shown twice would fail here.
        for (int other = 1; other <= 5; ++other)
            if (other != c.seat) {
                EXPECT_FALSE(f.h.shown(SeatsFixture::seatPath(other))) << other;
            }
    }
}

TEST(Seats, ATableForTwoUsesItsOneSeatAndNoNumberOutsideTheTableSeatsAnyone) {
    {
        SeatsFixture two(2);
        // Number 4 would be seat 3 at a table of six, but with two seats the only opponent seat is
        // used whatever the number.
        two.join("300", "Neha", 4);
        EXPECT_TRUE(two.h.shown(SeatsFixture::seatPath(1)));
        two.join("301", "Late", 2);  // the seat is taken
        EXPECT_EQ(two.seat(1).player_id, "300");
    }
    SeatsFixture six;
    six.join("302", "Self", 1);  // the user's own number
    six.join("303", "Bad", 9);   // beyond the table
    // Number 3 is free and in range, so it is the user's own id that keeps this entry off the
    // opponents' seats.
    six.join(SeatsFixture::kMe, "Asha", 3);
    // Sent directly because join() takes an int, and this table number is text that cannot be read
    // as one.
    GameController::newPlayer({{"PLAYER_ID", "304"}, {"DISPLAY_NAME", "X"}, {"TABLE_NUMBER", "two"}});
    six.h.frame();
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(six.h.shown(SeatsFixture::seatPath(n))) << n;
}

TEST(Seats, ALongNameShowsItsFirstSixLettersAndTheAvatarItsInitials) {
    SeatsFixture f;
    f.join("300", "abcdefghij", 2);
    EXPECT_EQ(f.h.text(SeatsFixture::seatPath(1) + "/UserData/Plate/Name"), "Abcdef");
    // Only the plate is cut to six letters; the seat keeps the full name, with its first letter
    // raised.
    EXPECT_EQ(f.seat(1)._name, "Abcdefghij");
    EXPECT_EQ(f.h.text(SeatsFixture::seatPath(1) + "/UserData/Ring/Avatar/Initials"), "A");
    f.join("301", "john mathew", 3);
    EXPECT_EQ(f.h.text(SeatsFixture::seatPath(2) + "/UserData/Ring/Avatar/Initials"), "JM");
    // A name in another script is cut by characters, never through one.
    f.join("302", "\u0905\u0928\u093f\u0932\u0915\u0941\u092e\u093e\u0930", 4);
    // The name has nine code points of three bytes each in UTF-8. Six of them, 18 bytes, are kept;
    // a cut at six bytes would have left only two.
    EXPECT_EQ(f.h.text(SeatsFixture::seatPath(3) + "/UserData/Plate/Name"), "\u0905\u0928\u093f\u0932\u0915\u0941");
}

TEST(Seats, ALeavingPlayerFreesTheSeatAndTheLocalBalanceIsNeverShownOnAnOpponent) {
    SeatsFixture f;
    // A recognisable local balance, so that it would show up if an opponent's plate took its text
    // from there. In a Points game the plate is expected to stay empty.
    GameController::coin = 999;
    f.join("300", "Neha", 2);
    EXPECT_EQ(f.h.text(SeatsFixture::seatPath(1) + "/UserData/Plate/Coin"), "");
    GameController::removePlayer("300", "Neha");
    f.h.frame();
    EXPECT_EQ(GameController::Message, "Neha exit from the table.");
    EXPECT_FALSE(f.h.shown(SeatsFixture::seatPath(1)));
    // A vacant seat has an empty player_id, which is why messages with an empty id need a check of
    // their own further down.
    EXPECT_EQ(f.seat(1).player_id, "");
    GameController::removePlayer("nobody", "X");  // changes nothing
    EXPECT_EQ(GameController::Message, "Neha exit from the table.");
}

// ---- the turn clock -------------------------------------------------------------------------------

TEST(Seats, TheClockSoundsInExtraTimeAtThreeSecondsOrLess) {
    struct Case {
        bool normalTime;
        int seconds;
        int clocks;
    };
    for (const Case c : {Case{false, 3, 1}, Case{false, 4, 0}, Case{false, 1, 1}, Case{true, 3, 0}, Case{true, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.normalTime) + " " + std::to_string(c.seconds));
        SeatsFixture f;
        f.fillTable();
        // The vibration count is expected to match the sound count, so the preference is turned on
        // here.
        f.h.prefs().SetInt(PrefKeys::VIBRATION, 1);
        ClockCount clock;
        // Compared as a difference, so vibrations from setting up the table do not count.
        const int vibrationsBefore = f.h.platform().vibrations;
        f.h.chat(json{{"TAG", "TIME"}, {"PLAYER", "203"}, {"VALUE", c.seconds}, {"TIMER_TYPE", c.normalTime}});
        EXPECT_EQ(clock.raised, c.clocks);
        EXPECT_EQ(f.h.platform().vibrations - vibrationsBefore, c.clocks);
        EXPECT_EQ(f.h.text(SeatsFixture::seatPath(3) + "/UserData/TimeObject/timerValue"), std::to_string(c.seconds));
    }
}

TEST(Seats, TheTimerBadgeShowsOnTheNamedSeatOnlyAndStopsWithTheTurn) {
    SeatsFixture f;
    f.fillTable();
    const std::string badge3 = SeatsFixture::seatPath(3) + "/UserData/TimeObject";
    const std::string badge2 = SeatsFixture::seatPath(2) + "/UserData/TimeObject";
    f.h.chat(json{{"TAG", "TURN"}, {"PLAYER", "203"}, {"DISPLAY_NAME", "John Mathew"}, {"TIME", 30}});
    EXPECT_EQ(GameController::Message, "John Mathew turn");
    EXPECT_EQ(GameController::countTimer, 30);
    // Seconds and timer type may come as text as well as number and boolean. With 15 of the turn's
    // 30 seconds left, the bar is scaled to 15 / 30 = 0.5.
    f.h.chat(json{{"TAG", "TIME"}, {"PLAYER", "203"}, {"VALUE", "15"}, {"TIMER_TYPE", "true"}});
    EXPECT_TRUE(f.h.shown(badge3));
    EXPECT_EQ(f.h.node(badge3).image()->tint, Palette::online);
    EXPECT_FLOAT_EQ(f.h.node(SeatsFixture::seatPath(3) + "/UserData/TimeTrack/TimeBar").scale.x, 0.5f);
    // A tick for another player moves the badge: seat 3 loses it as seat 2 gains it. The tint
    // follows the timer type, online for normal time and offline for extra time.
    f.h.chat(json{{"TAG", "TIME"}, {"PLAYER", "202"}, {"VALUE", 10}, {"TIMER_TYPE", false}});
    EXPECT_FALSE(f.h.shown(badge3));
    EXPECT_TRUE(f.h.shown(badge2));
    EXPECT_EQ(f.h.node(badge2).image()->tint, Palette::offline);
    f.h.chat(json{{"TAG", "TIMER_STOP"}, {"PLAYER", "202"}});
    EXPECT_FALSE(f.h.shown(badge2));
    // A tick whose seconds are not a number leaves the seat as it was.
    f.h.chat(json{{"TAG", "TIME"}, {"PLAYER", "202"}, {"VALUE", "soon"}, {"TIMER_TYPE", false}});
    EXPECT_FALSE(f.h.shown(badge2));
}

TEST(Seats, CurrentTurnGoesByConnectionIdNotByShownName) {
    SeatsFixture f;
    f.join("300", "Asha", 2);  // an opponent with the user's own name
    // PLAYER names whose turn it is and VALUE the member the message is meant for. The user's turn
    // starts only when both are the user's id; the shown name is the same throughout and must not
    // decide it.
    json turn{{"TAG", "CURRENT_TURN"}, {"PLAYER", "300"}, {"VALUE", SeatsFixture::kMe}, {"DISPLAY_NAME", "Asha"}};
    f.h.chat(turn);
    EXPECT_FALSE(Player::isTurnOn);
    EXPECT_EQ(GameController::Message, "Asha turn");
    // Emptied so that the next check can tell an ignored message from one that writes the same
    // text again.
    GameController::Message.clear();
    turn["PLAYER"] = SeatsFixture::kMe;
    turn["VALUE"] = "300";  // meant for the other member
    f.h.chat(turn);
    EXPECT_FALSE(Player::isTurnOn);
    EXPECT_EQ(GameController::Message, "");
    turn["VALUE"] = SeatsFixture::kMe;
    f.h.chat(turn);
    EXPECT_TRUE(Player::isTurnOn);
    EXPECT_TRUE(f.turn().canLeave());
    EXPECT_FALSE(f.h.shown(std::string(SeatsFixture::kLocal) + "/AutoDropBtn"));
}

// ---- dealing and drawing --------------------------------------------------------------------------

TEST(Seats, DealtCardsFlipOneByOneAndTheHandIsSortedASecondAfterTheLastFlip) {
    SeatsFixture f;
    f.h.chat(json{{"TAG", "CARDS_INFO"}, {"PLAYER", SeatsFixture::kMe}, {"CARDS", SeatsFixture::dealtCards()}});
    EXPECT_EQ(GameController::Message, "Cards have been distributed.");
    ASSERT_EQ(f.handCount(), 13);
    // The sprite cards/-1 is the back of a card, so another sprite means the card has turned. The
    // row is read anew on each call.
    auto faceShown = [&](int i) { return f.row()[static_cast<std::size_t>(i)]->node().image()->sprite != "cards/-1"; };
    f.h.advance(0.25);  // the first flip turns at 0.2 s
    EXPECT_TRUE(faceShown(0));
    EXPECT_FALSE(faceShown(1));
    f.h.advance(1.0);  // the last starts at 1.2 s
    // This is 1.25 s after the deal: the last card has started but is not yet half way. It shows
    // its face by 1.55 s, and the row is in groups by 2.55 s.
    EXPECT_FALSE(faceShown(12));
    f.h.advance(0.3);
    EXPECT_TRUE(faceShown(12));
    EXPECT_EQ(f.rowFaces().find('|'), std::string::npos) << "not sorted before the second is up";
    f.h.advance(1.0);
    EXPECT_EQ(f.rowFaces(), "2 5 9 | 15 16 17 | 30 31 | 44 45 46 52 | 53");
}

TEST(Seats, ADrawnCardEntersOnceAndNeverAsAFifteenth) {
    SeatsFixture f;
    f.deal();
    // The hand has room for this card, so only the missing turn can be the reason it is refused.
    f.h.chat(SeatsFixture::withCard({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", SeatsFixture::kMe}}, 20, 40));
    EXPECT_EQ(f.handCount(), 13) << "out of turn";
    f.myTurn();
    f.draw(20, 40);
    EXPECT_EQ(f.handCount(), 14);
    EXPECT_EQ(GameController::ExtraCard.ID, 40);
    EXPECT_TRUE(GameController::extraCardFromPack);
    const std::string before = f.rowFaces();
    f.draw(20, 40);  // the same card again
    f.draw(21, 41);  // a fifteenth
    // The whole row is compared, not just the count, because a card swapped for another would
    // still leave fourteen.
    EXPECT_EQ(f.rowFaces(), before);
    EXPECT_EQ(GameController::ExtraCard.ID, 40);
    // A card whose fields are not numbers never reaches the hand.
    f.h.chat(json{{"TAG", "YOUR_NEW_CARD"},
                  {"PLAYER", SeatsFixture::kMe},
                  {"RANK", "x"},
                  {"CARD_INDEX", 3},
                  {"SUIT", 1},
                  {"INDEX", 42}});
    EXPECT_EQ(f.rowFaces(), before);
}

TEST(Seats, TheOpenCardIsTakenOnlyIntoAHandOfThirteen) {
    SeatsFixture f;
    f.deal();
    f.myTurn();
    // The card enters like one from the closed deck, but extraCardFromPack must stay false, as it
    // came from the open deck. The second card meets a hand of fourteen and is refused.
    f.h.chat(SeatsFixture::withCard({{"TAG", "YOUR_DEAL_CARD"}, {"PLAYER", SeatsFixture::kMe}}, 33, 50));
    EXPECT_EQ(f.handCount(), 14);
    EXPECT_FALSE(GameController::extraCardFromPack);
    f.h.chat(SeatsFixture::withCard({{"TAG", "YOUR_DEAL_CARD"}, {"PLAYER", SeatsFixture::kMe}}, 34, 51));
    EXPECT_EQ(f.handCount(), 14);
}

TEST(Seats, DeckTapsAskForACardOnlyInTurnAndWithRoomInTheHand) {
    SeatsFixture f;
    f.deal();
    f.h.tap(SeatsFixture::kCloseDeck);
    EXPECT_TRUE(f.sentTags().empty()) << "out of turn";
    f.myTurn();
    f.h.tap(SeatsFixture::kCloseDeck);
    EXPECT_EQ(f.sentTags(), std::vector<std::string>{"REQUEST_NEW_CARD"});
    // The deck is locked as soon as the request is sent, before the card arrives, so a second tap
    // cannot ask for another one.
    EXPECT_FALSE(f.h.node(SeatsFixture::kCloseDeck).button()->interactable);
    f.draw(20, 40);
    f.h.tap(SeatsFixture::kOpenDeck);
    // Still the one request from before: with fourteen cards in hand the tap gives a message and
    // sends nothing.
    EXPECT_EQ(f.sentTags().size(), 1u);
    EXPECT_EQ(GameController::Message, "You already have an extra card.");
}

// ---- discarding -----------------------------------------------------------------------------------

TEST(Seats, DiscardSendsTheFirstSelectedCardAfterASecondAndTheOpenDeckShowsItThen) {
    SeatsFixture f;
    f.deal();
    f.myTurn();
    f.local().DiscardCard();
    EXPECT_EQ(GameController::Message, "Pick a card from Open/Close deck.");
    f.draw(20, 40);
    f.local().DiscardCard();  // nothing selected
    // Longer than the one-second flight, so a discard sent late would be noticed.
    f.h.advance(1.5);
    EXPECT_TRUE(f.sentTags().empty());

    auto cards = f.row();
    Pellora::Card& second = *cards[4];
    Pellora::Card& first = *cards[1];
    // Tapped in the opposite order to their places in the row, which shows that the leftmost
    // selected card is discarded and not the one selected first.
    f.h.tap(second.node().path());
    f.h.tap(first.node().path());
    // Copied before the discard, because the widget returns to the pool and may then stand for
    // another card.
    const int face = first.Index;
    const int id = first.CardID;
    f.local().DiscardCard();
    f.local().DiscardCard();  // a second press while the card flies
    f.h.advance(0.9);
    EXPECT_TRUE(f.sentTags().empty());
    EXPECT_NE(f.h.sprite(SeatsFixture::kOpenDeck), FaceCode::pictureName(face));
    f.h.advance(0.15);
    const auto sent = f.h.sentMessages();
    // Two presses give one message. In it VALUE is the card's id in the deal and INDEX its face,
    // both as text.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (json{{"TAG", "MY_CARD"},
                             {"VALUE", std::to_string(id)},
                             {"INDEX", std::to_string(face)},
                             {"PLAYER", SeatsFixture::kMe}}));
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), FaceCode::pictureName(face));
    EXPECT_EQ(f.handCount(), 13);
    EXPECT_TRUE(second.isSelected);
    // The widget went back to the hand's pool for the next card drawn.
    EXPECT_EQ(first.node().parent(), &f.holder().node());
    EXPECT_FALSE(first.node().activeSelf());
}

TEST(Seats, TheServerTakesTheExtraCardOutOnlyWhenTheHandHoldsIt) {
    SeatsFixture f;
    f.deal();
    f.myTurn();
    f.draw(20, 40);
    // VALUE is a face here, not an id in the deal. Face 21 is not in the hand, so no card goes,
    // yet the turn still ends.
    f.h.chat(json{{"TAG", "LEAVE_EXTRA_CARD"}, {"PLAYER", SeatsFixture::kMe}, {"VALUE", "21"}, {"CARD_TYPE", "1"}});
    EXPECT_EQ(f.handCount(), 14) << "a card not held";
    EXPECT_FALSE(Player::isTurnOn);
    // The turn is already over, and the held card is still taken out.
    f.h.chat(json{{"TAG", "LEAVE_EXTRA_CARD"}, {"PLAYER", SeatsFixture::kMe}, {"VALUE", "20"}, {"CARD_TYPE", "1"}});
    EXPECT_EQ(f.handCount(), 13);
    EXPECT_EQ(f.rowFaces().find("20"), std::string::npos);
}

// ---- money and score lines ------------------------------------------------------------------------

TEST(Seats, TotalPointShowsScoresInPoolAndDealsAndDropForADroppedPlayer) {
    SeatsFixture f;
    f.game().Varient = 3;
    f.join("300", "Neha", 2);
    const std::string coin = SeatsFixture::seatPath(1) + "/UserData/Plate/Coin";
    const std::string symbol = SeatsFixture::seatPath(1) + "/UserData/Plate/Symbol";
    json point{{"TAG", "TOTAL_POINT"}, {"PLAYER", "300"}, {"STATE", 1}, {"SCORE", "12"}, {"VALUE", "4"}};
    f.h.chat(point);
    EXPECT_EQ(f.h.text(coin), "12");
    EXPECT_EQ(f.h.text(symbol), "pts");
    // The unit is shown for the whole score 12 but not for 12.5. State 3 then replaces the score
    // with Drop, and state 5 brings up the chair.
    point["SCORE"] = "12.5";
    f.h.chat(point);
    EXPECT_EQ(f.h.text(symbol), "");
    point["STATE"] = 3;
    f.h.chat(point);
    EXPECT_EQ(f.h.text(coin), "Drop");
    EXPECT_EQ(f.h.text(symbol), "");
    point["STATE"] = 5;
    f.h.chat(point);
    EXPECT_TRUE(f.h.shown(SeatsFixture::seatPath(1) + "/Chair"));
}

TEST(Seats, TheLocalSeatShowsTheBalanceInPointsGamesAndNothingInPractice) {
    SeatsFixture f;
    const std::string coin = std::string(SeatsFixture::kLocal) + "/Plate/Coin";
    const std::string symbol = std::string(SeatsFixture::kLocal) + "/Plate/Symbol";
    GameController::updateCoin();
    // The balance is 1250.55 and the text is cut, not rounded, after one decimal.
    EXPECT_EQ(f.h.text(coin), "1250.5");
    EXPECT_EQ(f.h.text(symbol), "Rs");
    f.h.chat(json{{"TAG", "TOTAL_POINT"}, {"PLAYER", SeatsFixture::kMe}, {"STATE", 3}, {"SCORE", "0"}});
    EXPECT_EQ(f.h.text(coin), "Drop");
    f.game().GameType = 3;
    // Takes the seat out of the dropped state set above, so the empty text comes from the game
    // type alone.
    f.local().playerStatus = 1;
    GameController::updateCoin();
    EXPECT_EQ(f.h.text(coin), "");
    EXPECT_EQ(f.h.text(symbol), "");
}

TEST(Seats, APackedPlayerIsMarkedDropped) {
    SeatsFixture f;
    f.join("300", "Neha", 2);
    f.h.chat(json{{"TAG", "PACK_PLAYER"}, {"PLAYER", "300"}, {"DISPLAY_NAME", "Neha"}});
    EXPECT_EQ(f.h.text(SeatsFixture::seatPath(1) + "/UserData/Plate/Coin"), "Drop");
    EXPECT_TRUE(f.h.shown(SeatsFixture::seatPath(1) + "/UserData/PackIcon"));
    f.h.chat(json{{"TAG", "PACK_PLAYER"}, {"PLAYER", SeatsFixture::kMe}});
    EXPECT_TRUE(f.h.shown(std::string(SeatsFixture::kLocal) + "/PackIcon"));
    // Status 3 is the dropped state, the same number TOTAL_POINT carries in STATE.
    EXPECT_EQ(f.local().playerStatus, 3);
}

// ---- room state -----------------------------------------------------------------------------------

TEST(Seats, RoomInfoGivesEverySeatItsOwnPlayersEntry) {
    SeatsFixture f;
    f.deal();
    f.join("300", "Neha", 2);
    const std::string hand = f.rowFaces();
    json info{{"TAG", "ROOM_INFO"},
              {"PLAYER_NAME", -1},
              {"ROOM_DATA",
               {{{"PLAYER_ID", "300"}, {"PLAYER_STATUS", 5}, {"STATUS", false}, {"TABLE_NUMBER", 2}},
                {{"PLAYER_ID", SeatsFixture::kMe}, {"PLAYER_STATUS", 1}, {"STATUS", true}, {"TABLE_NUMBER", 1}}}}};
    // Starts as false so that the check below needs the message to set it. The opponent's entry
    // has STATUS false and the user's true, so reading the wrong entry would fail.
    GameController::isPlayerActive = false;
    f.h.chat(info);
    EXPECT_EQ(f.seat(1).playerStatus, 5);
    EXPECT_TRUE(f.h.shown(SeatsFixture::seatPath(1) + "/Chair"));
    EXPECT_EQ(f.local().playerStatus, 1);
    EXPECT_TRUE(GameController::isPlayerActive) << "from the user's own entry, not the opponent's";
    EXPECT_EQ(f.rowFaces(), hand) << "an entry without cards leaves the hand";

    // With the user's cards the hand is rebuilt from them, a card object with id -1 making a gap.
    info["ROOM_DATA"][1]["CARDS"] = {SeatsFixture::card(7, 1), SeatsFixture::card(8, 2),
                                     json{{"RANK", -1}, {"CARD_INDEX", -1}, {"SUIT", -1}, {"INDEX", -1}},
                                     SeatsFixture::card(40, 3)};
    f.h.chat(info);
    f.h.frame();
    EXPECT_EQ(f.rowFaces(), "7 8 | 40");

    // Meant for another member, or unreadable: nothing changes.
    info["PLAYER_NAME"] = 300;
    // A changed status that must not arrive: seat 1 keeps 5 both for a message addressed to 300
    // and for an address that is not a number. The -1 used earlier addresses everyone.
    info["ROOM_DATA"][0]["PLAYER_STATUS"] = 1;
    f.h.chat(info);
    EXPECT_EQ(f.seat(1).playerStatus, 5);
    info["PLAYER_NAME"] = "all";
    f.h.chat(info);
    EXPECT_EQ(f.seat(1).playerStatus, 5);
}

TEST(Seats, MessagesAboutAPlayerNoSeatHoldsChangeNothing) {
    SeatsFixture f;
    f.deal();
    f.join("300", "Neha", 2);
    // With the turn on and thirteen cards in hand, the drawn cards below would be accepted if
    // their player matched, so only the id can stop them.
    f.myTurn();
    GameController::Message = "before";
    const std::string hand = f.rowFaces();
    const std::string open = f.h.sprite(SeatsFixture::kOpenDeck);
    ClockCount clock;
    // An unknown id, the number that means everyone in ROOM_INFO, and the empty id, which equals
    // the player_id of the vacant seats 2 to 5 and must not match them.
    for (const char* who : {"999", "-1", ""}) {
        SCOPED_TRACE(who);
        const std::string id = who;
        for (const json& m :
             {json{{"TAG", "TURN"}, {"PLAYER", id}, {"DISPLAY_NAME", "Ghost"}, {"TIME", 20}},
              json{{"TAG", "TIME"}, {"PLAYER", id}, {"VALUE", 2}, {"TIMER_TYPE", false}},
              json{{"TAG", "MY_CARD"}, {"PLAYER", id}, {"INDEX", "14"}, {"VALUE", "3"}},
              SeatsFixture::withCard({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", id}}, 20, 70),
              SeatsFixture::withCard({{"TAG", "YOUR_DEAL_CARD"}, {"PLAYER", id}}, 21, 71),
              SeatsFixture::withCard({{"TAG", "TOSS_CARD"}, {"PLAYER", id}}, 22, 72),
              json{{"TAG", "CARDS_INFO"}, {"PLAYER", id}, {"CARDS", SeatsFixture::dealtCards()}},
              json{{"TAG", "LEAVE_EXTRA_CARD"}, {"PLAYER", id}, {"VALUE", "2"}},
              json{{"TAG", "PACK_PLAYER"}, {"PLAYER", id}},
              json{{"TAG", "TOTAL_POINT"}, {"PLAYER", id}, {"STATE", 3}, {"SCORE", "7"}},
              json{{"TAG", "SYNCHRONIZED_PLAYER"}, {"PLAYER_ID", id}, {"STATUS", false}, {"CARDS", json::array()}}}) {
            f.h.chat(m);
        }
        // Long enough for one-second flights to land and for delayed changes to the hand to show.
        f.h.advance(2.5);
        EXPECT_EQ(f.rowFaces(), hand);
        EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), open);
        EXPECT_EQ(GameController::Message, "before");
        EXPECT_EQ(clock.raised, 0);
        EXPECT_EQ(f.local().playerStatus, 0);
        // Neha got status 1 on joining, while the local seat still has its initial 0.
        EXPECT_EQ(f.seat(1).playerStatus, 1);
    }
}

TEST(Seats, SynchronizedPlayerRebuildsTheUsersHand) {
    SeatsFixture f;
    f.deal();
    f.h.chat(json{{"TAG", "SYNCHRONIZED_PLAYER"},
                  {"PLAYER_ID", SeatsFixture::kMe},
                  {"STATUS", false},
                  {"CARDS", {SeatsFixture::card(3, 1), SeatsFixture::card(4, 2), SeatsFixture::card(5, 3)}}});
    f.h.frame();
    // The three cards replace the thirteen dealt ones. None has id -1, so the row has no gap.
    EXPECT_EQ(f.rowFaces(), "3 4 5");
    EXPECT_FALSE(GameController::isPlayerActive);
}

// ---- opponents' cards -----------------------------------------------------------------------------

TEST(Seats, AnOpponentsDiscardFliesToTheOpenDeckInASecond) {
    SeatsFixture f;
    f.join("300", "Neha", 2);
    f.h.chat(json{{"TAG", "MY_CARD"}, {"PLAYER", "300"}, {"INDEX", "14"}, {"VALUE", "9"}});
    ASSERT_NE(f.h.tryNode(std::string(SeatsFixture::kCanvas) + "/FlyingCard"), nullptr);
    EXPECT_EQ(f.h.sprite(std::string(SeatsFixture::kCanvas) + "/FlyingCard"), "cards/14");
    f.h.advance(0.9);
    EXPECT_NE(f.h.sprite(SeatsFixture::kOpenDeck), "cards/14");
    f.h.advance(0.15);
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), "cards/14");
    // The flying card is put away on a frame after landing, so the open deck shows the face first.
    f.h.frame();
    EXPECT_FALSE(f.h.shown(std::string(SeatsFixture::kCanvas) + "/FlyingCard"))
        << "landed and parked for the next flight";
    // A face that is not a number leaves the open deck's picture.
    f.h.chat(json{{"TAG", "MY_CARD"}, {"PLAYER", "300"}, {"INDEX", "ace"}});
    // Runs past the end of a flight, so the unreadable face has had its chance to change the deck.
    f.h.advance(1.5);
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), "cards/14");
}

TEST(Seats, TossCardsStandAtTheSeatsUntilTheDealerIsNamed) {
    SeatsFixture f;
    f.fillTable();
    f.h.chat(SeatsFixture::withCard({{"TAG", "TOSS_CARD"}, {"PLAYER", "203"}}, 40, 1));
    f.h.chat(SeatsFixture::withCard({{"TAG", "TOSS_CARD"}, {"PLAYER", SeatsFixture::kMe}}, 12, 2));
    const std::string toss = SeatsFixture::seatPath(3) + "/selectedCard";
    f.h.advance(0.9);
    EXPECT_FALSE(f.h.shown(toss));
    f.h.advance(0.15);
    EXPECT_TRUE(f.h.shown(toss));
    EXPECT_EQ(f.h.sprite(toss), "cards/40");
    // The user's own toss card goes into the hand row, while an opponent's stands beside its seat.
    // Naming the dealer clears both, so the hand is empty before the deal.
    EXPECT_EQ(f.rowFaces(), "12");
    f.h.chat(json{{"TAG", "DEALER"}, {"PLAYER", "203"}});
    EXPECT_FALSE(f.h.shown(toss));
    EXPECT_EQ(f.h.sprite(toss), "cards/-1");
    EXPECT_EQ(f.handCount(), 0);
    EXPECT_TRUE(f.h.shown(SeatsFixture::seatPath(3) + "/UserData/Dealer"));
    EXPECT_FALSE(f.h.shown(SeatsFixture::seatPath(4) + "/UserData/Dealer"));
    EXPECT_FALSE(f.h.shown(std::string(SeatsFixture::kLocal) + "/Dealer"));
}

TEST(Seats, TappingAPlayingOpponentOpensItsDiscardsAndTappingAgainClosesThem) {
    SeatsFixture f;
    f.join("300", "Neha", 2);
    const std::string panel = std::string(SeatsFixture::kCanvas) + "/DisCardedHistory";
    f.h.tap(SeatsFixture::seatPath(1) + "/UserData");
    EXPECT_TRUE(f.h.shown(panel));
    ASSERT_EQ(f.h.sentMessages().size(), 1u);
    EXPECT_EQ(f.h.sentMessages()[0], (json{{"TAG", "PLAYER_CARD_REQUEST"}, {"VALUE", "300"}}));
    f.h.tap(SeatsFixture::seatPath(1) + "/UserData");
    EXPECT_FALSE(f.h.shown(panel));
    // Set directly, so the refusal rests on the status alone; the same tap opened the panel while
    // she was playing.
    f.seat(1).playerStatus = 3;  // a dropped player's discards stay closed
    f.h.tap(SeatsFixture::seatPath(1) + "/UserData");
    EXPECT_FALSE(f.h.shown(panel));
}

// ---- drop ----------------------------------------------------------------------------------------

TEST(Seats, TheDropPanelOpensInTurnAndYesSendsTheDrop) {
    SeatsFixture f;
    const std::string panel = std::string(SeatsFixture::kLocal) + "/DropPanel";
    f.local().DropGame();
    EXPECT_FALSE(f.h.shown(panel));
    f.myTurn();
    f.local().DropGame();
    ASSERT_TRUE(f.h.shown(panel));
    // No closes the panel without sending, and the turn goes on, so the panel can be opened again
    // for Yes.
    f.h.tap(panel + "/No");
    EXPECT_FALSE(f.h.shown(panel));
    EXPECT_TRUE(f.sentTags().empty());
    f.local().DropGame();
    f.h.tap(panel + "/Yes");
    EXPECT_FALSE(f.h.shown(panel));
    ASSERT_EQ(f.h.sentMessages().size(), 1u);
    EXPECT_EQ(f.h.sentMessages()[0], (json{{"TAG", "DROP"}, {"PLAYER", SeatsFixture::kMe}}));
}

TEST(Seats, StartDealClearsTheTableForTheNextDeal) {
    SeatsFixture f;
    f.deal();
    f.join("300", "Neha", 2);
    f.h.chat(json{{"TAG", "TIME"}, {"PLAYER", "300"}, {"VALUE", 9}, {"TIMER_TYPE", true}});
    GameController::Message = "Neha turn";
    // Three leftovers are in place by now: a full hand, a message and a running timer badge. This
    // one message has to clear them all.
    f.h.chat(json{{"TAG", "START_DEAL"}});
    EXPECT_EQ(f.handCount(), 0);
    EXPECT_EQ(GameController::Message, "");
    EXPECT_FALSE(f.h.shown(SeatsFixture::seatPath(1) + "/UserData/TimeObject"));
}
