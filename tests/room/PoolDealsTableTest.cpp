// Pool and Deals games played through the table: whole games with their eliminations, rejoins, splits
// and chips, the one settlement at the end with its ledger, and the commands a player may not give.
#include "link/FaceCode.h"
#include "tests/room/TableDriver.h"
#include "tools/verify-deal/VerifyDealTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>

using namespace roomtest;
using nlohmann::json;
using roomserver::RummyTableLogic;
using Phase = RummyTableLogic::Phase;

namespace {

// Every cash table here costs Rs. 50. The ledger counts in paise, so that price comes back as the
// 5000 in the balances, holds and prizes expected below, and a new price would mean reworking
// those figures too.
std::map<std::string, std::string> cashTable(const char* variant, const char* variantType, const char* seats) {
    return {{"GameType", "1"}, {"Verient", variant}, {"VerientType", variantType}, {"Table", seats}, {"Price", "50"}};
}

// Holds one table per test and steps it between two phases: open() and nextDeal() leave it in
// Play, playDropping() and shows() leave it in Result. A test has to alternate them in that order.
// An ASSERT inside a helper returns from that helper alone, so after a failure the test body still
// runs on and the first failure reported is the one to read.
class PoolDealsTableTest : public ::testing::Test {
protected:
    // Seats the players, each with the balance given, and waits for the first deal.
    void open(const std::map<std::string, std::string>& properties,
              const std::vector<std::pair<std::string, std::int64_t>>& players,
              std::function<void(roomserver::TableSettings&)> tune = {}) {
        // The tuning function goes in with the constructor because it sets things such as the
        // stacked deck, which must be in place before the first deal.
        table = std::make_unique<TableDriver>(properties, std::move(tune));
        // Tests may seat these three users and no others: at() below throws for an unknown id.
        // "Chandra" and "Bala" also appear word for word in expected messages.
        static const std::map<std::string, std::string> names = {{"101", "Asha"}, {"102", "Bala"}, {"103", "Chandra"}};
        for (const auto& [user, paise] : players) {
            // The balance is entered before the player sits, so the ledger already knows it when
            // the entry is held.
            table->settlement->balances[user] = paise;
            table->sit(user, names.at(user));
        }
        ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    }
    // Plays one whole turn for whoever holds it. The hand is read after the draw, and its last
    // card, which shows() also takes to be the drawn one, is thrown. The thirteen dealt cards
    // therefore stay as they were, and a stacked hand survives any turns played before its owner
    // declares.
    void drawAndThrow() {
        const std::string holder = table->turnHolder();
        table->say(holder, json{{"TAG", "REQUEST_NEW_CARD"}});
        table->say(holder, json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(table->handIds(holder).back())}});
    }
    // Every player in `droppers` drops at its first turn, before drawing; the others draw and throw.
    void playDropping(const std::set<std::string>& droppers) {
        // The cap of 200 turns keeps a table that never finishes from hanging the test. The deal
        // ends early because the callers name all players but one as droppers, which leaves a
        // single player in; with fewer droppers the others would just draw and throw until the
        // cap, and the phase check after the loop would fail.
        for (int i = 0; i < 200 && table->logic->phase() == Phase::Play; ++i) {
            const std::string holder = table->turnHolder();
            if (droppers.count(holder))
                table->say(holder, json{{"TAG", "DROP"}});
            else
                drawAndThrow();
        }
        ASSERT_EQ(table->logic->phase(), Phase::Result);
    }
    // The player shows its stacked declarable hand (three runs of 3, 4 and 3 and a set); the other counts its own.
    void shows(const std::string& shower = "101") {
        // There are two seats in mind here: whoever does not show must be the other of 101 and
        // 102. With a third player the deal would still wait for an answer that nobody gives.
        const std::string loser = shower == "101" ? "102" : "101";
        // Either player may hold the first turn, so the other one draws and throws until it is the
        // shower's. On a two-seat table one such turn is enough; the bound of six just stops a
        // stuck table.
        for (int i = 0; i < 6 && table->turnHolder() != shower; ++i) drawAndThrow();
        ASSERT_EQ(table->turnHolder(), shower);
        table->say(shower, json{{"TAG", "REQUEST_NEW_CARD"}});
        // The drawn card is the fourteenth. Finishing on it leaves exactly the stacked thirteen,
        // which is why the hand is read again after "DONE" and not before.
        const auto drawn = table->handIds(shower).back();
        table->say(shower, json{{"TAG", "DONE"}, {"VALUE", std::to_string(drawn)}});
        const auto ids = table->handIds(shower);
        json groups = json::array();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // A "-1" goes in before cards 3, 7 and 10, which cuts the thirteen cards into 0-2,
            // 3-6, 7-9 and 10-12, the sizes 3, 4, 3 and 3. This relies on the hand still being in
            // dealt order, so a stacked deck must lay its groups out in the same sequence.
            if (i == 3 || i == 7 || i == 10) groups.push_back("-1");
            groups.push_back(std::to_string(ids[i]));
        }
        table->say(shower, json{{"TAG", "UPDATE_CARD"}, {"VALUE", groups}});
        table->say(shower, json{{"TAG", "FINAL_CARD"}});
        // The loser has to be told of the valid declaration first; its own "FINAL_CARD_DONE" then
        // closes the deal, and the phase moves to Result without waiting for a timer.
        ASSERT_TRUE(table->last("VALID_DACLARATION", loser));
        table->say(loser, json{{"TAG", "FINAL_CARD_DONE"}});
        ASSERT_EQ(table->logic->phase(), Phase::Result);
    }
    void firstSeatShows() { shows("101"); }
    void nextDeal() {
        ASSERT_TRUE(table->advanceUntil([&] { return table->logic->phase() == Phase::Play; }));
    }
    std::int64_t score(const std::string& user) const { return table->seatOf(user).score; }
    // The last "RESULT" (or other tag's) message about the player.
    json resultRow(const std::string& user, const char* tag = "RESULT") const {
        // Searches everything sent to anyone, newest first, by the player the message is about.
        // That differs from last(), which is asked by receiver. With no match the result is a null
        // json, so a comparison on one of its fields fails the test instead of throwing.
        for (auto it = table->sent.rbegin(); it != table->sent.rend(); ++it)
            if (it->message["TAG"] == tag && it->message["PLAYER"] == user) return it->message;
        return {};
    }
    std::optional<json> lastSince(std::size_t from, const std::string& tag, const std::string& user) const {
        // `from` is a mark taken earlier from sent.size(). Buttons and refusals recur from deal to
        // deal, so a test that cares about what one step caused must leave out the older messages.
        const auto list = table->received(user, from);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)["TAG"] == tag) return *it;
        return std::nullopt;
    }
    // The one settlement of the game: it releases the game's holds and its changes pay exactly the
    // entries less the fee.
    void expectBalancedSettlement(std::int64_t entries, std::int64_t feePaise) {
        // This is an ASSERT because front() on an empty list would be undefined. Finding exactly
        // one entry also shows that neither a deal nor a rejoin was settled separately.
        ASSERT_EQ(table->settlement->settled.size(), 1u);
        const auto& deal = table->settlement->settled.front();
        const json& summary = deal.record;
        EXPECT_EQ(deal.dealId, summary["gameId"]);
        EXPECT_EQ(deal.feePaise, feePaise);
        // Changes are net of the entries. With two entries the loser has -5000 and the winner
        // +4000, which adds up to -1000, the fee that leaves the players' hands.
        std::int64_t sum = 0;
        for (const auto& change : deal.changes) sum += change.paise;
        EXPECT_EQ(sum, -feePaise);
        // Prizes are gross, unlike the changes above: two entries make 10000, paid out as a 9000
        // prize and a 1000 fee. A rejoin counts as a further entry, so `entries` can be higher
        // than the number of players.
        std::int64_t prizes = 0;
        for (const auto& prize : summary["prizes"]) prizes += prize["paise"].get<std::int64_t>();
        EXPECT_EQ(entries * 5000, prizes + feePaise);
        for (const auto& [user, paise] : table->settlement->held) EXPECT_EQ(paise, 0) << user << " still has a hold";
        // The summary of a game is told from the record of a deal by its "kind", and it carries no
        // "moves"; those belong to single deals.
        EXPECT_EQ(summary["kind"], "game");
        EXPECT_FALSE(summary.contains("moves"));
        EXPECT_EQ(summary["entryPaise"], 5000);
    }

    // Empty until open() or the test itself builds it, so no helper may be called before that.
    std::unique_ptr<TableDriver> table;
};

}  // namespace

// A first drop in Pool 101 costs 20 points. Five of them make 100, which is still in, and the
// sixth makes 120, which is out, so the game lasts exactly six deals.
TEST_F(PoolDealsTableTest, APool101GameRunsDealByDealUntilOnePlayerIsLeft) {
    open(cashTable("3", "101", "2"), {{"101", 10'000}, {"102", 10'000}});
    EXPECT_EQ(table->settlement->held["101"], 5000);  // the entry, held once for the whole game
    for (int deal = 1; deal <= 6; ++deal) {
        SCOPED_TRACE(deal);
        playDropping({"101"});
        EXPECT_EQ(score("101"), 20 * deal);
        EXPECT_EQ(resultRow("101", "TOTAL_POINT")["SCORE"], std::to_string(20 * deal));
        // The sixth drop ends the game, so the checks below, which expect another round and no
        // winner yet, hold for deals 1 to 5 alone.
        if (deal == 6) break;
        EXPECT_EQ(table->last("ROOM_INFO", "102")->at("ROUND"), deal);
        EXPECT_TRUE(table->last("WAITING_FOR_NEXT_ROUND", "101"));
        EXPECT_FALSE(table->last("GAME_WINNER", "101"));
        EXPECT_TRUE(table->settlement->settled.empty());
        nextDeal();
        // The new deal shows the dropper's running score again, not last deal's drop.
        EXPECT_EQ(resultRow("101", "TOTAL_POINT")["STATE"], roomserver::TableSeat::kPlaying);
        EXPECT_EQ(resultRow("101", "TOTAL_POINT")["SCORE"], std::to_string(20 * deal));
    }
    // Once the game is won the table lets go of it, so either sign of the end is accepted: the
    // seat's mark or the missing game.
    EXPECT_TRUE(table->seatOf("101").eliminated || table->logic->game() == nullptr);
    EXPECT_EQ(table->last("GAME_WINNER", "101")->at("PLAYER"), "102");
    // These messages speak in rupees: two entries of 50 less the fee of 10 give 90, and the loser
    // is shown its one entry of 50.
    EXPECT_EQ(table->last("WINNER", "101")->at("VALUE"), 90.0);
    EXPECT_EQ(table->last("LOSS_GAME", "101")->at("VALUE"), 50.0);
    EXPECT_EQ(resultRow("101")["PACK_STATE"], "Eliminated");
    EXPECT_EQ(resultRow("101")["SCORE"], "120");
    EXPECT_TRUE(table->last("NEW_GAME_WAITING", "101"));

    expectBalancedSettlement(2, 1000);
    // Asha is down her entry, 10000 - 5000. Bala pays the same entry and takes the 9000 prize:
    // 10000 - 5000 + 9000 = 14000.
    EXPECT_EQ(table->settlement->balances["101"], 5000);
    EXPECT_EQ(table->settlement->balances["102"], 14'000);
    const json& summary = table->settlement->settled.front().record;
    EXPECT_EQ(summary["winner"], "102");
    EXPECT_TRUE(summary["split"].is_null());
    EXPECT_EQ(summary["prizes"], json::parse(R"([{"userId":"102","paise":9000}])"));
    // Nobody rejoined, so a single hold id, the game's own, covers both entries. The split test
    // below has a second one.
    EXPECT_EQ(table->settlement->settled.front().holdIds, std::vector<std::string>{summary["gameId"]});

    // Every deal was stored as it ended, with no money of its own, and holds up in the verifier.
    const auto& records = table->settlement->records;
    ASSERT_EQ(records.size(), 6u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const json& record = records[i];
        std::ostringstream report;
        EXPECT_EQ(VerifyDealTool::verifyText(record.dump(), "the table", report), VerifyDealTool::kAllGood)
            << report.str();
        EXPECT_EQ(record["gameId"], summary["gameId"]);
        EXPECT_EQ(record["round"], static_cast<int>(i) + 1);
        EXPECT_EQ(record["variant"], 3);
        EXPECT_EQ(record["variantType"], 101);
        EXPECT_GE(record["joker"].get<int>(), 1);
        EXPECT_LE(record["joker"].get<int>(), 53);
        EXPECT_EQ(record["feePaise"], 0);
        // The summary lists its deals by id in the order played, which ties record i to entry i.
        EXPECT_EQ(summary["deals"][i], record["dealId"]);
        for (const auto& row : record["result"]) {
            EXPECT_EQ(row["paise"], 0);
            if (row["userId"] == "101") {
                EXPECT_EQ(row["score"], 20 * (static_cast<int>(i) + 1));
                // The last drop takes the score past the limit, and "Eliminated" then replaces
                // "Dropped" in the stored row.
                EXPECT_EQ(row["status"], i == 5 ? "Eliminated" : "Dropped");
                EXPECT_TRUE(row["cards"].empty());
            } else {
                EXPECT_EQ(row["status"], "WINNER");
                // Entries with a CARD_INDEX of -1 separate the groups and are not cards, so they
                // are left out before counting to thirteen.
                const auto cards = std::count_if(row["cards"].begin(), row["cards"].end(),
                                                 [](const json& c) { return c["CARD_INDEX"] != -1; });
                EXPECT_EQ(cards, 13) << "the winner's thirteen cards, in their groups";
            }
        }
    }
    EXPECT_EQ(table->catalogueFaults(), std::vector<std::string>{});
}

TEST_F(PoolDealsTableTest, AnEliminatedPlayerBuysBackInAndTheLastTwoSplitThePool) {
    // Chandra brings exactly one entry. The first hold takes all of it, which sets up the refused
    // rejoin further down.
    open(cashTable("3", "101", "3"), {{"101", 10'000}, {"102", 10'000}, {"103", 5000}});
    // Chandra drops every deal; Asha and Bala take turns dropping with it.
    for (int deal = 1; deal <= 6; ++deal) {
        // Two of the three drop each time, so every deal ends with one player left. After six
        // deals Chandra has 6 x 20 = 120 and is out, while Asha (deals 1, 3, 5) and Bala (2, 4, 6)
        // have 3 x 20 = 60.
        playDropping({"103", deal % 2 ? "101" : "102"});
        // No new deal is started after the sixth: the rejoin commands that follow belong to the
        // pause between deals.
        if (deal < 6) nextDeal();
    }
    ASSERT_TRUE(table->seatOf("103").eliminated);
    EXPECT_EQ(score("101"), 60);
    EXPECT_EQ(score("102"), 60);
    EXPECT_EQ(table->last("SHOW_REJOIN_BUTTON", "103")->at("PLAYER"), "103");
    EXPECT_FALSE(table->last("SHOW_REJOIN_BUTTON", "101"));

    // Bala is still in: its "RE_JOIN" only asks for the table again.
    std::size_t mark = table->sent.size();
    table->say("102", json{{"TAG", "RE_JOIN"}});
    table->advanceMillis(100);
    EXPECT_TRUE(lastSince(mark, "SYNCHRONIZE", "102"));
    EXPECT_FALSE(lastSince(mark, "RE_JOIN", "102"));

    // Chandra's whole balance is held by its first entry: the rejoin is refused and changes nothing.
    mark = table->sent.size();
    table->say("103", json{{"TAG", "RE_JOIN"}});
    table->advanceMillis(100);
    ASSERT_TRUE(lastSince(mark, "COMMAND_REFUSED", "103"));
    EXPECT_EQ(lastSince(mark, "COMMAND_REFUSED", "103")->at("VALUE"),
              "Your balance does not cover the entry of Rs. 50.00 to rejoin");
    EXPECT_TRUE(table->seatOf("103").eliminated);
    // The refusal must leave the first hold alone: still one entry, neither released nor doubled.
    EXPECT_EQ(table->settlement->held["103"], 5000);

    // A balance still includes the money on hold. Of these 10000, 5000 are held by the first
    // entry, and the other 5000 just cover the second.
    table->settlement->balances["103"] = 10'000;
    mark = table->sent.size();
    table->say("103", json{{"TAG", "RE_JOIN"}});
    table->advanceMillis(100);
    EXPECT_EQ(lastSince(mark, "RE_JOIN", "101")->at("VALUE"), "Chandra rejoined the game.");
    EXPECT_FALSE(table->seatOf("103").eliminated);
    EXPECT_EQ(score("103"), 61);  // one above the highest still in
    EXPECT_EQ(table->settlement->held["103"], 10'000);
    EXPECT_TRUE(lastSince(mark, "SHOW_SPLIT_BUTTON", "103"));  // three in now: the split is offered to all three

    nextDeal();
    playDropping({"103", "101"});  // Chandra 81, Asha 80
    nextDeal();
    // The mark is set before the deal is played because both buttons were already shown after the
    // sixth deal, and those older messages would spoil the checks below.
    mark = table->sent.size();
    playDropping({"103", "102"});  // Chandra 101 and out again; Bala 80
    // Her score is 81 + 20 = 101, so reaching the limit exactly is enough to be out.
    ASSERT_TRUE(table->seatOf("103").eliminated);
    // With 80 points on the board a rejoin would buy into a decided game: none is offered.
    EXPECT_FALSE(lastSince(mark, "SHOW_REJOIN_BUTTON", "103"));
    table->say("103", json{{"TAG", "RE_JOIN"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", "103")->at("VALUE"), "You cannot rejoin this game now");

    // The last two may split; an answer with no split open, or from a player not asked, is refused.
    EXPECT_TRUE(lastSince(mark, "SHOW_SPLIT_BUTTON", "101"));
    EXPECT_FALSE(lastSince(mark, "SHOW_SPLIT_BUTTON", "103"));
    table->advanceMillis(1000);
    table->say("102", json{{"TAG", "ACCEPT_SPLIT"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", "102")->at("VALUE"), "No split is open");
    // Checking the amount opens nothing: it returns a proposal with "FINAL" false. The split is
    // opened by "ASK_SPLIT", which is what puts the question to the other player.
    table->say("101", json{{"TAG", "CHECK_SPLIT_AMOUNT"}});
    const auto proposed = table->last("SPLIT_RESULT", "101");
    ASSERT_TRUE(proposed);
    EXPECT_FALSE(proposed->at("FINAL").get<bool>());
    // Four entries of Rs. 50 less the 10% fee, at 80 points each: Rs. 90.00 apiece.
    EXPECT_EQ(proposed->at("DATA")[0]["PLAYER_TOTAL"], "90.00");
    EXPECT_FALSE(table->last("SPLIT_RESULT", "102"));  // the proposal went to the asker alone
    table->say("101", json{{"TAG", "ASK_SPLIT"}});
    EXPECT_EQ(table->last("REQUEST_FOR_SPLIT", "102")->at("PLAYER"), "102");
    table->say("103", json{{"TAG", "ACCEPT_SPLIT"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", "103")->at("VALUE"), "You were not asked to split");
    // One refusal closes the split for this pause. The button is hidden, a second request is
    // turned down, and the game stays alive for the next deal.
    table->say("102", json{{"TAG", "DECLINE_SPLIT"}});
    EXPECT_EQ(table->last("CANCEL_SPLIT", "101")->at("VALUE"), "Bala declined the split");
    EXPECT_TRUE(table->last("HIDE_SPLIT_BUTTON", "101"));
    table->advanceMillis(1000);
    table->say("101", json{{"TAG", "ASK_SPLIT"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", "101")->at("VALUE"), "No split is offered to you now");
    ASSERT_NE(table->logic->game(), nullptr);

    nextDeal();
    // Asha's 80 + 20 = 100 is one short of the limit, so both are still in. The end of this deal
    // opens a fresh offer despite the earlier refusal, and the unequal scores now give unequal
    // shares.
    playDropping({"101"});  // Asha 100, Bala 80
    table->say("101", json{{"TAG", "ASK_SPLIT"}});
    table->say("102", json{{"TAG", "ACCEPT_SPLIT"}});
    // Read from Chandra's messages on purpose: the final result reaches the eliminated player too,
    // while the earlier proposal went to one player.
    const auto final = table->last("SPLIT_RESULT", "103");
    ASSERT_TRUE(final);
    EXPECT_TRUE(final->at("FINAL").get<bool>());
    EXPECT_EQ(table->logic->game(), nullptr);
    // Rs. 180 by weight: Asha has no drop left (1), Bala one (2).
    EXPECT_EQ(final->at("DATA")[0]["PLAYER_TOTAL"], "60.00");
    EXPECT_EQ(final->at("DATA")[1]["PLAYER_TOTAL"], "120.00");
    EXPECT_TRUE(table->last("NEW_GAME_WAITING", "101"));

    // Three first entries and one rejoin make 20000 paise; the 10% fee is 2000 and 18000 is left
    // to share.
    expectBalancedSettlement(4, 2000);
    const auto& deal = table->settlement->settled.front();
    const std::string gameId = deal.record["gameId"];
    ASSERT_EQ(deal.holdIds.size(), 2u);
    EXPECT_EQ(deal.holdIds[0], gameId);
    // rfind with position 0 is a test for a prefix: the rejoin has a hold of its own, named after
    // the game, and the settlement must release both.
    EXPECT_EQ(deal.holdIds[1].rfind(gameId + "-rejoin-", 0), 0u);
    // Asha has 10000 - 5000 + 6000, Bala 10000 - 5000 + 12000. Chandra paid two entries out of
    // 10000 and gets nothing back.
    EXPECT_EQ(table->settlement->balances["101"], 11'000);
    EXPECT_EQ(table->settlement->balances["102"], 17'000);
    EXPECT_EQ(table->settlement->balances["103"], 0);
    // A split game has no winner, just as a won game has a null split.
    EXPECT_TRUE(deal.record["winner"].is_null());
    EXPECT_EQ(deal.record["split"]["shares"].size(), 2u);
    EXPECT_EQ(deal.record["players"][2], json::parse(R"({"userId":"103","name":"Chandra","entries":2})"));
    EXPECT_EQ(table->catalogueFaults(), std::vector<std::string>{});
}

TEST_F(PoolDealsTableTest, ADealsGameOfTwoMovesChipsAndRefusesDrops) {
    open(cashTable("2", "2", "2"), {{"101", 10'000}, {"102", 10'000}},
         [](roomserver::TableSettings& s) { s.stackDeck = stackDeclarableFirstSeat; });
    // Each player starts with 160 chips, twice the 80 points that one deal can cost at most, so
    // two lost deals can use them up but not overdraw them.
    EXPECT_EQ(score("101"), 160);
    const std::string holder = table->turnHolder();
    table->say(holder, json{{"TAG", "DROP"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", holder)->at("VALUE"), "There is no drop in a Deals game");
    table->advanceMillis(1000);
    table->say(holder, json{{"TAG", "AUTO_DROP"}, {"VALUE", "True"}});
    EXPECT_EQ(table->last("COMMAND_REFUSED", holder)->at("VALUE"), "There is no drop in a Deals game");
    // Both refusals must leave the seat untouched: it is still playing, and no automatic drop is
    // stored for a later turn.
    EXPECT_EQ(table->seatOf(holder).status, roomserver::TableSeat::kPlaying);
    EXPECT_FALSE(table->seatOf(holder).autoDrop);

    std::int64_t lost = 0;
    for (int deal = 1; deal <= 2; ++deal) {
        SCOPED_TRACE(deal);
        EXPECT_EQ(table->last("ROOM_INFO", "101")->at("ROUND"), deal);
        firstSeatShows();
        // The loser's points are taken from the deal record, since its hand is not fixed by the
        // test. They are added up over the deals because chips carry over: what 102 loses, 101
        // gains, and the two scores always total 320.
        const json record = table->logic->lastDealRecord();
        for (const auto& row : record["result"])
            if (row["userId"] == "102") lost += row["points"].get<int>();
        EXPECT_EQ(score("101"), 160 + lost);
        EXPECT_EQ(score("102"), 160 - lost);
        EXPECT_EQ(resultRow("102")["SCORE"], std::to_string(160 - lost));
        if (deal == 1) {
            EXPECT_TRUE(table->last("WAITING_FOR_NEXT_ROUND", "101"));
            nextDeal();
        }
    }
    // If the loser had no points, all the chip checks above would pass without a chip having
    // moved.
    EXPECT_GT(lost, 0);
    EXPECT_EQ(table->last("GAME_WINNER", "102")->at("PLAYER"), "101");
    expectBalancedSettlement(2, 1000);
    // Chips decide who wins but not how much: the prize is the pot of 9000 whatever the margin, so
    // the result is the same 14000 as in the pool.
    EXPECT_EQ(table->settlement->balances["101"], 14'000);
    EXPECT_EQ(table->settlement->records.size(), 2u);
    for (const auto& row : table->settlement->records[1]["result"])
        EXPECT_EQ(row["score"], row["userId"] == "101" ? 160 + lost : 160 - lost);
    EXPECT_EQ(table->catalogueFaults(), std::vector<std::string>{});
}

TEST_F(PoolDealsTableTest, ATieAfterTheLastDealIsPlayedOffInOneMoreDeal) {
    // Deal 1 to Asha and deal 2 to Bala, each loser holding 97 points of loose cards (80 counted), so the
    // chips stand level after the two deals; deal 3 goes to Asha again.
    auto dealt = std::make_shared<int>(0);
    // The counter sits behind a shared pointer because the function is copied into the table's
    // settings and outlives this statement; each copy must count the same deals.
    open(cashTable("2", "2", "2"), {{"101", 10'000}, {"102", 10'000}}, [dealt](roomserver::TableSettings& s) {
        s.stackDeck = [dealt](std::vector<roomserver::DealDeck::Card>& order) {
            using F = FaceCode;
            // Laid out in the order shows() cuts it: 1-2-3, 4-5-6-7 and 8-9-10, each in one suit,
            // then three 13s.
            const std::vector<std::int32_t> winner = {
                F::of(1, 2), F::of(2, 2), F::of(3, 2),  F::of(4, 4),  F::of(5, 4),  F::of(6, 4), F::of(7, 4),
                F::of(8, 1), F::of(9, 1), F::of(10, 1), F::of(13, 3), F::of(13, 1), F::of(13, 4)};
            // No two of these cards share a suit and neighbouring values, and no value comes three
            // times, so nothing groups. Cards above 10 count ten: 5+7+9+10+10 is 41, 3+5+7+9+10 is
            // 34, and 8+10+4 is 22, together 97.
            const std::vector<std::int32_t> loose = {F::of(5, 2), F::of(7, 2),  F::of(9, 2), F::of(11, 2), F::of(13, 2),
                                                     F::of(3, 3), F::of(5, 3),  F::of(7, 3), F::of(9, 3),  F::of(11, 3),
                                                     F::of(8, 4), F::of(10, 4), F::of(4, 1)};
            // The stacking function runs once for each deal, so the count is 1, 2, 3, and the
            // hands change seats in the second deal alone.
            const bool second = ++*dealt == 2;
            std::vector<std::pair<std::size_t, std::int32_t>> wanted;
            for (std::size_t i = 0; i < 13; ++i) {
                wanted.push_back({i, second ? loose[i] : winner[i]});
                // The deck is dealt in blocks: places 0-12 go to the first seat and 13-25 to the
                // second.
                wanted.push_back({13 + i, second ? winner[i] : loose[i]});
            }
            // The two places after the hands are fixed as well. Their values, 12 and 2, do not
            // occur among the loose cards, so neither can help that hand.
            wanted.push_back({26, F::of(12, 3)});
            wanted.push_back({27, F::of(2, 3)});
            stack(order, wanted);
        };
    });
    shows("101");
    // The 97 points are capped at 80: 160 + 80 = 240 here and 80 for Bala. The second deal moves
    // 80 back, and both stand at 160.
    EXPECT_EQ(score("101"), 240);
    nextDeal();
    shows("102");
    EXPECT_EQ(score("101"), 160);
    EXPECT_EQ(score("102"), 160);
    // Both deals are played and the chips are level: one more deal, and no money has moved.
    EXPECT_TRUE(table->last("WAITING_FOR_NEXT_ROUND", "101"));
    ASSERT_NE(table->logic->game(), nullptr);
    EXPECT_TRUE(table->settlement->settled.empty());
    nextDeal();
    // The table type asks for two deals, so a round 3 exists purely because of the tie.
    EXPECT_EQ(table->logic->round(), 3);
    shows("101");
    EXPECT_EQ(table->last("GAME_WINNER", "102")->at("PLAYER"), "101");
    expectBalancedSettlement(2, 1000);
    EXPECT_EQ(table->settlement->settled.front().record["deals"].size(), 3u);
}

TEST_F(PoolDealsTableTest, APracticePoolStoresEveryRecordAndMovesNoMoney) {
    // Built by hand because open() gives each player a balance, and this table must work without
    // one. One person sits down and a bot takes the other seat.
    table = std::make_unique<TableDriver>(
        std::map<std::string, std::string>{
            {"GameType", "3"}, {"Verient", "3"}, {"VerientType", "201"}, {"Table", "2"}, {"Price", "10"}},
        [](roomserver::TableSettings& s) {
            // Short thinking times let many deals fit into the time limit below.
            s.botThinkMinMillis = 100;
            s.botThinkMaxMillis = 200;
        });
    table->sit("101", "Asha");
    // The person drops whenever it may; the bot plays its own game. Someone reaches 201 in time.
    const bool ended = table->advanceUntil(
        [&] {
            // The condition also plays: each time it is asked, it drops for Asha if the turn is
            // hers. At 25 points a drop, eight make 200 and the ninth passes 201, unless the bot
            // gets there first.
            if (table->logic->phase() == Phase::Play && table->turnHolder() == "101")
                table->say("101", json{{"TAG", "DROP"}});
            return !table->logic->lastGameSummary().is_null();
        },
        3'600'000);
    ASSERT_TRUE(ended);
    const json& summary = table->logic->lastGameSummary();
    EXPECT_TRUE(table->settlement->settled.empty());
    const auto& ids = table->settlement->recordIds;
    ASSERT_FALSE(ids.empty());
    // The summary is stored after the deals it lists, so it is the last record, and the total is
    // one more than the number of deals.
    EXPECT_EQ(ids.back(), summary["gameId"]);
    EXPECT_EQ(table->settlement->records.back()["kind"], "game");
    EXPECT_EQ(ids.size(), summary["deals"].size() + 1);
    // Pool 201 drops cost 25 and 50.
    for (const auto& record : table->settlement->records) {
        // Skips the game's summary, which has no rows of this kind; the records of deals carry no
        // "kind".
        if (record.contains("kind")) continue;
        for (const auto& row : record["result"]) {
            if (row["userId"] == "101" && row["status"] == "Dropped") {
                EXPECT_EQ(row["points"].get<int>() % 25, 0);
            }
        }
    }
}

TEST_F(PoolDealsTableTest, APlayerWhoLeavesBetweenDealsLeavesThePoolToTheOther) {
    open(cashTable("3", "201", "2"), {{"101", 10'000}, {"102", 10'000}});
    playDropping({"101"});
    EXPECT_EQ(score("101"), 25);  // a Pool 201 first drop
    ASSERT_NE(table->logic->game(), nullptr);
    // Leaving in the pause gives up the game on the spot, even at 25 of 201 points. The entry is
    // not returned: the other player wins the full prize without another deal.
    table->leave("101");
    EXPECT_EQ(table->logic->game(), nullptr);
    EXPECT_EQ(table->last("GAME_WINNER", "102")->at("PLAYER"), "102");
    EXPECT_TRUE(table->last("NEW_GAME_WAITING", "102"));
    expectBalancedSettlement(2, 1000);
    EXPECT_EQ(table->settlement->balances["101"], 5000);
    EXPECT_EQ(table->settlement->balances["102"], 14'000);
    // The one left waits for a rival; no deal starts with one player.
    table->advanceMillis(20'000);
    EXPECT_EQ(table->logic->phase(), Phase::Waiting);
    EXPECT_EQ(table->catalogueFaults(), std::vector<std::string>{});
}
