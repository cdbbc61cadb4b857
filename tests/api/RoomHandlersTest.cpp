/*
 * Calls the room server's operations on the service in memory and checks how stakes are held,
 * settled and recorded. The usual path is to reserve holds under a deal id, then settle that deal
 * with signed changes that add up to minus the fee, which releases the holds and books the ledger
 * rows. Helpers turn amounts into form fields, encode them and send them with the service key.
 * Database state is read back through the same storage object the service uses. Requests that must
 * change nothing are checked by comparing a snapshot of the money tables before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api/ApiService.h"
#include "tests/support/TestDatabase.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using nlohmann::json;

const std::string kServiceKey = "service-key-for-tests-0123456789abcdef";

// Writes every byte of a value that is not a letter or digit as a percent sign and two hex digits,
// so JSON, quotes and ampersands survive as form data: "T 9" becomes "T%209". Names are written
// unescaped and must therefore be plain.
std::string encode(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += name + '=';
        for (unsigned char c : value) {
            if (std::isalnum(c)) {
                body += static_cast<char>(c);
            } else {
                // Room for the percent sign, two digits and the closing zero. Since c is unsigned,
                // a byte never prints as more than two digits.
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                body += escaped;
            }
        }
    }
    return body;
}

// The room server's operations, called on the service without a socket, on a fresh database with
// three funded players.
class RoomHandlersTest : public ::testing::Test {
protected:
    // Each player starts with 10,000 paise, the number the expected balances in the tests are
    // worked out from. The service reads its time from now_, which stays fixed. Players are
    // addressed by their index in players_, not by their account id.
    void SetUp() override {
        settings_.tokenSecret = std::string("unit-test-secret-0123456789-abcdefghij");
        settings_.serviceKey = kServiceKey;
        settings_.passwordOpsLimit = 1;
        settings_.passwordMemLimit = 8192;
        storage_ = database_.open();
        service_ = std::make_unique<api::ApiService>(settings_, *storage_, [this] { return now_; });
        for (int i = 0; i < 3; ++i) {
            const auto n = std::to_string(i);
            players_.push_back(
                storage_->createUser({"P" + n, "p" + n + "@example.in", "900000000" + n, "h", "CODE" + n, 0, 0}).id);
            ASSERT_TRUE(storage_->changeBalance(players_.back(), 10'000, "deposit", "", now_));
        }
    }
    void TearDown() override {
        // The service was built on the storage object, so it has to go before the storage does.
        service_.reset();
        storage_.reset();
    }

    // The service key travels beside the form, as a property of the request, and not as one of its
    // fields. Tests that leave it out are sent with the right key. Returns the HTTP status with
    // the parsed body, which must be JSON even for a refusal.
    std::pair<int, json> call(const Fields& fields, const std::string& key = kServiceKey) {
        api::ApiRequest request{"POST", "/api/index.php", "application/x-www-form-urlencoded", "", encode(fields)};
        request.serviceKey = key;
        const auto reply = service_->handle(request);
        return {reply.httpStatus, json::parse(reply.body)};
    }
    json ok(const Fields& fields) {
        auto [status, answer] = call(fields);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        return answer;
    }
    // Insists on a message as well as the FAILED status, but leaves the HTTP status unchecked. The
    // answer is returned so that a test can look at the accounts named in its data.
    json failed(const Fields& fields) {
        auto [status, answer] = call(fields);
        EXPECT_EQ(answer["status"], "FAILED") << answer.dump();
        EXPECT_FALSE(answer["message"].get<std::string>().empty());
        return answer;
    }

    std::string id(int player) const { return std::to_string(players_[static_cast<std::size_t>(player)]); }
    // Takes a player's index and reads the stored balance, with held stakes still included. The
    // result is dereferenced unchecked, so the account must exist.
    std::int64_t balanceOf(int player) {
        return storage_->balance(players_[static_cast<std::size_t>(player)])->balancePaise;
    }
    std::int64_t heldOf(int player) { return storage_->balance(players_[static_cast<std::size_t>(player)])->heldPaise; }

    // Paise are written as JSON strings, for example [{"paise":"500","user_id":"1"}]. Starting
    // from json::array() makes an empty list come out as "[]" and not as null, which a settlement
    // without changes relies on.
    static std::string amounts(const std::vector<std::pair<std::string, std::int64_t>>& list) {
        auto array = json::array();
        for (const auto& [user, paise] : list) array.push_back({{"user_id", user}, {"paise", std::to_string(paise)}});
        return array.dump();
    }
    Fields reserveForm(const std::string& deal, const std::vector<std::pair<std::string, std::int64_t>>& holds) {
        return {{"TAG", "ROOM_RESERVE"}, {"deal_id", deal}, {"holds", amounts(holds)}};
    }
    // Changes are signed: a loss is negative, and a valid list adds up to minus the fee, as with
    // -500 + 450 = -50 for a fee of 50. The position of the fields matters, because the refusal
    // test overwrites the changes as the fourth field.
    Fields settleForm(const std::string& deal, const std::vector<std::pair<std::string, std::int64_t>>& changes,
                      std::int64_t fee) {
        return {{"TAG", "ROOM_SETTLE"},
                {"deal_id", deal},
                {"table_id", "T1"},
                {"changes", amounts(changes)},
                {"fee_paise", std::to_string(fee)},
                {"record", R"({"deal":")" + deal + R"(","rows":[1,2]})"}};
    }
    // A game's settlement, releasing the holds named.
    Fields gameSettleForm(const std::string& game, const std::vector<std::pair<std::string, std::int64_t>>& changes,
                          std::int64_t fee, const std::vector<std::string>& holdIds) {
        // The hold ids are appended last, and the refusal test relies on that when it replaces
        // them through fields.back().
        auto form = settleForm(game, changes, fee);
        form.emplace_back("hold_ids", json(holdIds).dump());
        return form;
    }
    Fields recordForm(const std::string& deal, const std::string& record) {
        return {{"TAG", "ROOM_RECORD"}, {"deal_id", deal}, {"table_id", "T1"}, {"record", record}};
    }

    std::string sql(const std::string& query) { return TestDatabase::text(*storage_, query); }
    // Everything money-related a refused request could have changed.
    std::string moneySnapshot() {
        // Joins balances, ledger, holds, deals and the platform account with "|" into one text, so
        // one comparison covers them. Holds are only counted, so a test that cares about their
        // amounts has to check heldOf as well. The part before the first "|" holds the users'
        // balances alone.
        return TestDatabase::rows(*storage_,
                                  "SELECT id || ':' || coin_paise || ':' || deposit_paise FROM users ORDER BY id") +
               "|" + sql("SELECT COUNT(*) || ':' || COALESCE(SUM(amount_paise), 0) FROM ledger") + "|" +
               sql("SELECT COUNT(*) FROM holds") + "|" + sql("SELECT COUNT(*) FROM deals") + "|" +
               sql("SELECT balance_paise FROM platform_account");
    }

    TestDatabase database_;
    api::ApiSettings settings_;
    std::int64_t now_ = 1'700'000'000;
    std::unique_ptr<api::Storage> storage_;
    std::unique_ptr<api::ApiService> service_;
    std::vector<std::int64_t> players_;
};

TEST_F(RoomHandlersTest, OnlyTheServiceKeyOpensTheRoomOperations) {
    const std::vector<Fields> forms = {{{"TAG", "ROOM_BALANCE"}, {"user_id", id(0)}},
                                       reserveForm("D1", {{id(0), 500}}),
                                       settleForm("D1", {{id(0), -500}, {id(1), 450}}, 50),
                                       recordForm("D1-1", R"({"round":1})")};
    // An empty key, one missing its first character, one with a character too many, and one of the
    // right length but the wrong content: neither a partial match nor a matching length may be
    // enough.
    const std::vector<std::string> wrongKeys = {"", kServiceKey.substr(1), kServiceKey + "x",
                                                std::string(kServiceKey.size(), 'a')};
    const auto before = moneySnapshot();
    for (const auto& form : forms) {
        for (const auto& key : wrongKeys) {
            const auto [status, answer] = call(form, key);
            EXPECT_EQ(status, 403) << form[0].second << " with key \"" << key << "\"";
            EXPECT_EQ(answer["status"], "FAILED");
            EXPECT_EQ(answer["message"], "Only the room server may call this operation.");
            EXPECT_EQ(answer["data"], json::array()) << "a refusal tells nothing about the account";
        }
    }
    EXPECT_EQ(moneySnapshot(), before);

    // A server given no key refuses everyone, even a caller that sends no key either.
    settings_.serviceKey.clear();
    // The service is built again so that it starts with the cleared key. forms[2] is the
    // settlement, the form that would move money if it got through.
    service_ = std::make_unique<api::ApiService>(settings_, *storage_);
    for (const auto& key : {std::string(), kServiceKey}) EXPECT_EQ(call(forms[2], key).first, 403);
    EXPECT_EQ(moneySnapshot(), before);
}

TEST_F(RoomHandlersTest, BalanceShowsWhatIsHeldAndWhatIsLeftToSpend) {
    ok(reserveForm("D1", {{id(0), 2'500}}));
    const auto answer = ok({{"TAG", "ROOM_BALANCE"}, {"user_id", id(0)}});
    // Of 10,000 paise, 2,500 are held, which leaves 7,500 to spend. The balance and coin still
    // show the full amount, because a hold does not take money away.
    EXPECT_EQ(answer["data"][0]["balance_paise"], "10000");
    EXPECT_EQ(answer["data"][0]["held_paise"], "2500");
    EXPECT_EQ(answer["data"][0]["spendable_paise"], "7500");
    EXPECT_EQ(answer["data"][0]["coin"], "100.00");
    failed({{"TAG", "ROOM_BALANCE"}, {"user_id", "999"}});
}

TEST_F(RoomHandlersTest, ReserveHoldsAllOrNothingAndOncePerDeal) {
    // One player short: nobody's stake is held, and the answer names the one who cannot cover it.
    const auto refused = failed(reserveForm("D1", {{id(0), 5'000}, {id(1), 10'001}, {"999", 1}}));
    // Player 1 is one paisa short (10,001 against 10,000) and account 999 does not exist, so both
    // are named. Player 0 could cover the stake and is left out of the list, yet nothing is held
    // for him either.
    ASSERT_EQ(refused["data"].size(), 2u);
    EXPECT_EQ(refused["data"][0]["user_id"], id(1));
    EXPECT_EQ(refused["data"][0]["spendable_paise"], "10000");
    EXPECT_EQ(refused["data"][1]["user_id"], "999");
    EXPECT_EQ(heldOf(0), 0);

    ok(reserveForm("D1", {{id(0), 5'000}, {id(1), 5'000}}));
    // Sent again (a retry after a lost answer): held once, in either order.
    EXPECT_EQ(ok(reserveForm("D1", {{id(1), 5'000}, {id(0), 5'000}}))["message"], "The stakes were already held.");
    EXPECT_EQ(heldOf(0), 5'000);
    // Repeating a reservation succeeds only with the same stakes. A different amount under the
    // same deal id is refused, and the first hold stays as it was.
    failed(reserveForm("D1", {{id(0), 6'000}, {id(1), 5'000}}));
    EXPECT_EQ(heldOf(0), 5'000);

    // What is held for one deal cannot be held again for another.
    const auto second = failed(reserveForm("D2", {{id(0), 5'001}}));
    // With 5,000 of 10,000 held for D1, a stake of 5,001 is one paisa too much, while exactly
    // 5,000 is accepted and leaves nothing to spend.
    EXPECT_EQ(second["data"][0]["spendable_paise"], "5000");
    ok(reserveForm("D2", {{id(0), 5'000}}));
    EXPECT_EQ(heldOf(0), 10'000);
    EXPECT_EQ(balanceOf(0), 10'000) << "a hold is not a change of the balance";

    // An inactive account has nothing to spend.
    ASSERT_TRUE(storage_->setUserActive(players_[2], false));
    failed(reserveForm("D3", {{id(2), 1}}));
}

TEST_F(RoomHandlersTest, SettleMovesTheMoneyBooksTheFeeAndKeepsTheRecordOnce) {
    ok(reserveForm("D1", {{id(0), 3'000}, {id(1), 3'000}, {id(2), 3'000}}));
    // The changes add up to -3,000 - 1,000 + 3,600 = -400, minus the fee. Player 1 loses less than
    // the 3,000 held for him, and the rest of his hold is released with the others.
    const auto form = settleForm("D1", {{id(0), -3'000}, {id(1), -1'000}, {id(2), 3'600}}, 400);
    ok(form);
    EXPECT_EQ(balanceOf(0), 7'000);
    EXPECT_EQ(balanceOf(1), 9'000);
    EXPECT_EQ(balanceOf(2), 13'600);
    EXPECT_EQ(heldOf(0) + heldOf(1) + heldOf(2), 0) << "settling releases the deal's holds";
    EXPECT_EQ(storage_->platformBalance(), 400);
    EXPECT_EQ(sql("SELECT table_id || '|' || fee_paise || '|' || record FROM deals WHERE deal_id = 'D1'"),
              R"(T1|400|{"deal":"D1","rows":[1,2]})");
    // The fee gets a ledger row of its own under user id 0, which belongs to none of the players.
    EXPECT_EQ(sql("SELECT user_id || ':' || amount_paise FROM ledger WHERE kind = 'fee'"), "0:400");

    const auto after = moneySnapshot();
    EXPECT_EQ(ok(form)["message"], "The deal was already settled.");
    // Even a different body under a settled deal id changes nothing.
    ok(settleForm("D1", {{id(0), -100}, {id(1), 100}}, 0));
    EXPECT_EQ(moneySnapshot(), after);
    // A settled deal takes no new holds.
    failed(reserveForm("D1", {{id(0), 1}}));

    // A deal called off before play gives its stakes back and books nothing.
    ok(reserveForm("D2", {{id(0), 1'000}, {id(1), 1'000}}));
    const auto ledgerRows = sql("SELECT COUNT(*) FROM ledger");
    ok(settleForm("D2", {{id(0), 0}, {id(1), 0}}, 0));
    EXPECT_EQ(heldOf(0) + heldOf(1), 0);
    // Changes of zero leave no rows in the ledger, although the settlement itself is accepted and
    // frees the stakes.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM ledger"), ledgerRows);
}

TEST_F(RoomHandlersTest, SettleRefusalsChangeNothing) {
    // Player 1 has 10000 with 9000 held for another deal and nothing in D1.
    ok(reserveForm("OTHER", {{id(1), 9'000}}));
    // D1 holds 10,000 of player 0 and 1,000 of player 2, and the cases below are measured against
    // these stakes.
    ok(reserveForm("D1", {{id(0), 10'000}, {id(2), 1'000}}));
    ok(recordForm("R1", R"({"round":1})"));
    const auto before = moneySnapshot();
    // Where a case is about holds, its sums are right, so the sum cannot be the reason for the
    // refusal. In the loss larger than the hold, 901 - 1,001 = -100 matches the fee of 100, and
    // the loss is just one paisa above the 1,000 player 2 has held.
    const std::vector<std::pair<const char*, Fields>> cases = {
        {"changes that do not add up to minus the fee", settleForm("D1", {{id(0), -1'000}, {id(2), 1'000}}, 100)},
        {"money made at the table", settleForm("D1", {{id(0), 1'000}}, 0)},
        {"a loss larger than the game's hold", settleForm("D1", {{id(0), 901}, {id(2), -1'001}}, 100)},
        // A loss of 2000 would spend the stake player 1 holds for the other deal.
        {"a player with no hold in the game", settleForm("D1", {{id(0), 1'900}, {id(1), -2'000}}, 100)},
        {"a winner with no hold in the game", settleForm("D1", {{id(1), 900}, {id(2), -1'000}}, 100)},
        {"holds of another game", gameSettleForm("D1", {{id(1), -1'000}, {id(0), 900}}, 100, {"D1", "OTHER"})},
        {"no hold of the player under the game's ids",
         gameSettleForm("D1", {{id(1), -1'000}, {id(0), 900}}, 100, {"D1", "D1-rejoin-1"})},
        {"an unknown player", settleForm("D1", {{id(0), 500}, {"999", -500}}, 0)},
        {"a negative fee", settleForm("D1", {{id(0), 500}, {id(2), -400}}, -100)},
        {"a player twice", settleForm("D1", {{id(0), 500}, {id(0), -500}}, 0)},
        {"a deal id with a quote", settleForm("D'1", {{id(0), 500}, {id(2), -500}}, 0)},
        {"hold ids that are not a list", gameSettleForm("D1", {{id(0), 500}, {id(2), -500}}, 0, {})},
        {"a hold id with a quote", gameSettleForm("D1", {{id(0), 500}, {id(2), -500}}, 0, {"D1", "x'y"})},
        {"a hold id twice", gameSettleForm("D1", {{id(0), 500}, {id(2), -500}}, 0, {"D1", "D1"})},
        {"an id that keeps a record without money", settleForm("R1", {{id(0), 500}, {id(2), -500}}, 0)},
        {"a record that is not JSON",
         {{"TAG", "ROOM_SETTLE"},
          {"deal_id", "D1"},
          {"table_id", "T1"},
          {"changes", amounts({{id(0), 500}, {id(2), -500}})},
          {"fee_paise", "0"},
          {"record", "{broken"}}},
        {"changes that are not a list",
         {{"TAG", "ROOM_SETTLE"},
          {"deal_id", "D1"},
          {"table_id", "T1"},
          {"changes", R"({"user_id":"1"})"},
          {"fee_paise", "0"},
          {"record", "{}"}}},
        {"an amount that is not a number", settleForm("D1", {}, 0)},
        {"a record of a deal that holds stakes", recordForm("D1", R"({"round":1})")},
        {"a record that is not an object", recordForm("R2", "[1,2]")},
        {"a record with a bad id", recordForm("R 2", "{}")},
    };
    for (const auto& [what, form] : cases) {
        SCOPED_TRACE(what);
        auto fields = form;
        // Two cases are finished here because the form helpers can only write whole numbers and
        // proper lists. The first puts "1e3" into the changes, the fourth field; the second
        // replaces the hold ids with a bare JSON string.
        if (std::string(what) == "an amount that is not a number")
            fields[3].second = R"([{"user_id":")" + id(0) + R"(","paise":"1e3"}])";
        if (std::string(what) == "hold ids that are not a list") fields.back().second = R"("D1")";
        failed(fields);
        EXPECT_EQ(moneySnapshot(), before);
    }
    // The refusal names the player the game has no stake of.
    EXPECT_EQ(failed(settleForm("D1", {{id(0), 1'900}, {id(1), -2'000}}, 100))["data"][0]["user_id"], id(1));
    // A balance may reach zero exactly.
    ok(settleForm("D1", {{id(0), -10'000}, {id(2), 9'500}}, 500));
    EXPECT_EQ(balanceOf(0), 0);
}

TEST_F(RoomHandlersTest, AGameStoresItsDealsAndSettlesOnceReleasingEveryHold) {
    // Three entries of 2500 and one rejoin of player 1, under their own hold ids.
    ok(reserveForm("G1", {{id(0), 2'500}, {id(1), 2'500}, {id(2), 2'500}}));
    // The rejoin needs a hold id of its own, because a second reservation under G1 with other
    // stakes would be refused. Player 1 now has two holds of 2,500.
    ok(reserveForm("G1-rejoin-1", {{id(1), 2'500}}));
    EXPECT_EQ(heldOf(1), 5'000);

    // Each deal's record is kept once, without money; the first stays.
    const auto ledgerRows = sql("SELECT COUNT(*) FROM ledger");
    ok(recordForm("G1-d1", R"({"dealId":"G1-d1","round":1})"));
    EXPECT_EQ(ok(recordForm("G1-d1", R"({"dealId":"G1-d1","round":9})"))["message"], "The record was already stored.");
    ok(recordForm("G1-d2", R"({"dealId":"G1-d2","round":2})"));
    // The first record is kept, with round 1 and not 9. Fee 0 and settled 0 mark a row that only
    // keeps a record, unlike the game's own row after its settlement.
    EXPECT_EQ(sql("SELECT record || '|' || fee_paise || '|' || settled FROM deals WHERE deal_id = 'G1-d1'"),
              R"({"dealId":"G1-d1","round":1}|0|0)");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM ledger"), ledgerRows);
    EXPECT_EQ(heldOf(1), 5'000) << "a record releases nothing";

    // Released under the game id alone, player 1's loss of both entries is more than the game holds.
    const std::vector<std::pair<std::string, std::int64_t>> changes = {
        {id(0), 9'000 - 2'500}, {id(1), -5'000}, {id(2), -2'500}};
    const auto before = moneySnapshot();
    failed(settleForm("G1", changes, 1'000));
    EXPECT_EQ(moneySnapshot(), before);

    // Entries 10000 = prize 9000 + fee 1000.
    const auto form = gameSettleForm("G1", changes, 1'000, {"G1", "G1-rejoin-1"});
    ok(form);
    // The winner's change is the prize less his own entry, 9,000 - 2,500 = 6,500, so he ends with
    // 16,500. Player 1 pays for two entries and player 2 for one. Together the changes make 6,500
    // - 5,000 - 2,500 = -1,000, minus the fee.
    EXPECT_EQ(balanceOf(0), 16'500);
    EXPECT_EQ(balanceOf(1), 5'000);
    EXPECT_EQ(balanceOf(2), 7'500);
    EXPECT_EQ(heldOf(0) + heldOf(1) + heldOf(2), 0) << "every hold of the game is released";
    EXPECT_EQ(sql("SELECT COUNT(*) FROM holds"), "0");
    EXPECT_EQ(storage_->platformBalance(), 1'000);
    // The players' rows add up to -1,000 and the fee row adds 1,000, so a settled game comes to
    // zero in the ledger.
    EXPECT_EQ(sql("SELECT SUM(amount_paise) FROM ledger WHERE deal_id = 'G1'"), "0");
    EXPECT_EQ(sql("SELECT fee_paise || '|' || settled FROM deals WHERE deal_id = 'G1'"), "1000|1");

    // The same settlement again, or a different one under the game id, changes nothing.
    const auto after = moneySnapshot();
    EXPECT_EQ(ok(form)["message"], "The deal was already settled.");
    ok(gameSettleForm("G1", {{id(0), 100}, {id(1), -100}}, 0, {"G1"}));
    EXPECT_EQ(moneySnapshot(), after);

    // A game called off before its first deal gives every entry back and books nothing.
    ok(reserveForm("G2", {{id(0), 1'000}, {id(2), 1'000}}));
    // A game settlement may have no changes at all; the hold ids alone say which stakes to give
    // back.
    ok(gameSettleForm("G2", {}, 0, {"G2"}));
    EXPECT_EQ(heldOf(0) + heldOf(2), 0);
    // Compares only the users' balances, the part of the snapshot before the first "|".
    EXPECT_EQ(moneySnapshot().substr(0, after.find('|')), after.substr(0, after.find('|')));
}

TEST_F(RoomHandlersTest, TheLedgerAccountsForEveryPaisa) {
    // A player must have a hold in a deal even to win in it, so the expected winners stake a
    // single paisa.
    ok(reserveForm("D1", {{id(0), 2'000}, {id(1), 1}}));
    ok(reserveForm("D2", {{id(1), 500}, {id(2), 1}}));
    ok(reserveForm("D3", {{id(0), 1'000}, {id(1), 1'000}, {id(2), 1}}));
    ok(settleForm("D1", {{id(0), -2'000}, {id(1), 1'800}}, 200));
    ok(settleForm("D2", {{id(1), -500}, {id(2), 450}}, 50));
    // The same settlement is sent twice on purpose. If it were booked again, the sums and the row
    // count below would be off.
    ok(settleForm("D2", {{id(1), -500}, {id(2), 450}}, 50));
    ok(settleForm("D3", {{id(0), -1'000}, {id(1), -1'000}, {id(2), 1'700}}, 300));
    // Each player's ledger adds up to their balance; what the players' deal rows add up to is minus the
    // fees, which are exactly what the platform's account holds.
    for (int player = 0; player < 3; ++player)
        EXPECT_EQ(sql("SELECT SUM(amount_paise) FROM ledger WHERE user_id = " + id(player)),
                  std::to_string(balanceOf(player)));
    // The fees are 200 + 50 + 300 = 550, so the players together have lost exactly that much.
    EXPECT_EQ(sql("SELECT SUM(amount_paise) FROM ledger WHERE kind = 'deal'"), "-550");
    EXPECT_EQ(sql("SELECT SUM(fee_paise) FROM deals"), "550");
    EXPECT_EQ(storage_->platformBalance(), 550);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM ledger WHERE deal_id <> '' GROUP BY deal_id HAVING SUM(amount_paise) <> 0"),
              "<none>");
    // Two rows for the players and one for the fee.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM ledger WHERE deal_id = 'D2'"), "3") << "a repeated settle books nothing";
    // Each row says what the balance became.
    EXPECT_EQ(sql("SELECT balance_after FROM ledger WHERE user_id = " + id(2) + " ORDER BY id DESC LIMIT 1"),
              std::to_string(balanceOf(2)));
}

}  // namespace
