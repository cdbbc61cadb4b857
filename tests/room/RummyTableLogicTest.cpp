#include "link/FaceCode.h"
#include "tests/room/TableDriver.h"
#include "tools/verify-deal/VerifyDealTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using namespace roomtest;
using nlohmann::json;
using roomserver::DealDeck;
using roomserver::RummyTableLogic;
using Phase = RummyTableLogic::Phase;

namespace {

// "Table" is the number of seats: with 2 a third player is told the room is full. Tests further
// down use another GameType where they need bots or real stakes.
const std::map<std::string, std::string> kFreeTable = {
    {"GameType", "4"}, {"Verient", "1"}, {"Table", "2"}, {"Price", "1"}};
const std::map<std::string, std::string> kThreeSeats = {
    {"GameType", "4"}, {"Verient", "1"}, {"Table", "3"}, {"Price", "1"}};

// Joins the list into one text, so that comparing it with "" prints every fault at once when the
// check fails.
std::string faults(const std::vector<std::string>& list) {
    std::string all;
    for (const auto& f : list) all += f + "\n";
    return all;
}

// Holds one table per test and the moves that most tests share. The helpers work on whatever table
// is current, so a test that needs other seats or settings can create its own and still use them.
class RummyTableTest : public ::testing::Test {
protected:
    void startTwo(const std::map<std::string, std::string>& properties = kFreeTable,
                  std::function<void(roomserver::TableSettings&)> tune = {}) {
        // Replaces any earlier table, which lets a test call this in a loop and begin each case
        // with an untouched first deal.
        table = std::make_unique<TableDriver>(properties, std::move(tune));
        table->sit("101", "Asha");
        table->sit("102", "Bala");
        ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    }
    std::string other(const std::string& userId) const { return userId == "101" ? "102" : "101"; }
    // The turn holder draws from the closed deck and throws the drawn card.
    void drawAndThrow() {
        const std::string holder = table->turnHolder();
        table->say(holder, json{{"TAG", "REQUEST_NEW_CARD"}});
        // A drawn card is added at the end of the hand, so the last id is the one just taken. The
        // holder must not have drawn yet in this turn, or the request is refused and an old card
        // is thrown instead.
        const auto drawn = table->handIds(holder).back();
        table->say(holder, json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(drawn)}, {"INDEX", "1"}});
    }
    void playUntilTurnOf(const std::string& userId) {
        // With two seats one pass is enough; the limit of six only keeps a stuck table from
        // looping forever.
        for (int i = 0; i < 6 && table->turnHolder() != userId; ++i) drawAndThrow();
        ASSERT_EQ(table->turnHolder(), userId);
    }
    // The logic describes the first broken rule it finds as text, and an empty text means that its
    // state is consistent.
    void expectInvariants() { EXPECT_EQ(table->logic->checkInvariants(), ""); }

    std::unique_ptr<TableDriver> table;
};

TEST_F(RummyTableTest, AWholeDealRunsFromSeatsToResultAndEveryMessageFollowsTheCatalogue) {
    table = std::make_unique<TableDriver>(kFreeTable);
    table->sit("101", "Asha");
    ASSERT_TRUE(table->last("ROOM_META", "101"));
    EXPECT_TRUE(table->last("WAITING_FOR_PLAYER", "101"));
    EXPECT_EQ(table->last("ROOM_INFO", "101")->at("ROOM_DATA").size(), 1u);
    table->sit("102", "Bala");
    const auto info = table->last("ROOM_INFO", "102");
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["PLAYER_NAME"], -1);
    EXPECT_EQ((*info)["ROOM_DATA"][1]["TABLE_NUMBER"], 2);
    EXPECT_EQ(table->logic->phase(), Phase::Countdown);
    // A third player finds the two-seat table full.
    table->sit("103", "Chitra");
    EXPECT_TRUE(table->last("ROOM_FULL", "103"));

    ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    EXPECT_EQ(table->count("TOSS_CARD", "101"), 2u);
    EXPECT_TRUE(table->last("TOSS_WINNER", "101"));
    const auto commit = table->last("DECK_COMMIT", "101");
    ASSERT_TRUE(commit);
    EXPECT_EQ((*commit)["VALUE"], DealDeck::commitment(testSeed(1)));
    // Each hand goes to its owner only: thirteen consecutive cards from the top, in seat order.
    const auto order = DealDeck::fromSeed(testSeed(1), 1).order();
    for (int seat = 0; seat < 2; ++seat) {
        const std::string user = seat == 0 ? "101" : "102";
        const auto dealt = table->last("CARDS_INFO", user);
        ASSERT_TRUE(dealt);
        EXPECT_EQ((*dealt)["PLAYER"], user);
        ASSERT_EQ((*dealt)["CARDS"].size(), 13u);
        for (int k = 0; k < 13; ++k) EXPECT_EQ((*dealt)["CARDS"][k]["INDEX"], order[seat * 13 + k].id);
        EXPECT_EQ(table->last("CARDS_INFO", other(user))->at("PLAYER"), other(user));
    }
    EXPECT_EQ(table->last("JOKER_CARD", "101")->at("INDEX"), order[26].id);
    EXPECT_EQ(table->last("OPEN_CARD", "101")->at("INDEX"), order[27].id);
    EXPECT_EQ(table->logic->closedCount(), 53u - 28u);

    const std::string first = table->turnHolder();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(table->last("TURN", first)->at("PLAYER"), first);
    EXPECT_EQ(table->last("CURRENT_TURN", "102")->at("VALUE"), "102");
    table->advanceMillis(3000);
    const auto tick = table->last("TIME", "101");
    ASSERT_TRUE(tick);
    EXPECT_EQ((*tick)["PLAYER"], first);
    EXPECT_EQ((*tick)["TIMER_TYPE"], true);
    EXPECT_EQ((*tick)["VALUE"], 27);
    const std::string turnId = (*tick)["TURN_ID"];

    // Draw from the closed deck: the card to the drawer, a card back to the other.
    table->say(first, json{{"TAG", "REQUEST_NEW_CARD"}});
    const auto mine = table->last("YOUR_NEW_CARD", first);
    ASSERT_TRUE(mine);
    EXPECT_EQ((*mine)["INDEX"], order[28].id);
    EXPECT_EQ(table->last("YOUR_NEW_CARD", other(first))->at("CARD_INDEX"), -1);
    table->say(first, json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(order[28].id)}, {"INDEX", "0"}});
    EXPECT_EQ(table->last("MY_CARD", other(first))->at("INDEX"), order[28].face);
    EXPECT_EQ(table->last("PLAYER_DISCARD", other(first))->at("CARDS").size(), 1u);
    EXPECT_EQ(table->turnHolder(), other(first));
    table->advanceMillis(1000);
    EXPECT_NE(table->last("TIME", "101")->at("TURN_ID"), turnId);

    // The second player takes the discard from the open deck, throws another card and the first drops.
    table->say(other(first), json{{"TAG", "REQUEST_DEAL_CARD"}});
    EXPECT_EQ(table->last("YOUR_DEAL_CARD", first)->at("INDEX"), order[28].id);
    table->say(other(first), json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(table->handIds(other(first))[0])}});
    expectInvariants();
    table->say(first, json{{"TAG", "DROP"}, {"PLAYER", first}});
    EXPECT_EQ(table->logic->phase(), Phase::Result);
    EXPECT_TRUE(table->last("PACK_PLAYER", other(first)));
    EXPECT_TRUE(table->last("RESULT_MESSAGE", first));
    EXPECT_EQ(table->count("RESULT", first), 2u);
    EXPECT_EQ(table->last("DECK_REVEAL", first)->at("VALUE"), DealDeck::hex(testSeed(1)));
    EXPECT_TRUE(table->last("NEW_GAME_WAITING", first));
    EXPECT_FALSE(table->last("ROUND_FINISH", first)) << "the result boards stay up through the pause";

    // The deal record: every move in order, the result and the fee.
    const json record = table->logic->lastDealRecord();
    EXPECT_EQ(record["seed"], DealDeck::hex(testSeed(1)));
    EXPECT_EQ(record["decks"], 1);
    EXPECT_EQ(record["players"].size(), 2u);
    std::vector<std::string> kinds;
    for (const auto& move : record["moves"]) kinds.push_back(move["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"deal", "deal", "joker", "open", "draw", "discard", "draw", "discard",
                                               "drop"}));
    EXPECT_EQ(record["moves"][6]["from"], "open");
    EXPECT_EQ(record["moves"][8]["points"], 40);
    ASSERT_EQ(record["result"].size(), 2u);
    for (const auto& row : record["result"]) EXPECT_EQ(row["winner"], row["userId"] == other(first));

    // The next deal follows with whoever stays.
    ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    EXPECT_TRUE(table->last("ROUND_FINISH", first)) << "sent when the pause ended";
    EXPECT_EQ(table->last("DECK_COMMIT", "101")->at("VALUE"), DealDeck::commitment(testSeed(2)));
    EXPECT_EQ(faults(table->catalogueFaults()), "");
}

// The price depends on whether the player has drawn in this deal, not on whose turn came first. A
// fresh table is started for every case, because a drop ends a two-player deal.
TEST_F(RummyTableTest, ADropCosts20BeforeTheFirstDrawAnd40After) {
    struct Case {
        const char* what;
        int turnsPlayedFirst;
        bool drawThenDrop;
        int points;
    };
    for (const Case& c : {Case{"at once", 0, false, 20}, Case{"after drawing this turn", 0, true, 40},
                          Case{"after a played turn", 1, false, 40}}) {
        SCOPED_TRACE(c.what);
        startTwo();
        const std::string dropper = table->turnHolder();
        // Each pass plays one turn for both players, so the turn is back with the dropper
        // afterwards.
        for (int t = 0; t < c.turnsPlayedFirst; ++t) {
            drawAndThrow();
            drawAndThrow();
        }
        if (c.drawThenDrop) table->say(dropper, json{{"TAG", "REQUEST_NEW_CARD"}});
        table->say(dropper, json{{"TAG", "DROP"}});
        EXPECT_EQ(table->last("PACK_MESSAGE", dropper)->at("VALUE"),
                  "You dropped this deal: " + std::to_string(c.points) + " points");
        EXPECT_FALSE(table->last("PACK_MESSAGE", other(dropper)).has_value());
        const json record = table->logic->lastDealRecord();
        for (const auto& row : record["result"])
            EXPECT_EQ(row["points"], row["userId"] == dropper ? c.points : 0) << row.dump();
        for (const auto& m : table->received(dropper))
            if (m["TAG"] == "TOTAL_POINT") {
                // In the points messages a player who dropped has state 3 and the one still in the
                // deal has state 1.
                EXPECT_EQ(m["STATE"], m["PLAYER"] == dropper ? 3 : 1);
            }
    }
}

TEST_F(RummyTableTest, AValidShowWinsAndTheOthersCountTheirOwnGroups) {
    startTwo(kFreeTable, [](roomserver::TableSettings& s) { s.stackDeck = stackDeclarableFirstSeat; });
    // If 102 starts, it throws the card it has just drawn, so the stacked hand of 101 is still
    // complete when its turn comes.
    playUntilTurnOf("101");
    table->say("101", json{{"TAG", "REQUEST_NEW_CARD"}});
    // The fourteenth card is the one to finish with; the other thirteen are the declarable hand.
    const auto drawn = table->handIds("101").back();
    // The other player arranges its hand: all cards in one group, so it counts as it stands.
    json arrangement = json::array();
    for (auto id : table->handIds("102")) arrangement.push_back(std::to_string(id));
    table->say("102", json{{"TAG", "UPDATE_CARD"}, {"VALUE", arrangement}});

    // DONE only opens the show. The table then waits in the Declare phase for the groups, and
    // drawing is refused to the other player until the show is judged.
    table->say("101", json{{"TAG", "DONE"}, {"PLAYER", "101"}, {"VALUE", std::to_string(drawn)}});
    EXPECT_EQ(table->logic->phase(), Phase::Declare);
    table->say("102", json{{"TAG", "REQUEST_NEW_CARD"}});
    EXPECT_EQ(table->last("CANT_PICK", "102")->at("VALUE"), "Wait: a show is being judged");
    EXPECT_TRUE(table->last("REQUEST_DECLARE", "102"));
    EXPECT_EQ(table->last("REQUEST_SHOW_CARD", "102")->at("PLAYER"), "101");
    EXPECT_EQ(table->last("DONE", "101")->at("PLAYER"), "101");
    expectInvariants();
    const auto ids = table->handIds("101");
    json groups = json::array();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // "-1" separates groups. Placed before positions 3, 7 and 10 it splits the thirteen cards
        // into groups of 3, 4, 3 and 3.
        if (i == 3 || i == 7 || i == 10) groups.push_back("-1");
        groups.push_back(std::to_string(ids[i]));
    }
    groups.push_back("-1");
    groups.push_back(std::to_string(drawn));  // the finish card may still stand in the app's arrangement
    table->say("101", json{{"TAG", "UPDATE_CARD"}, {"VALUE", groups}});
    table->say("101", json{{"TAG", "FINAL_CARD"}});
    ASSERT_TRUE(table->last("VALID_DACLARATION", "102"));
    // Five groups were sent but four are reported: the finish card is no longer part of the hand
    // and is left out.
    EXPECT_EQ(table->count("GROUP_INFO", "102"), 4u);
    EXPECT_EQ(table->last("GROUP_INFO", "102")->at("VALUE"), 4);  // the kings: a set
    // The loser is asked for its own groups, and the deal stays open until it confirms them. The
    // winner gets no such request.
    EXPECT_EQ(table->last("GAME_FINISH", "102")->at("PLAYER"), "102");
    EXPECT_FALSE(table->last("GAME_FINISH", "101").has_value());
    table->say("102", json{{"TAG", "FINAL_CARD_DONE"}});
    ASSERT_EQ(table->logic->phase(), Phase::Result);
    const json record = table->logic->lastDealRecord();
    for (const auto& row : record["result"]) {
        EXPECT_EQ(row["winner"], row["userId"] == "101");
        if (row["userId"] == "102") {
            EXPECT_GT(row["points"].get<int>(), 0);
            // A hand never counts more than 80 points, however little of it is grouped.
            EXPECT_LE(row["points"].get<int>(), 80);
        }
    }
    // The row received last may belong to either player, so the check only asks that the winner
    // flag goes with 101.
    EXPECT_EQ(table->last("RESULT", "101")->at("WINNER").get<bool>(),
              table->last("RESULT", "101")->at("PLAYER") == "101");
    EXPECT_EQ(faults(table->catalogueFaults()), "");
}

// Needs three seats: with two, a wrong show would leave a single player and end the deal at once.
TEST_F(RummyTableTest, AWrongShowCosts80AndTheDealGoesOnForTheOthers) {
    table = std::make_unique<TableDriver>(kThreeSeats);
    table->sit("101", "Asha");
    table->sit("102", "Bala");
    table->sit("103", "Chitra");
    ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    EXPECT_EQ(table->logic->lastDealRecord().is_null(), true);
    // Two packs make 106 cards. Three hands of thirteen, the cut joker and the open card take 41,
    // which leaves 65.
    EXPECT_EQ(table->logic->closedCount(), 106u - 41u);  // two packs for three seats
    const std::string shower = table->turnHolder();
    table->say(shower, json{{"TAG", "REQUEST_NEW_CARD"}});
    const auto drawn = table->handIds(shower).back();
    table->say(shower, json{{"TAG", "DONE"}, {"VALUE", std::to_string(drawn)}});
    table->say(shower, json{{"TAG", "FINAL_CARD"}});  // never arranged: a wrong show
    EXPECT_EQ(table->last("INVALID_DACLARATION", "101")->at("PLAYER"), shower);
    EXPECT_EQ(table->logic->phase(), Phase::Play);
    EXPECT_NE(table->turnHolder(), shower);
    // The 80 points are fixed at the moment of the wrong show, and the hand is taken away. A later
    // drop by the same player must not replace them with a cheaper price.
    EXPECT_EQ(table->seatOf(shower).points, 80);
    table->say(shower, json{{"TAG", "DROP"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", shower)->at("VALUE"), "You are out of this deal");
    EXPECT_TRUE(table->seatOf(shower).hand.empty());
    expectInvariants();
    // The two left play on; the first of them to drop leaves the deal to the last one.
    const std::string dropper = table->turnHolder();
    table->say(dropper, json{{"TAG", "DROP"}});
    ASSERT_EQ(table->logic->phase(), Phase::Result);
    const json last = table->logic->lastDealRecord();
    for (const auto& row : last["result"]) {
        if (row["userId"] == shower) {
            EXPECT_EQ(row["points"], 80);
        }
        if (row["userId"] == dropper) {
            // This player had not drawn a card yet, so the early price of 20 applies.
            EXPECT_EQ(row["points"], 20);
        }
    }
    // The show without an arrangement is recorded with the hand it was made with, and the record holds up.
    std::ostringstream report;
    // The record is checked by the same tool that verifies deals from outside, working from the
    // text alone. On failure its report is printed.
    EXPECT_EQ(VerifyDealTool::verifyText(table->logic->lastDealRecord().dump(), "the table", report),
              VerifyDealTool::kAllGood)
        << report.str();
}

// The closed deck starts with 25 cards and each turn takes one, so it is empty after 25 turns. The
// open pile then holds the first open card and 25 discards, and the next draw turns all but the
// top one into a new closed deck.
TEST_F(RummyTableTest, WhenTheClosedDeckRunsOutTheOpenPileButItsTopIsReshuffled) {
    startTwo();
    std::vector<std::int32_t> pileBefore;
    int turns = 0;
    // No record exists while the first deal is being played. The limit of 40 is above the 26 turns
    // needed and stops the loop if the deck does not run out.
    while (table->logic->lastDealRecord().is_null() && turns < 40) {
        if (table->logic->closedCount() == 0) {
            for (const auto& c : table->logic->openPile()) pileBefore.push_back(c.id);
            // The top of the pile is at the back and stays open, so it is not among the cards to
            // reshuffle.
            pileBefore.pop_back();
        }
        drawAndThrow();
        expectInvariants();
        ++turns;
        if (!pileBefore.empty()) break;
    }
    ASSERT_FALSE(pileBefore.empty());
    EXPECT_EQ(table->logic->openPile().size(), 2u);  // the old top and the new discard
    const json* reshuffle = nullptr;
    // The record of the deal so far is not public until the end: finish it with a drop.
    table->say(table->turnHolder(), json{{"TAG", "DROP"}});
    const json played = table->logic->lastDealRecord();
    for (const auto& move : played["moves"])
        if (move["kind"] == "reshuffle") reshuffle = &move;
    ASSERT_NE(reshuffle, nullptr);
    EXPECT_EQ((*reshuffle)["number"], 1);
    // Compares order as well as content: the record lists the cards as they lay in the pile, so
    // the shuffle can be repeated from it.
    EXPECT_EQ((*reshuffle)["cards"].get<std::vector<std::int32_t>>(), pileBefore);
}

TEST_F(RummyTableTest, ADiscardedJokerCannotBeTakenFromTheOpenDeck) {
    startTwo(kFreeTable, [](roomserver::TableSettings& s) {
        // Both hands hold a printed joker.
        s.stackDeck = [](std::vector<DealDeck::Card>& order) {
            stack(order, {{0, FaceCode::kPrintedJoker}, {26, FaceCode::of(12, 3)}, {27, FaceCode::of(2, 3)}});
        };
    });
    // Should 102 begin, it throws the card it drew, which leaves the hand of 101 as dealt.
    playUntilTurnOf("101");
    table->say("101", json{{"TAG", "REQUEST_NEW_CARD"}});
    // Place 0 of the deck was stacked with the printed joker and is dealt first, so it is the
    // first card of this hand.
    const auto jokerId = table->seatOf("101").hand[0].id;
    table->say("101", json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(jokerId)}});
    ASSERT_EQ(table->logic->openPile().back().id, jokerId);
    const auto handBefore = table->handIds("102");
    // Marks the end of the message log so far, so the count below sees only what the refused draw
    // caused.
    const std::size_t before = table->sent.size();
    table->say("102", json{{"TAG", "REQUEST_DEAL_CARD"}});
    const auto refusal = table->last("CANT_PICK", "102");
    ASSERT_TRUE(refusal);
    EXPECT_EQ((*refusal)["VALUE"], "A discarded joker cannot be picked");
    // A refusal goes to the player who asked and to nobody else.
    EXPECT_EQ(table->count("CANT_PICK", "101", before), 0u);
    EXPECT_EQ(table->handIds("102"), handBefore);
    EXPECT_EQ(table->logic->openPile().back().id, jokerId);
}

// Nobody plays in this test; only the clock moves. Since the first player's turn comes first, it
// reaches three missed turns when the other has missed just two, and is therefore the one to be
// dropped.
TEST_F(RummyTableTest, ThreeMissedTurnsDropThePlayerAndTheClockRunsIntoTheExtraTime) {
    startTwo();
    const std::string first = table->turnHolder();
    const std::size_t from = table->sent.size();
    // The first turn: 30 s normal time, then the 30 s bank, one "TIME" a second.
    table->advanceMillis(59'000);
    EXPECT_EQ(table->turnHolder(), first);
    // One message a second gives 59; one more is allowed for a message sent right at the edge of
    // the interval.
    EXPECT_GE(table->count("TIME", first, from), 59u);
    EXPECT_LE(table->count("TIME", first, from), 60u);
    EXPECT_EQ(table->last("TIME", first)->at("TIMER_TYPE"), false);
    // Now 61 seconds have passed, more than the 60 of normal and extra time together, so the turn
    // has moved on and the bank is used up.
    table->advanceMillis(2'000);
    EXPECT_EQ(table->turnHolder(), other(first));
    EXPECT_EQ(table->seatOf(first).missedTurns, 1);
    EXPECT_EQ(table->seatOf(first).extraMillis, 0);
    ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Result; }));
    EXPECT_EQ(table->seatOf(first).missedTurns, 3);
    EXPECT_EQ(table->last("PACK_PLAYER", other(first))->at("PLAYER"), first);
    const json settled = table->logic->lastDealRecord();
    // Missed turns involve no draw, so the drop costs the early price of 20.
    for (const auto& row : settled["result"]) EXPECT_EQ(row["points"], row["userId"] == first ? 20 : 0);
}

TEST_F(RummyTableTest, APlayerWhoseLinkBrokeKeepsItsSeatAndGetsTheExactTableBackMidTurn) {
    startTwo();
    playUntilTurnOf("101");
    // Drawing first puts the player in the middle of its turn with fourteen cards, the state that
    // is hardest to restore.
    table->say("101", json{{"TAG", "REQUEST_NEW_CARD"}});
    const std::string turnId = table->last("TIME", "101")->at("TURN_ID");
    // The link is gone: nothing reaches the table, and the player's clock runs on.
    table->advanceMillis(10'000);
    EXPECT_EQ(table->turnHolder(), "101");
    const std::size_t from = table->sent.size();
    // The second argument marks a return to a held seat instead of a first visit.
    table->join("101", true);
    std::set<std::string> tags;
    for (const auto& m : table->received("101", from)) tags.insert(m["TAG"]);
    for (const char* tag : {"ROOM_META", "ROOM_INFO", "SYNCHRONIZE", "SYNCHRONIZE_GAME", "GAME_OBJECT_STATUS",
                            "SYNCHRONIZED_PLAYER", "JOKER_CARD", "OPEN_CARD", "TURN", "TIME"})
        EXPECT_TRUE(tags.count(tag)) << tag;
    const auto info = table->last("ROOM_INFO", "101");
    EXPECT_EQ((*info)["PLAYER_NAME"], 101);
    std::vector<std::int32_t> shown;
    for (const auto& entry : (*info)["ROOM_DATA"]) {
        if (entry["PLAYER_ID"] == "101") {
            for (const auto& c : entry["CARDS"]) shown.push_back(c["INDEX"]);
        } else {
            // The other player's cards are not shown: its entry is present but its list is empty.
            EXPECT_TRUE(entry["CARDS"].empty());
        }
    }
    // Order counts too: the cards must come back as they lay, with the drawn one last.
    EXPECT_EQ(shown, table->handIds("101"));
    EXPECT_EQ(shown.size(), 14u);
    const auto time = table->last("TIME", "101");
    // The same turn goes on. Ten seconds passed while the link was down, so 20 of the 30 are left;
    // rejoining neither resets nor stops the clock.
    EXPECT_EQ((*time)["TURN_ID"], turnId);
    EXPECT_EQ((*time)["VALUE"], 20);
    EXPECT_EQ(table->last("SYNCHRONIZE", "101")->at("SORT"), true);
    // Nothing of this went to the other player, and the returning player plays on.
    EXPECT_EQ(table->count("SYNCHRONIZE", "102", from), 0u);
    table->say("101", json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(table->handIds("101")[0])}});
    EXPECT_EQ(table->turnHolder(), "102");
    EXPECT_EQ(faults(table->catalogueFaults()), "");
}

TEST_F(RummyTableTest, CommandsOutOfTurnForCardsNotHeldOrInTheWrongPhaseAreRefusedToTheSenderAlone) {
    startTwo();
    const std::string holder = table->turnHolder();
    const std::string waiting = other(holder);
    const std::int32_t someId = table->handIds(waiting)[0];
    // The top of the open pile is a real card that is in nobody's hand, unlike the made-up id 9999
    // used for the show.
    const std::int32_t notHeld = table->logic->openPile().back().id;
    struct Case {
        const char* what;
        std::string user;
        json command;
        bool drawFirst;
        const char* tag;
        const char* reason;
    };
    // The order matters: cases that need an undrawn holder stand before the first one that draws,
    // because a draw cannot be taken back. Two of the waiting player's commands name the holder as
    // PLAYER, and they are still judged by who sent them.
    const std::vector<Case> cases = {
        {"draw out of turn", waiting, {{"TAG", "REQUEST_NEW_CARD"}}, false, "CANT_PICK", "It is not your turn"},
        {"open draw out of turn", waiting, {{"TAG", "REQUEST_DEAL_CARD"}}, false, "CANT_PICK", "It is not your turn"},
        {"discard out of turn, naming the holder",
         waiting,
         {{"TAG", "MY_CARD"}, {"VALUE", std::to_string(someId)}, {"PLAYER", holder}},
         false,
         "COMMAND_REFUSED",
         "It is not your turn"},
        {"show out of turn",
         waiting,
         {{"TAG", "DONE"}, {"VALUE", std::to_string(someId)}},
         false,
         "DONT_SHOW",
         "It is not your turn"},
        {"drop out of turn",
         waiting,
         {{"TAG", "DROP"}, {"PLAYER", holder}},
         false,
         "COMMAND_REFUSED",
         "It is not your turn"},
        {"discard before drawing",
         holder,
         {{"TAG", "MY_CARD"}, {"VALUE", "0"}},
         false,
         "COMMAND_REFUSED",
         "Draw a card before you discard or show"},
        {"discard a card not held",
         holder,
         {{"TAG", "MY_CARD"}, {"VALUE", std::to_string(notHeld)}},
         true,
         "COMMAND_REFUSED",
         "You do not hold that card"},
        {"show with a card not held",
         holder,
         {{"TAG", "DONE"}, {"VALUE", "9999"}},
         true,
         "DONT_SHOW",
         "You do not hold that card"},
        {"a second draw", holder, {{"TAG", "REQUEST_DEAL_CARD"}}, true, "CANT_PICK", "You have already drawn a card"},
        {"groups with no show",
         holder,
         {{"TAG", "FINAL_CARD"}},
         false,
         "COMMAND_REFUSED",
         "There is no show to send groups for now"},
        {"an unknown command",
         holder,
         {{"TAG", "TAKE_ALL_CARDS"}},
         false,
         "COMMAND_REFUSED",
         "This table does not take \"TAKE_ALL_CARDS\""},
    };
    // The result pop-up's "play again" is no command to refuse: the table deals the next one by itself.
    const std::size_t beforeReady = table->sent.size();
    table->say(waiting, json{{"TAG", "READY_FOR_NEXT_DEAL"}, {"VALUE", "Ravi ready for the next game."}});
    EXPECT_TRUE(table->received(waiting, beforeReady).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Draws once for all the later cases: after it the hand has fourteen cards and the
        // condition stays false.
        if (c.drawFirst && table->seatOf(holder).hand.size() == 13)
            table->say(holder, json{{"TAG", "REQUEST_NEW_CARD"}});
        table->advanceMillis(1000);  // a fresh refusal allowance
        // Taken after the draw and the wait, so that a difference later can only come from the
        // refused command.
        const auto hands = std::make_pair(table->handIds("101"), table->handIds("102"));
        const auto closed = table->logic->closedCount();
        const auto pile = table->logic->openPile().size();
        const std::size_t from = table->sent.size();
        table->say(c.user, c.command);
        const auto answers = table->received(c.user, from);
        // Exactly one answer, so a refusal neither goes missing nor brings other messages with it.
        // The eleven seconds spent on all the cases stay below the turn's 30, so no turn change
        // disturbs the count.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]["TAG"], c.tag);
        // DONT_SHOW carries its reason in another field than the other refusals.
        EXPECT_EQ(answers[0][std::string(c.tag) == "DONT_SHOW" ? "ROOM_MESSAGE" : "VALUE"], c.reason);
        EXPECT_EQ(table->received(other(c.user), from).size(), 0u);
        EXPECT_EQ(std::make_pair(table->handIds("101"), table->handIds("102")), hands);
        EXPECT_EQ(table->logic->closedCount(), closed);
        EXPECT_EQ(table->logic->openPile().size(), pile);
        EXPECT_EQ(table->turnHolder(), holder);
    }
    // Before any deal, and from someone without a seat.
    TableDriver idle(kFreeTable);
    idle.sit("101", "Asha");
    const std::size_t from = idle.sent.size();
    idle.say("101", json{{"TAG", "REQUEST_NEW_CARD"}});
    EXPECT_EQ(idle.last("CANT_PICK", "101")->at("VALUE"), "No deal is being played");
    idle.join("150");
    idle.say("150", json{{"TAG", "DROP"}});
    EXPECT_EQ(idle.last("COMMAND_REFUSED", "150")->at("VALUE"), "Take a seat at the table first");
    idle.say("150", json::array().dump());
    // The drop and the command that is an array and not an object are both refused; the other
    // refusal went to 101 under another tag.
    EXPECT_EQ(idle.count("COMMAND_REFUSED", "150", from), 2u);
}

TEST_F(RummyTableTest, OnePlayerCannotMakeTheTableTalkWithoutLimit) {
    startTwo();
    const std::string waiting = other(table->turnHolder());
    // A second of quiet lets the player's refusal allowance fill up before the burst.
    table->advanceMillis(1000);
    const std::size_t from = table->sent.size();
    for (int i = 0; i < 500; ++i) table->say(waiting, json{{"TAG", "REQUEST_NEW_CARD"}});
    // Most of the 500 commands get no reply at all. The bound leaves the exact allowance open, and
    // the later check needs at least one more refusal after a second's pause.
    EXPECT_LE(table->count("CANT_PICK", waiting, from), 4u);
    table->advanceMillis(1000);
    table->say(waiting, json{{"TAG", "REQUEST_NEW_CARD"}});
    EXPECT_GE(table->count("CANT_PICK", waiting, from), 2u);
}

// Rebuilding the table takes many messages, so repeats within a second are ignored. GAME_REQUEST
// and RE_JOIN share that limit: 51 requests bring one SYNCHRONIZE, and the next comes after a
// second.
TEST_F(RummyTableTest, ASeatedPlayerRepeatingItsSeatRequestGetsTheTableBackOnceASecond) {
    startTwo();
    const std::size_t from = table->sent.size();
    for (int i = 0; i < 50; ++i) table->say("101", json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", "Asha"}});
    table->say("101", json{{"TAG", "RE_JOIN"}});
    EXPECT_EQ(table->count("SYNCHRONIZE", "101", from), 1u);
    table->advanceMillis(1000);
    table->say("101", json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", "Asha"}});
    EXPECT_EQ(table->count("SYNCHRONIZE", "101", from), 2u);
}

TEST_F(RummyTableTest, ALongNameIsCutBetweenCharactersSoEveryMessageStaysWritable) {
    // 31 ASCII letters then two-, three- and four-byte characters: a cut at 32 bytes lands inside one.
    const std::string base(31, 'a');
    // The first two names have 33 and 34 bytes, and cutting at 32 would split their last
    // character, so 31 bytes remain. In the third the "b" fills byte 32 and the four-byte
    // character after it is dropped whole.
    for (const std::string& tail :
         {std::string("\xC3\xA9\xC3\xA9"), std::string("\xE2\x82\xAC"), std::string("b\xF0\x9F\x82\xA1")}) {
        table = std::make_unique<TableDriver>(kFreeTable);
        table->sit("101", base + tail);
        table->sit("102", "Bala");
        ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
        const std::string& name = table->seatOf("101").name;
        EXPECT_LE(name.size(), 32u);
        EXPECT_EQ(name.substr(0, 31), base);
        EXPECT_EQ((base + tail).rfind(name, 0), 0u) << "the name is a prefix of the one asked for";
        // Writing JSON throws on invalid UTF-8, so a name cut inside a character would show up
        // here in any message that carries it.
        for (const auto& sent : table->sent) EXPECT_NO_THROW(static_cast<void>(sent.message.dump()));
    }
}

TEST_F(RummyTableTest, APracticeTableSeatsBotsThatThinkOneToFourSecondsAndPlayTheDeal) {
    table = std::make_unique<TableDriver>(std::map<std::string, std::string>{{"GameType", "3"}, {"Table", "2"}});
    table->sit("101", "Asha");
    // One person sat down but two seats are taken: the bot fills the free one, so the next person
    // finds the room full.
    EXPECT_EQ(table->last("ROOM_INFO", "101")->at("ROOM_DATA").size(), 2u);
    table->sit("102", "Bala");
    EXPECT_TRUE(table->last("ROOM_FULL", "102"));
    ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    int botTurns = 0;
    for (int round = 0; round < 6; ++round) {
        if (table->turnHolder() == "101") {
            drawAndThrow();
            continue;
        }
        // Counting from here makes the wait end on the bot's discard in this round, not on an
        // earlier one.
        const std::size_t from = table->sent.size();
        const auto started = table->clock.nowMillis();
        ASSERT_TRUE(table->advanceUntil([&] { return table->count("MY_CARD", "101", from) > 0; }, 20'000));
        const auto took = table->clock.nowMillis() - started;
        EXPECT_GE(took, 2'000);  // a pause before the draw and another before the discard
        // Two pauses of at most four seconds make 8,000 ms, and 100 ms more allows for the tick on
        // which the discard is noticed.
        EXPECT_LE(took, 8'100);
        ++botTurns;
        expectInvariants();
    }
    EXPECT_GE(botTurns, 2);
    table->say("101", json{{"TAG", "DROP"}});
    // After six rounds it may be the bot's turn, in which case the drop was refused. The deal is
    // then left to run with nobody playing for 101 until it ends.
    if (table->turnHolder() != "") table->advanceUntil([&] { return table->logic->phase() == Phase::Result; });
    EXPECT_EQ(table->logic->phase(), Phase::Result);
    // The human leaves: the bots go with it.
    table->leave("101");
    table->advanceMillis(15'000);
    for (const auto& seat : table->logic->seats()) EXPECT_FALSE(seat.occupied());
}

TEST_F(RummyTableTest, ACashTableHoldsTheStakesAndSettlesLessTheFeeRoundedDown) {
    // A price of 0.51 is 51 paise a point, an amount at which a percentage fee does not come out
    // even and the rounding becomes visible.
    table = std::make_unique<TableDriver>(
        std::map<std::string, std::string>{{"GameType", "1"}, {"Table", "2"}, {"Price", "0.51"}},
        [](roomserver::TableSettings& s) { s.feePercent = 7; });
    auto& money = *table->settlement;
    // The stake is the most a deal can cost, 80 times 51 or 4,080 paise, so 103 is exactly one
    // paisa short.
    money.balances = {{"101", 10'000}, {"102", 10'000}, {"103", 4'079}};
    table->sit("103", "Chitra");  // 80 points at 51 paise is 40.80 rupees
    // The settlement's answers wait in a queue until they are delivered, so time has to pass
    // before the table can act on the balance. The same holds after each later step that involves
    // money.
    table->advanceMillis(200);
    EXPECT_TRUE(table->last("LEAVE_FOR_COIN", "103"));
    EXPECT_EQ(table->seatOf("103").userId, "");
    table->sit("101", "Asha");
    table->sit("102", "Bala");
    table->advanceMillis(200);
    EXPECT_EQ(table->seatOf("102").userId, "102");
    ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    // Each player's full 4,080 is held before play starts, so no loss in this deal can exceed what
    // was set aside.
    EXPECT_EQ(money.held["101"], 4'080);
    EXPECT_EQ(money.held["102"], 4'080);
    const std::string dropper = table->turnHolder();
    table->say(dropper, json{{"TAG", "DROP"}});
    table->advanceMillis(200);
    ASSERT_EQ(money.settled.size(), 1u);
    const auto& deal = money.settled[0];
    // 20 points at 51 paise: 1020 lost; 7% of it is 71.4, kept as 71.
    EXPECT_EQ(deal.feePaise, 71);
    EXPECT_EQ(money.balances[dropper], 10'000 - 1'020);
    // The winner gets the 1,020 lost less the fee of 71, which is 949. The fee comes out of the
    // winnings, and the loser pays no more than its points.
    EXPECT_EQ(money.balances[other(dropper)], 10'000 + 949);
    EXPECT_EQ(money.held[dropper], 0);
    EXPECT_EQ(deal.record["feePaise"], 71);
    EXPECT_EQ(deal.record["stakePaise"], 51);
    // Messages give amounts in rupees, while the settlement and the record count in paise.
    EXPECT_DOUBLE_EQ(table->last("WINNER", "101")->at("VALUE").get<double>(), 9.49);
    EXPECT_DOUBLE_EQ(table->last("LOSS_GAME", "101")->at("VALUE").get<double>(), 10.20);
    EXPECT_EQ(faults(table->catalogueFaults()), "");
}

TEST_F(RummyTableTest, AutoDropDropsThePlayerWhenItsTurnComes) {
    startTwo();
    const std::string waiting = other(table->turnHolder());
    // The flag arrives as text and is confirmed as a boolean. It is set while the other player has
    // the turn, so nothing happens yet.
    table->say(waiting, json{{"TAG", "AUTO_DROP"}, {"VALUE", "True"}});
    EXPECT_EQ(table->last("AUTO_DROP_STATUS", waiting)->at("VALUE"), true);
    // The other player's discard passes the turn, and the drop follows at once without the clock
    // moving.
    drawAndThrow();
    EXPECT_EQ(table->logic->phase(), Phase::Result);
    EXPECT_EQ(table->last("PACK_PLAYER", "101")->at("PLAYER"), waiting);
}

}  // namespace

namespace {

TEST(TableSettingsTest, TheTableSettingsComeFromTheEnvironmentAndBadValuesAreRefusedByName) {
    std::map<std::string, std::string> env = {{"RUMMY_ROOM_TOKEN_SECRET", "0123456789abcdef0123456789abcdef"},
                                              {"RUMMY_ROOM_API_KEY", "k"},
                                              {"RUMMY_ROOM_TURN_SECONDS", "20"},
                                              {"RUMMY_ROOM_EXTRA_SECONDS", "15"},
                                              {"RUMMY_ROOM_DECKS_MORE", "3"},
                                              {"RUMMY_ROOM_FEE_PERCENT", "12"}};
    auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const auto settings = roomserver::RoomServerSettings::fromEnvironment(lookup);
    EXPECT_EQ(settings.table.turnSeconds, 20);
    EXPECT_EQ(settings.table.extraSeconds, 15);
    EXPECT_EQ(settings.table.decksForMore, 3);
    EXPECT_EQ(settings.table.decksForTwo, 1);
    EXPECT_EQ(settings.table.feePercent, 12);
    env["RUMMY_ROOM_FEE_PERCENT"] = "120";
    try {
        roomserver::RoomServerSettings::fromEnvironment(lookup);
        ADD_FAILURE() << "a fee above 100% was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("RUMMY_ROOM_FEE_PERCENT"), std::string::npos);
    }
    env["RUMMY_ROOM_FEE_PERCENT"] = "10";
    env["RUMMY_ROOM_BOT_THINK_MIN_MS"] = "5000";
    EXPECT_THROW(roomserver::RoomServerSettings::fromEnvironment(lookup).validate(), std::invalid_argument);
}

}  // namespace
