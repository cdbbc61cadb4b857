/*
 * Checks the score board a player gets for a table: which game's rounds come back, in what order
 * and text form, and who is refused. SetUp starts a server that knows the service key and signs up
 * four players. A test then writes records with store, which acts as the room server, and reads
 * them back with tableInfo under one player's token. deal builds records in the current shape,
 * while the last test writes an older shape by hand. Records must be stored before the question is
 * asked, since the answer is built from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ApiServerFixture.h"

namespace {

using nlohmann::json;

// The same value goes into the server's options and into store's X-Service-Key header; the two
// have to match for store to act as the room server.
const std::string kServiceKey = "service-key-for-score-boards-0123456789";

// The real server with its room-service key, records stored through ROOM_SETTLE as the room server stores
// them, and TABLE_INFO asked by the players over HTTP.
class TableInfoTest : public ApiServerFixture {
protected:
    // The server must exist before url_ is read and before signUp, which calls it. The account ids
    // are known only at run time, so the tests build their records from account.id. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        LocalApiServer::Options options{kSecret};
        options.serviceKey = kServiceKey;
        server_ = std::make_unique<LocalApiServer>(options);
        url_ = server_->url();
        asha_ = signUp("Asha", "asha@example.in", "9000000001");
        ravi_ = signUp("Ravi", "ravi@example.in", "9000000002");
        meera_ = signUp("Meera", "meera@example.in", "9000000003");
        dev_ = signUp("Dev", "dev@example.in", "9000000004");
        ASSERT_TRUE(server_->storage().changeBalance(std::stoll(asha_.id), 1'000, "deposit", "", 0));
    }

    // Sends one record as the form fields of a ROOM_RECORD request. The table is given twice, as
    // table_id here and inside the record, and the callers keep the two the same. The assertion
    // ends only this helper, so the calling test runs on after a failed store and may report
    // further failures.
    void store(const std::string& dealId, const std::string& table, const json& record) {
        engine::HttpRequest request;
        request.url = url_;
        request.headers.emplace_back("X-Service-Key", kServiceKey);
        // A deal of a longer game keeps its record with no money moved, as the room server stores it.
        request.fields = {{"TAG", "ROOM_RECORD"}, {"deal_id", dealId}, {"table_id", table}, {"record", record.dump()}};
        const auto answer = json::parse(send(std::move(request)).body, nullptr, false);
        ASSERT_EQ(answer.value("status", ""), "OK") << answer.dump();
    }

    // A deal as the game logic records it: the winner first, every row with its score, state and cards.
    static json deal(const std::string& dealId, const std::string& table, const std::string& game, int round,
                     const std::vector<std::pair<Account, std::string>>& seats) {
        // The order of seats decides the outcome: the first pair gets seat 0, no points and
        // WINNER, and those after it lose by 10 points more each. For round 1 with Asha and Ravi
        // the points are 0 and 10 and the scores 1 and 11, so a mix-up of points and score shows.
        json players = json::array();
        json result = json::array();
        int n = 0;
        for (const auto& [account, name] : seats) {
            players.push_back({{"seat", n}, {"userId", account.id}, {"name", name}});
            result.push_back({{"userId", account.id},
                              {"points", n * 10},
                              {"winner", n == 0},
                              {"paise", 0},
                              {"score", n * 10 + round},
                              {"status", n == 0 ? "WINNER" : "Lost"},
                              {"cards", json::array({{{"INDEX", 1}, {"CARD_INDEX", 2}}, {{"CARD_INDEX", -1}}})}});
            ++n;
        }
        // The joker follows the round, 15 for round 1 and 17 for round 3, so a round in the wrong
        // place is noticed by its joker as well as by its number.
        return {{"dealId", dealId},   {"table", table},     {"gameId", game},         {"round", round},
                {"variant", 3},       {"variantType", 101}, {"joker", 14 + round},    {"seed", std::string(64, 'a')},
                {"commitment", "c0"}, {"players", players}, {"moves", json::array()}, {"result", result},
                {"feePaise", 0}};
    }

    // Returns the whole reply, refusals included, so that the callers can check its status
    // themselves.
    json tableInfo(const std::string& table, const Account& who) {
        return postJson({{"TAG", "TABLE_INFO"}, {"table", table}}, who.token);
    }

    Account asha_, ravi_, meera_, dev_;
};

// Table T9 holds two games that share Asha, so the answer has to pick one game per caller: G1 for
// Asha, and G0 for Meera, who did not play in G1.
TEST_F(TableInfoTest, APlayerGetsTheRoundsOfTheirNewestGameAtTheTableInRoundOrder) {
    // An earlier game at the table with Meera, then a Pool game whose rounds arrive out of order, and its
    // summary, which is no round.
    store("G0-1", "T9", deal("G0-1", "T9", "G0", 1, {{asha_, "Asha"}, {meera_, "Meera"}}));
    // Round 2 is stored before round 1, so the order of storing would give 2, 1, 3; the expected
    // 1, 2, 3 has to come from the records themselves.
    store("G1-2", "T9", deal("G1-2", "T9", "G1", 2, {{ravi_, "Ravi"}, {asha_, "Asha"}}));
    store("G1-1", "T9", deal("G1-1", "T9", "G1", 1, {{asha_, "Asha"}, {ravi_, "Ravi"}}));
    store("G1-3", "T9", deal("G1-3", "T9", "G1", 3, {{ravi_, "Ravi"}}));
    // The summary goes through the same request under the game's id instead of a deal's, and
    // carries a kind but no round, joker or result.
    store("G1", "T9",
          {{"kind", "game"},
           {"gameId", "G1"},
           {"table", "T9"},
           {"players", json::array({{{"userId", asha_.id}}, {{"userId", ravi_.id}}})},
           {"deals", json::array({"G1-1", "G1-2", "G1-3"})}});

    const auto answer = tableInfo("T9", asha_);
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    const auto& rounds = answer["data"];
    ASSERT_EQ(rounds.size(), 3u) << "the summary is not a round; the earlier game is not shown";
    // i counts from 0 and rounds from 1, so i = 2 stands for round 3, joker 17 and deal G1-3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rounds[i]["round"], std::to_string(i + 1));
        EXPECT_EQ(rounds[i]["joker"], std::to_string(15 + i));
        EXPECT_EQ(rounds[i]["dealId"], "G1-" + std::to_string(i + 1));
        EXPECT_EQ(rounds[i]["seed"], std::string(64, 'a'));
        EXPECT_EQ(rounds[i]["commitment"], "c0");
        // The record itself travels with the round as an object, beside the fields lifted out of
        // it.
        EXPECT_EQ(rounds[i]["record"]["dealId"], rounds[i]["dealId"]);
    }
    const auto& first = rounds[0]["detail"];
    ASSERT_EQ(first.size(), 2u);
    // cards is one string holding JSON, not an array. It is compared as text, so key order
    // matters: the json type keeps object keys sorted, which puts CARD_INDEX before INDEX although
    // deal writes them the other way round.
    EXPECT_EQ(first[0], (json{{"name", "Asha"},
                              {"player_id", asha_.id},
                              {"point", "0"},
                              {"score", "1"},
                              {"cards", R"([{"CARD_INDEX":2,"INDEX":1},{"CARD_INDEX":-1}])"},
                              {"status", "WINNER"}}));
    EXPECT_EQ(first[1]["name"], "Ravi");
    EXPECT_EQ(first[1]["status"], "Lost");
    EXPECT_EQ(first[1]["point"], "10");
    EXPECT_EQ(rounds[2]["detail"].size(), 1u) << "a round Asha sat out is still the game's round";
    // A bare number or flag in a row fails here with its key named.
    for (const auto& round : rounds)
        for (const auto& row : round["detail"])
            for (const auto& [key, value] : row.items()) EXPECT_TRUE(value.is_string()) << key;

    // Meera's newest game at the table is the earlier one.
    const auto meera = tableInfo("T9", meera_);
    ASSERT_EQ(meera["status"], "OK") << meera.dump();
    ASSERT_EQ(meera["data"].size(), 1u);
    EXPECT_EQ(meera["data"][0]["dealId"], "G0-1");
}

// Having an account, or a seat at some other table, is not enough: Asha is refused T8 though she
// sat at T9.
TEST_F(TableInfoTest, OnlyPlayersOfTheTableGetItsScoreBoard) {
    // A deal that is a game of its own uses one id for both, so D1 is passed as deal id and as
    // game id.
    store("D1", "T9", deal("D1", "T9", "D1", 1, {{asha_, "Asha"}, {ravi_, "Ravi"}}));
    store("D2", "T8", deal("D2", "T8", "D2", 1, {{meera_, "Meera"}, {ravi_, "Ravi"}}));
    struct Case {
        const char* what;
        std::string table;
        Account who;
    };
    // The last entry keeps Asha's real id and her own table and drops the token, so the missing
    // session is the sole reason for that refusal. The others have a token and go wrong in the
    // table or the player.
    const std::vector<Case> refused = {
        {"never sat at any table", "T9", dev_},
        {"someone else's table", "T8", asha_},
        {"a table that has no records", "T7", asha_},
        {"a malformed table id", "T9' OR '1'='1", asha_},
        {"an overlong table id", std::string(65, 'T'), asha_},
        {"no table id", "", asha_},
        {"no session", "T9", Account{asha_.id, ""}},
    };
    for (const auto& c : refused) {
        const auto answer = tableInfo(c.table, c.who);
        EXPECT_EQ(answer["status"], "FAILED") << c.what;
        EXPECT_FALSE(answer["message"].get<std::string>().empty()) << c.what;
        EXPECT_TRUE(answer["data"].empty()) << c.what;
    }
    // Ravi sat at T8, the table Asha was just refused, which shows that the refusal depends on the
    // caller and not on the table.
    EXPECT_EQ(tableInfo("T8", ravi_)["status"], "OK");
}

// The record also has no gameId, round or joker field, so the round falls back to 1 and the joker
// is taken from a move. User ids are numbers under players but text under moves and result, so
// both forms must match for a row to find its name.
TEST_F(TableInfoTest, OlderRecordsGiveTheirHandsFromTheDeclaredGroupsAndTheJokerMove) {
    // A record from before the rows carried score, state and cards, with numeric user ids.
    const json record = {
        {"dealId", "OLD-1"},
        {"table", "T5"},
        {"seed", "5eed"},
        {"commitment", "c0c0"},
        {"players", json::array({{{"seat", 0}, {"userId", std::stoll(asha_.id)}, {"name", "Asha"}},
                                 {{"seat", 1}, {"userId", std::stoll(ravi_.id)}, {"name", "Ravi"}},
                                 {{"seat", 2}, {"userId", std::stoll(meera_.id)}, {"name", "Meera"}}})},
        {"moves",
         json::array({{{"kind", "joker"}, {"card", 60}},
                      {{"kind", "drop"}, {"user", meera_.id}, {"points", 20}},
                      {{"kind", "declare"}, {"user", asha_.id}, {"groups", {{0, 1, 2}, {56}}}, {"valid", true}},
                      {{"kind", "declare"}, {"user", ravi_.id}, {"groups", {{40, 41}}}, {"valid", false}}})},
        {"result", json::array({{{"userId", asha_.id}, {"points", 0}, {"winner", true}, {"paise", 20}},
                                {{"userId", ravi_.id}, {"points", 80}, {"winner", false}, {"paise", -10}},
                                {{"userId", meera_.id}, {"points", 20}, {"winner", false}, {"paise", -10}}})},
        {"feePaise", 0}};
    store("OLD-1", "T5", record);
    const auto answer = tableInfo("T5", ravi_);
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    ASSERT_EQ(answer["data"].size(), 1u);
    const auto& round = answer["data"][0];
    EXPECT_EQ(round["round"], "1");
    // 60 less the 52 cards of the first pack is 8.
    EXPECT_EQ(round["joker"], "8") << "card 60 is the second pack's face 8";
    const auto& rows = round["detail"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["status"], "WINNER");
    // Groups [0, 1, 2] and [56] become one flat list with a CARD_INDEX of -1 between them. The
    // other CARD_INDEX values run on across the break, 1, 2, 3 and then 4, while INDEX keeps the
    // card's number as declared. Both sides are parsed, so key order does not matter here.
    EXPECT_EQ(json::parse(rows[0]["cards"].get<std::string>()),
              json::parse(R"([{"INDEX":0,"CARD_INDEX":1},{"INDEX":1,"CARD_INDEX":2},{"INDEX":2,"CARD_INDEX":3},
                              {"CARD_INDEX":-1},{"INDEX":56,"CARD_INDEX":4}])"));
    // Ravi declared too, but with valid false, and his result row has winner false.
    EXPECT_EQ(rows[1]["status"], "Lost");
    EXPECT_EQ(rows[1]["score"], "80") << "a Points deal's score is its points";
    EXPECT_EQ(rows[2]["name"], "Meera");
    // Meera has a drop move and no declaration: the move gives the status, and without groups the
    // hand is an empty list, still sent as text.
    EXPECT_EQ(rows[2]["status"], "Dropped");
    EXPECT_EQ(rows[2]["cards"], "[]");
}

}  // namespace
