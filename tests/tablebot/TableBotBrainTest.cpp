/*
 * Plays the table's part toward TableBotBrain: JSON texts go into onMessage(), and the texts it
 * answers are checked along with its hand, its finished deals and its protocol errors. The fixture
 * scripts single messages, with dealt() bringing a brain to a running deal from which the turn and
 * show cases go on. ScriptedTable goes further and lets three brains play whole deals, each answer
 * it handles leading to the next broadcast. It keeps its own record of which card ids each bot
 * holds, so a brain's view of its hand can be compared with one the brain had no part in.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "hand/BotStrategy.h"
#include "link/FaceCode.h"
#include "tools/tablebot/TableBotBrain.h"

namespace {

using nlohmann::json;

const std::string kMe = "101";
const std::string kOther = "202";

// A card object as the table writes it; numbers as strings or as JSON numbers alike.
json card(int id, int face, bool asNumbers = false) {
    // Rank and suit are derived from the face, so a card cannot contradict itself. "INDEX" is the
    // id of one particular card, while "CARD_INDEX" is its face, which a second card may share.
    const int rank = FaceCode::rankOf(face);
    const int suit = FaceCode::suitOf(face);
    if (asNumbers) return {{"RANK", rank}, {"CARD_INDEX", face}, {"SUIT", suit}, {"INDEX", id}, {"JOKER", false}};
    return {{"RANK", std::to_string(rank)},
            {"CARD_INDEX", std::to_string(face)},
            {"SUIT", std::to_string(suit)},
            {"INDEX", std::to_string(id)},
            {"JOKER", false}};
}

// Puts the card's fields at the top level beside the tag, where "CARDS_INFO" nests whole cards in
// an array. An empty player leaves "PLAYER" out, as for the wild and the open card, which belong
// to nobody.
json flat(const char* tag, const std::string& player, const json& cardObject) {
    json m = cardObject;
    m["TAG"] = tag;
    if (!player.empty()) m["PLAYER"] = player;
    return m;
}

// A bot at a running deal, scripted message by message.
class TableBotBrainTest : public ::testing::Test {
protected:
    TableBotBrain brain{kMe, "Bot One"};

    // A malformed answer makes json::parse throw, which fails the test. Parsing also loses the
    // order of the keys, since nlohmann::json sorts them, so a check on key order has to read the
    // raw texts of onMessage().
    std::vector<json> feed(const json& message) { return parse(brain.onMessage(message.dump())); }

    static std::vector<json> parse(const std::vector<std::string>& texts) {
        std::vector<json> out;
        for (const auto& text : texts) out.push_back(json::parse(text));
        return out;
    }

    // Keeps the order of the answers, so one comparison with a list checks which were sent, how
    // many and in what sequence.
    static std::vector<std::string> tags(const std::vector<json>& messages) {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m["TAG"]);
        return out;
    }

    // Joined, dealt these 13 faces (card ids 1000 + position), the wild rank 5 and an open card.
    void dealt(const std::vector<int>& faces) {
        // All answers are dropped here, the seat request that follows the join among them. The
        // cards have to arrive before any "TURN", because a turn without them counts as a protocol
        // error.
        feed({{"TAG", "ROOM_META"}, {"PLAYER", kMe}, {"ROOM", "1234567"}, {"GameType", "1"}});
        feed({{"TAG", "START_DEAL"}});
        feed(flat("JOKER_CARD", "", card(900, FaceCode::of(5, 3))));
        feed(flat("OPEN_CARD", "", card(901, FaceCode::of(13, 1))));
        json cards = json::array();
        // A full hand gets ids 1000 to 1012, which leaves 1013 free for the card drawn later and
        // keeps clear of 900 and 901 above.
        for (std::size_t i = 0; i < faces.size(); ++i) cards.push_back(card(1000 + static_cast<int>(i), faces[i]));
        feed({{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}, {"CARDS", cards}});
    }

    // Thirteen cards that make no meld.
    static std::vector<int> looseHand() {
        // No card here has rank 5, so the wild rank set by dealt() gives this hand no wild card
        // either.
        return {FaceCode::of(1, 1), FaceCode::of(3, 2),  FaceCode::of(6, 3),  FaceCode::of(9, 4),  FaceCode::of(12, 1),
                FaceCode::of(2, 2), FaceCode::of(7, 4),  FaceCode::of(10, 1), FaceCode::of(13, 2), FaceCode::of(4, 4),
                FaceCode::of(8, 1), FaceCode::of(11, 3), FaceCode::of(2, 4)};
    }

    // A set would hide a card held twice, so the size of hand() is checked beside it.
    std::set<int> handIds() const {
        std::set<int> ids;
        for (const auto& c : brain.hand()) ids.insert(c.ID);
        return ids;
    }

    // The ids of an "UPDATE_CARD", separators left out; fails when its shape is wrong.
    static std::multiset<int> groupIds(const json& update) {
        // Only EXPECT works here, because gtest's ASSERT macros need a function that returns void.
        // The ids are kept in a multiset so that a card placed in two groups counts twice: 13
        // cards with one repeated give 14 ids.
        EXPECT_EQ(update["TAG"], "UPDATE_CARD");
        std::multiset<int> ids;
        const auto& value = update["VALUE"];
        EXPECT_TRUE(value.is_array());
        for (std::size_t i = 0; i < value.size(); ++i) {
            EXPECT_TRUE(value[i].is_string()) << update.dump();
            const int id = std::stoi(value[i].get<std::string>());
            if (id == -1) {
                // A separator may stand only between two ids: "1000", "1001", "-1", "1002" passes
                // and yields three ids, while a "-1" at either end or right after another fails.
                // Testing i > 0 first keeps value[i - 1] in range.
                EXPECT_TRUE(i > 0 && i + 1 < value.size() && value[i - 1] != "-1") << "a stray separator " << update;
                continue;
            }
            ids.insert(id);
        }
        return ids;
    }
};

TEST_F(TableBotBrainTest, AsksForASeatOnceItsOwnJoinIsConfirmed) {
    EXPECT_TRUE(feed({{"TAG", "ROOM_META"}, {"PLAYER", kOther}, {"ROOM", "1"}}).empty());
    const auto out = feed({{"TAG", "ROOM_META"}, {"PLAYER", kMe}, {"ROOM", "7654321"}, {"Table", 2}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(brain.onMessage(json{{"TAG", "CONNECTION"}}.dump()).size(), 0u);
    // Keys in their documented order, every value a string.
    EXPECT_EQ(TableBotBrain::message("GAME_REQUEST", {{"DISPLAY_NAME", "Bot One"}}),
              R"({"TAG":"GAME_REQUEST","DISPLAY_NAME":"Bot One"})");
    // Compared as parsed values, where key order plays no part; the raw text above is what pins
    // the order.
    EXPECT_EQ(out[0], json::parse(R"({"TAG":"GAME_REQUEST","DISPLAY_NAME":"Bot One"})"));
    EXPECT_EQ(brain.roomId(), "7654321");
    // A second confirmation (a rejoin) asks for nothing more.
    EXPECT_TRUE(feed({{"TAG", "ROOM_META"}, {"PLAYER", kMe}, {"ROOM", "7654321"}}).empty());

    TableBotBrain watcher{kMe, "Bot"};
    // Has to be set before the join is confirmed, as the seat request is the answer to that very
    // message. The join itself still counts.
    watcher.setRequestSeat(false);
    EXPECT_TRUE(watcher.onMessage(json{{"TAG", "ROOM_META"}, {"PLAYER", kMe}, {"ROOM", "1"}}.dump()).empty());
    EXPECT_TRUE(watcher.joined());
}

TEST_F(TableBotBrainTest, DrawsOnItsTurnAndDiscardsACardOfItsHand) {
    dealt(looseHand());
    ASSERT_EQ(brain.hand().size(), 13u);
    EXPECT_EQ(brain.wildRank(), 5);
    EXPECT_TRUE(feed({{"TAG", "TURN"}, {"PLAYER", kOther}, {"TIME", "30"}}).empty());

    const auto draw = feed({{"TAG", "TURN"}, {"PLAYER", kMe}, {"TIME", "30"}});
    ASSERT_EQ(draw.size(), 1u);
    const auto loose = looseHand();
    const std::vector<std::int32_t> faces(loose.begin(), loose.end());
    // The expected draw is asked of the strategy with the same faces, open card and wild rank the
    // brain was given, so this test holds whichever pile the strategy prefers.
    const bool open = Pellora::BotStrategy::takeOpenCard(faces, FaceCode::of(13, 1), 5);
    EXPECT_EQ(draw[0]["TAG"], open ? "REQUEST_DEAL_CARD" : "REQUEST_NEW_CARD");
    EXPECT_EQ(draw[0].size(), 1u);
    // The same turn announced again while the card is on its way asks for nothing more.
    EXPECT_TRUE(feed({{"TAG", "TURN"}, {"PLAYER", kMe}}).empty());

    // Taken before the card arrives, so a valid discard is either one of these 13 ids or the drawn
    // 1013.
    const auto before = handIds();
    // The drawn card comes with JSON numbers where the dealt ones had strings, so both forms end
    // up in one hand. The raw texts are kept for the key order checks below.
    const auto texts = brain.onMessage(
        flat(open ? "YOUR_DEAL_CARD" : "YOUR_NEW_CARD", kMe, card(1013, FaceCode::of(13, 4), true)).dump());
    const auto play = parse(texts);
    ASSERT_EQ(tags(play), (std::vector<std::string>{"MY_CARD", "UPDATE_CARD"}));
    const auto& discard = play[0];
    // Keys in their documented order: "TAG", "VALUE", "INDEX", "PLAYER".
    EXPECT_EQ(texts[0].find(R"({"TAG":"MY_CARD","VALUE":")"), 0u) << texts[0];
    EXPECT_LT(texts[0].find(R"("INDEX")"), texts[0].find(R"("PLAYER")")) << texts[0];
    const int id = std::stoi(discard["VALUE"].get<std::string>());
    EXPECT_TRUE(before.count(id) || id == 1013);
    EXPECT_EQ(discard["PLAYER"], kMe);
    EXPECT_TRUE(discard["INDEX"].is_string());
    EXPECT_EQ(brain.hand().size(), 13u);
    EXPECT_FALSE(handIds().count(id));
    // Equal sets alone would let a repeated card through, so the count is checked as well. The
    // groups are sent after the discard and must already leave it out.
    const auto grouped = groupIds(play[1]);
    EXPECT_EQ(std::set<int>(grouped.begin(), grouped.end()), handIds());
    EXPECT_EQ(grouped.size(), 13u);
    EXPECT_TRUE(brain.protocolErrors().empty());
}

TEST_F(TableBotBrainTest, AScriptedMiddleDropWaitsForTheSecondTurn) {
    brain.setDropPlan(TableBotBrain::DropPlan::secondTurn);
    dealt(looseHand());
    const auto first = feed({{"TAG", "TURN"}, {"PLAYER", kMe}});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0]["TAG"], "DROP") << "the first turn draws";
    const bool open = first[0]["TAG"] == "REQUEST_DEAL_CARD";
    // Receiving the card makes the brain discard within the same call, which completes its first
    // turn. The next "TURN" is therefore its second, and the plan answers it with a drop instead
    // of a draw.
    feed(flat(open ? "YOUR_DEAL_CARD" : "YOUR_NEW_CARD", kMe, card(1013, FaceCode::of(13, 4))));
    EXPECT_EQ(tags(feed({{"TAG", "TURN"}, {"PLAYER", kMe}})), std::vector<std::string>{"DROP"});
    EXPECT_TRUE(brain.protocolErrors().empty());
}

TEST_F(TableBotBrainTest, TakesThePoolOffersItIsToldToAndCountsTheGames) {
    brain.setRejoin(true);
    brain.setSplit(true);
    dealt(looseHand());
    EXPECT_EQ(tags(feed({{"TAG", "SHOW_REJOIN_BUTTON"}, {"PLAYER", kMe}, {"VALUE", "Rejoin?"}})),
              std::vector<std::string>{"RE_JOIN"});
    EXPECT_TRUE(feed({{"TAG", "SHOW_REJOIN_BUTTON"}, {"PLAYER", kOther}}).empty()) << "another player's offer";
    // No split is asked before a player rejoined the game; then it is, and every split asked is accepted.
    EXPECT_TRUE(feed({{"TAG", "SHOW_SPLIT_BUTTON"}, {"PLAYER", kMe}}).empty());
    // This notice carries no "PLAYER", only a text, and is still enough to make the next split
    // button count.
    feed({{"TAG", "RE_JOIN"}, {"VALUE", "Bot Two rejoined the game."}});
    EXPECT_EQ(tags(feed({{"TAG", "SHOW_SPLIT_BUTTON"}, {"PLAYER", kMe}})), std::vector<std::string>{"ASK_SPLIT"});
    EXPECT_EQ(tags(feed({{"TAG", "REQUEST_FOR_SPLIT"}, {"PLAYER", kMe}, {"VALUE", "Split?"}})),
              std::vector<std::string>{"ACCEPT_SPLIT"});

    // A game ends with the new game's wait after a deal; the wait before any deal ends none.
    EXPECT_EQ(brain.gamesEnded(), 0);
    feed({{"TAG", "RESULT"}, {"PLAYER", kMe}, {"WINNER", true}, {"POINT", "0"}, {"SCORE", "0"}});
    feed({{"TAG", "WAITING_FOR_NEXT_ROUND"}});
    EXPECT_EQ(brain.gamesEnded(), 0) << "a deal of the game ended, not the game";
    // The first wait ends the game in which a deal was started and raises the count to 1. The
    // second finds no new deal since then and leaves it there.
    feed({{"TAG", "NEW_GAME_WAITING"}});
    feed({{"TAG", "NEW_GAME_WAITING"}});
    EXPECT_EQ(brain.gamesEnded(), 1);
    // A new game asks for its split again only after a rejoin of its own.
    EXPECT_TRUE(feed({{"TAG", "SHOW_SPLIT_BUTTON"}, {"PLAYER", kMe}}).empty());
}

TEST_F(TableBotBrainTest, SubmitsItsGroupsOnceWhenAnotherPlayerShows) {
    dealt(looseHand());
    // Told to group its cards while the show is judged...
    const auto grouping = feed({{"TAG", "REQUEST_SHOW_CARD"}, {"PLAYER", kOther}, {"TIME", "20"}, {"VALUE", "Show"}});
    ASSERT_EQ(tags(grouping), (std::vector<std::string>{"UPDATE_CARD"}));
    EXPECT_EQ(groupIds(grouping[0]).size(), 13u);
    // ...and asked for its final groups: another player's finish is no call to it.
    EXPECT_TRUE(feed({{"TAG", "GAME_FINISH"}, {"PLAYER", "303"}, {"TIME", "20"}}).empty());
    const auto out = feed({{"TAG", "GAME_FINISH"}, {"PLAYER", kMe}, {"TIME", "20"}});
    ASSERT_EQ(tags(out), (std::vector<std::string>{"UPDATE_CARD", "FINAL_CARD_DONE"}));
    // groupIds() drops the separators, so this compares the cards that were sent, not how they are
    // split into groups.
    EXPECT_EQ(groupIds(out[0]), groupIds(grouping[0]));
    EXPECT_TRUE(feed({{"TAG", "GAME_FINISH"}, {"PLAYER", kMe}, {"TIME", "20"}}).empty());
    feed({{"TAG", "VALID_DACLARATION"}, {"PLAYER", kOther}, {"VALUE", "ok"}});
    // "WINNER" is a boolean here and the string "false" in the later row, so both forms pass
    // through the brain.
    feed({{"TAG", "RESULT"}, {"PLAYER", kOther}, {"WINNER", true}, {"POINT", "0"}, {"VALUE", json::array()}});
    feed({{"TAG", "ROUND_FINISH"}});
    // A row that comes after the deal closed still belongs to it.
    json shown = json::array({card(1, 1), card(-1, -1), card(2, 2)});
    // The middle entry of the shown cards has id -1 and is a separator, so three entries count as
    // two cards. The row becomes the second of the closed deal instead of opening another one, and
    // endedBy keeps its value.
    feed({{"TAG", "RESULT"}, {"PLAYER", kMe}, {"WINNER", "false"}, {"POINT", "41"}, {"VALUE", shown}});
    ASSERT_EQ(brain.finishedDeals().size(), 1u);
    const auto& deal = brain.finishedDeals()[0];
    EXPECT_EQ(deal.declarer, kOther);
    EXPECT_EQ(deal.endedBy, "ROUND_FINISH");
    ASSERT_EQ(deal.rows.size(), 2u);
    EXPECT_TRUE(deal.rows[0].winner);
    EXPECT_EQ(deal.rows[1].points, "41");
    EXPECT_EQ(deal.rows[1].cards, 2);
    EXPECT_TRUE(deal.hasWinner());
    ASSERT_EQ(deal.verdicts.size(), 1u);
    EXPECT_TRUE(deal.verdicts[0].valid);
    EXPECT_FALSE(brain.dealRunning());
    EXPECT_TRUE(brain.protocolErrors().empty());

    // The next deal starts clean.
    feed({{"TAG", "START_DEAL"}});
    EXPECT_EQ(brain.dealsStarted(), 2);
    EXPECT_TRUE(brain.hand().empty());
}

TEST_F(TableBotBrainTest, DeclaresWithTheStrategysFinishingCard) {
    // 1-2-3-4 of diamonds, 5-6-7 of hearts, 8-9-10 of clubs, three kings and a spare.
    std::vector<int> faces = {FaceCode::of(1, 1), FaceCode::of(2, 1),  FaceCode::of(3, 1),  FaceCode::of(4, 1),
                              FaceCode::of(5, 2), FaceCode::of(6, 2),  FaceCode::of(7, 2),  FaceCode::of(8, 3),
                              FaceCode::of(9, 3), FaceCode::of(10, 3), FaceCode::of(13, 1), FaceCode::of(13, 2),
                              FaceCode::of(13, 3)};
    // The strategy is asked first, with the 14 faces the brain will hold after its draw. A
    // negative answer means it found no finish, so there would be nothing to declare with and the
    // test is skipped.
    std::vector<std::int32_t> fourteen(faces.begin(), faces.end());
    fourteen.push_back(FaceCode::of(11, 4));
    // Wild rank 5 as dealt() sets it.
    if (Pellora::BotStrategy::declareWith(fourteen, 5) < 0)
        GTEST_SKIP() << "BotStrategy::declareWith finds no finish in a declarable hand yet (the strategy is a stub)";
    dealt(faces);
    // The turn has to come first, since a drawn card that was not asked for would count as a
    // protocol error.
    feed({{"TAG", "TURN"}, {"PLAYER", kMe}});
    const auto texts = brain.onMessage(flat("YOUR_NEW_CARD", kMe, card(1013, FaceCode::of(11, 4))).dump());
    const auto out = parse(texts);
    ASSERT_EQ(tags(out), (std::vector<std::string>{"DONE", "UPDATE_CARD", "FINAL_CARD"}));
    EXPECT_EQ(out[0]["PLAYER"], kMe);
    EXPECT_EQ(texts[0].find(R"({"TAG":"DONE","PLAYER":)"), 0u) << texts[0];
    // The finishing card is read from the answer rather than fixed in advance. Any card the
    // strategy picks will do, as long as the other 13 are grouped without it.
    const int finishing = std::stoi(out[0]["VALUE"].get<std::string>());
    const auto grouped = groupIds(out[1]);
    EXPECT_EQ(grouped.size(), 13u);
    EXPECT_FALSE(grouped.count(finishing));
    // Its own show asks for nothing more.
    EXPECT_TRUE(feed({{"TAG", "REQUEST_SHOW_CARD"}, {"PLAYER", kMe}, {"TIME", "20"}}).empty());
}

TEST_F(TableBotBrainTest, CountsWhatACorrectTableNeverDoes) {
    // An empty script stands for input that cannot be written as a json value; the loop below then
    // sends a broken text instead.
    struct Case {
        const char* what;
        std::vector<json> script;
    };
    // Each script must leave exactly one error, so a mistake counted twice fails just like one
    // that is missed. The unreadable number counts although its message is about another player.
    // In the last case the second "START_DEAL" closes a deal for which no "RESULT" came.
    const std::vector<Case> cases = {
        {"text that is not JSON", {}},
        {"a card it did not ask for", {flat("YOUR_NEW_CARD", kMe, card(5, 5))}},
        {"a turn before its cards", {{{"TAG", "START_DEAL"}}, {{"TAG", "TURN"}, {"PLAYER", kMe}}}},
        {"a refused draw", {{{"TAG", "CANT_PICK"}, {"PLAYER", kMe}, {"VALUE", "no"}}}},
        {"a refused show", {{{"TAG", "DONT_SHOW"}, {"PLAYER", kMe}, {"ROOM_MESSAGE", "no"}}}},
        {"its declaration judged invalid", {{{"TAG", "INVALID_DACLARATION"}, {"PLAYER", kMe}, {"VALUE", "x"}}}},
        {"no seat for it", {{{"TAG", "ROOM_FULL"}, {"PLAYER", kMe}}}},
        {"too little balance", {{{"TAG", "LEAVE_FOR_COIN"}, {"PLAYER", kMe}}}},
        {"an unreadable number", {{{"TAG", "MY_CARD"}, {"PLAYER", kOther}, {"INDEX", "seven"}}}},
        {"a deal that ended without a result", {{{"TAG", "START_DEAL"}}, {{"TAG", "START_DEAL"}}}},
    };
    for (const auto& c : cases) {
        TableBotBrain fresh{kMe, "Bot"};
        if (c.script.empty()) fresh.onMessage("not json {");
        for (const auto& m : c.script) fresh.onMessage(m.dump());
        EXPECT_EQ(fresh.protocolErrors().size(), 1u) << c.what;
    }
    // What is about others, or unknown, is no error.
    TableBotBrain calm{kMe, "Bot"};
    // The id "1010" begins with the brain's own "101", so comparing only the start of an id would
    // take this "ROOM_FULL" as its own and count an error.
    for (const json& m : std::vector<json>{{{"TAG", "CANT_PICK"}, {"PLAYER", kOther}},
                                           {{"TAG", "INVALID_DACLARATION"}, {"PLAYER", kOther}},
                                           {{"TAG", "SOMETHING_NEW"}, {"X", 1}},
                                           {{"TAG", "ROOM_FULL"}, {"PLAYER", "1010"}}})
        calm.onMessage(m.dump());
    EXPECT_TRUE(calm.protocolErrors().empty());
}

TEST_F(TableBotBrainTest, TheTablesOwnRemovalAfterItsDiscardTakesNothingMore) {
    dealt(looseHand());
    feed({{"TAG", "TURN"}, {"PLAYER", kMe}});
    const auto play = feed(flat("YOUR_NEW_CARD", kMe, card(1013, FaceCode::of(13, 4))));
    ASSERT_FALSE(play.empty());
    // The brain has already gone from 14 cards to 13 by its own discard when the removal arrives.
    // Acting on that as well would leave 12.
    ASSERT_EQ(brain.hand().size(), 13u);
    // The card named is one it still holds: with 13 cards the hand is already right.
    feed({{"TAG", "LEAVE_EXTRA_CARD"}, {"PLAYER", kMe}, {"VALUE", std::to_string(brain.hand()[0].index)}});
    EXPECT_EQ(brain.hand().size(), 13u);
    EXPECT_TRUE(brain.protocolErrors().empty());
}

TEST_F(TableBotBrainTest, TheLastPlayerLeftEndsTheDeal) {
    dealt(looseHand());
    // No "RESULT" is needed: this message closes the deal by itself.
    feed({{"TAG", "NO_OPPONENT"}});
    ASSERT_EQ(brain.finishedDeals().size(), 1u);
    EXPECT_EQ(brain.finishedDeals()[0].endedBy, "NO_OPPONENT");
    EXPECT_EQ(TableBotBrain::message("LEAVE_ROOM", {{"PLAYER", kMe}}), brain.leave()[0]);
}

}  // namespace

namespace {

// A table of the plainest rules, enough to play many turns against real brains: a shuffled double pack,
// 13 cards each, the drawn card handed over, the discard taken. It checks every move against the hand it
// dealt, so a bot that discards a card it does not hold, or loses track of one, shows at once.
class ScriptedTable {
public:
    // The bots are borrowed, so they must outlive the table, and play() needs at least one. The
    // seed makes a failing deal repeatable with the same standard library; another one may shuffle
    // differently, because std::shuffle does not prescribe its order.
    ScriptedTable(std::vector<TableBotBrain*> bots, unsigned seed) : bots_(std::move(bots)) {
        for (int id = 0; id < 106; ++id) closed_.push_back(id);
        std::mt19937 random(seed);
        std::shuffle(closed_.begin(), closed_.end(), random);
    }

    // Spreads the 106 ids over faces 1 to 53, two ids to a face: 0 and 53 both give 1, 52 and 105
    // both give 53.
    static int faceOf(int id) { return id % 53 + 1; }

    // With three bots this takes 1 + 39 + 1 cards and leaves 65 closed; the wild card goes to
    // neither pile. Every hand is broadcast to all bots, so each has to pick out its own by
    // "PLAYER". The open card follows the hands here, while dealt() sends it before them, and no
    // "ROOM_META" is sent, so the brains play without a confirmed join.
    void deal() {
        broadcast({{"TAG", "START_DEAL"}});
        const int wild = take();
        broadcast(flat("JOKER_CARD", "", card(wild, faceOf(wild))));
        for (auto* bot : bots_) {
            json cards = json::array();
            for (int i = 0; i < 13; ++i) {
                const int id = take();
                hands_[bot->connectionId()].insert(id);
                cards.push_back(card(id, faceOf(id)));
            }
            broadcast({{"TAG", "CARDS_INFO"}, {"PLAYER", bot->connectionId()}, {"CARDS", cards}});
        }
        open_.push_back(take());
        broadcast(flat("OPEN_CARD", "", card(open_.back(), faceOf(open_.back()))));
    }

    // Plays turns in seat order until `turns` have passed or someone declared.
    void play(int turns) {
        // The whole turn, from draw to discard or show, runs inside the one broadcast of "TURN",
        // so declarer_ is up to date when the loop tests it. Seats follow from the remainder: with
        // three bots, turn 4 goes to the second. A dropped bot's turn is skipped but still counts
        // towards the limit.
        for (int turn = 0; turn < turns && declarer_.empty(); ++turn) {
            TableBotBrain* bot = bots_[static_cast<std::size_t>(turn) % bots_.size()];
            if (dropped_.count(bot->connectionId())) continue;
            broadcast({{"TAG", "TURN"}, {"PLAYER", bot->connectionId()}, {"TIME", "30"}});
        }
    }

    const std::map<std::string, std::set<int>>& hands() const { return hands_; }
    const std::vector<std::string>& faults() const { return faults_; }
    const std::string& declarer() const { return declarer_; }
    // Players whose final groups reached the table after a show.
    const std::set<std::string>& submitted() const { return submitted_; }
    const std::set<std::string>& dropped() const { return dropped_; }
    // Counts discards, so a turn that ends in a show or a drop is left out.
    int turnsPlayed() const { return discards_; }

private:
    int take() {
        if (closed_.empty()) {
            if (open_.size() < 2) throw std::logic_error("the scripted table ran out of cards");
            // The open pile but its top becomes the closed deck.
            closed_.assign(open_.begin(), open_.end() - 1);
            // The top card stays open and the rest goes over unshuffled, to be drawn from the
            // back: an open pile of 7, 8, 9 keeps 9 open, and the next card taken is 8. The copy
            // has to be made before this erase.
            open_.erase(open_.begin(), open_.end() - 1);
        }
        const int id = closed_.back();
        closed_.pop_back();
        return id;
    }

    void broadcast(const json& message) {
        // Answers are collected until every bot has heard the message and only then handled.
        // Handling one can broadcast again, so doing it at once would let later bots hear the
        // consequence before its cause. Such a nested broadcast is finished before the next answer
        // in this queue gets its turn.
        std::deque<std::pair<TableBotBrain*, std::string>> answers;
        for (auto* bot : bots_)
            for (auto& text : bot->onMessage(message.dump())) answers.emplace_back(bot, std::move(text));
        for (auto& [bot, text] : answers) handle(*bot, json::parse(text));
    }

    void handle(TableBotBrain& bot, const json& m) {
        const std::string me = bot.connectionId();
        // The broadcasts below can lead back into handle() and touch hands_ again. This reference
        // survives that, because a std::map does not move its elements.
        auto& hand = hands_[me];
        const std::string tag = m["TAG"];
        if (tag == "REQUEST_NEW_CARD" || tag == "REQUEST_DEAL_CARD") {
            const bool fromOpen = tag == "REQUEST_DEAL_CARD";
            // The brain counts a refused draw as a protocol error, so a bot that asks for a card
            // from an empty open pile fails the play test.
            if (fromOpen && open_.empty()) return broadcast({{"TAG", "CANT_PICK"}, {"PLAYER", me}, {"VALUE", "empty"}});
            int id = 0;
            if (fromOpen) {
                id = open_.back();
                open_.pop_back();
            } else {
                id = take();
            }
            // Must come before the broadcast, because the bot discards while that call is still
            // running. Otherwise throwing the drawn card straight back would look like a card it
            // does not hold.
            hand.insert(id);
            return broadcast(flat(fromOpen ? "YOUR_DEAL_CARD" : "YOUR_NEW_CARD", me, card(id, faceOf(id))));
        }
        if (tag == "MY_CARD") {
            const int id = std::stoi(m["VALUE"].get<std::string>());
            // In this message "VALUE" is the card's id and "INDEX" its face, unlike in a card
            // object, where "INDEX" is the id. A fault is noted without stopping the deal. The
            // size check below expects 14 - 1 = 13 cards.
            if (!hand.erase(id)) faults_.push_back(me + " discarded card " + std::to_string(id) + " it does not hold");
            if (std::stoi(m["INDEX"].get<std::string>()) != faceOf(id)) faults_.push_back(me + " misnamed a face");
            if (hand.size() != 13) faults_.push_back(me + " holds " + std::to_string(hand.size()) + " after a discard");
            open_.push_back(id);
            ++discards_;
            // All bots hear the discard, the one who made it included, but by its face only:
            // "VALUE" is "0" and does not give the id away.
            return broadcast(
                {{"TAG", "MY_CARD"}, {"PLAYER", me}, {"INDEX", std::to_string(faceOf(id))}, {"VALUE", "0"}});
        }
        if (tag == "UPDATE_CARD") {
            std::set<int> ids;
            for (const auto& value : m["VALUE"])
                if (value != "-1") ids.insert(std::stoi(value.get<std::string>()));
            std::set<int> held = hand;
            // "DONE" leaves the finishing card in the table's record, so it is taken out of a copy
            // here. This relies on the bot sending "DONE" before its groups.
            if (declarer_ == me) held.erase(finishing_);
            if (ids != held) faults_.push_back(me + " grouped cards other than its hand");
            return;
        }
        if (tag == "DONE") {
            declarer_ = me;
            // From here on declarer_ is set, which also stops the loop in play() after this turn.
            finishing_ = std::stoi(m["VALUE"].get<std::string>());
            if (!hand.count(finishing_)) faults_.push_back(me + " finished with a card it does not hold");
            return;
        }
        if (tag == "FINAL_CARD") {
            if (me != declarer_) faults_.push_back(me + " sent FINAL_CARD without a show of its own");
            submitted_.insert(me);
            // The show holds: every other player is asked for its final groups.
            broadcast({{"TAG", "REQUEST_SHOW_CARD"}, {"PLAYER", me}, {"TIME", "20"}, {"VALUE", "Declared"}});
            // Each call names one player but reaches all bots, so they hear calls meant for others
            // and must answer only their own.
            for (auto* other : bots_)
                if (other->connectionId() != me && !dropped_.count(other->connectionId()))
                    broadcast({{"TAG", "GAME_FINISH"}, {"PLAYER", other->connectionId()}, {"TIME", "20"}});
            return;
        }
        if (tag == "FINAL_CARD_DONE") {
            // insert().second is false when the bot is already in the set. The declarer submits
            // through "FINAL_CARD", so this tag is a fault whenever it comes from the declarer.
            if (me == declarer_ || !submitted_.insert(me).second) faults_.push_back(me + " sent FINAL_CARD_DONE twice");
            return;
        }
        if (tag == "DROP") dropped_.insert(me);
    }

    std::vector<TableBotBrain*> bots_;
    // Both piles are stacks with the top card at the back.
    std::vector<int> closed_;
    std::vector<int> open_;
    // Card ids by connection id, changed only by the deal, a draw or a discard.
    std::map<std::string, std::set<int>> hands_;
    std::set<std::string> dropped_;
    std::set<std::string> submitted_;
    std::vector<std::string> faults_;
    std::string declarer_;
    // No card has id -1, as ids start at 0.
    int finishing_ = -1;
    int discards_ = 0;
};

TEST(TableBotBrainPlayTest, KeepsItsHandThroughManyTurnsAtAScriptedTable) {
    int shows = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Declared before the table, which holds pointers to them, and made anew for each seed so
        // that nothing passes from one deal to the next.
        TableBotBrain first{"11", "One"}, second{"12", "Two"}, third{"13", "Three"};
        ScriptedTable table({&first, &second, &third}, seed);
        table.deal();
        table.play(150);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(table.faults().empty()) << table.faults().front();
        for (const auto* bot : {&first, &second, &third}) {
            EXPECT_TRUE(bot->protocolErrors().empty()) << bot->protocolErrors().front();
            // The table still counts the finishing card in the declarer's hand, so the two views
            // are not compared for that bot.
            if (table.declarer() == bot->connectionId()) continue;
            std::set<int> ids;
            for (const auto& c : bot->hand()) ids.insert(c.ID);
            EXPECT_EQ(ids, table.hands().at(bot->connectionId())) << "bot " << bot->connectionId();
        }
        EXPECT_GT(table.turnsPlayed(), 0);
        // After a show, everyone still in the deal submitted its groups exactly once.
        if (!table.declarer().empty()) {
            ++shows;
            // Dropped bots are not called for their groups, so the two sets do not overlap: the
            // declarer, one more submission and one drop make 3.
            EXPECT_EQ(table.submitted().size() + table.dropped().size(), 3u);
        }
    }
    // Bots that play for a finish find one in most deals of this length.
    EXPECT_GE(shows, 4) << shows << " of 8 deals ended in a show";
}

}  // namespace
