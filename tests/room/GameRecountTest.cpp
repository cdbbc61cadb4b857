/*
 * Writes whole Pool and Deals games by hand as JSON, then checks that the recount accepts the
 * consistent ones and names the disagreement in the altered ones. The fixture collects deals in
 * playing order, finish writes the summary over the deals present at that moment, and recount
 * parses both with the real readers before handing them to GameRecount::check. The JSON is public,
 * so a test edits it between those steps. Deals therefore come first, then finish, then the edits;
 * a deal added after finish also needs its id added to the summary by hand. A recount without the
 * summary needs no finish.
 */
#include "tools/verify-deal/GameRecount.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// One row of a hand-written deal: the user, its points, its running score and status. The winner's row
// is the one whose status is "WINNER".
struct Row {
    // A capital letter, because the seat number is worked out from it.
    std::string user;
    int points;
    // The standing after this deal. In Pool the points add up in it; in Deals it counts chips,
    // which go down by a loser's points and up by the winner's takings.
    int score;
    std::string status;
};

// A game written by hand, a few deals and the summary: the recount reads only the seats and the result
// rows (and the drop and show moves for the statuses), so the deck fields are placeholders.
class GameFixture {
public:
    // The tests use 3 with 101 or 201 for Pool, and 2 with 2 for a Deals game of two deals.
    GameFixture(int variant, int variantType) : variant_(variant), variantType_(variantType) {}

    void deal(const std::vector<Row>& rows) {
        // The round and the id G-1, G-2 and so on follow from the order of the calls, so deals
        // must be added in the order they were played.
        const int round = static_cast<int>(deals.size()) + 1;
        json players = json::array();
        json result = json::array();
        for (const auto& row : rows) {
            players.push_back({{"seat", seatOf(row.user)}, {"userId", row.user}, {"name", "P" + row.user}});
            // Players and result rows are pushed in step, so one index finds the same user in both
            // arrays; the tests that edit or erase rows by index rely on this.
            result.push_back({{"userId", row.user},
                              {"points", row.points},
                              {"winner", row.status == "WINNER"},
                              {"paise", 0},
                              {"score", row.score},
                              {"status", row.status},
                              {"cards", json::array()}});
        }
        // The moves start empty. The tests whose rows say Dropped put the matching drop moves in
        // afterwards.
        deals.push_back({{"dealId", "G-" + std::to_string(round)},
                         {"gameId", "G"},
                         {"round", round},
                         {"table", "T"},
                         {"variant", variant_},
                         {"variantType", variantType_},
                         {"decks", 1},
                         {"seed", std::string(64, '0')},
                         {"commitment", std::string(64, '0')},
                         {"players", players},
                         {"moves", json::array()},
                         {"result", result},
                         {"feePaise", 0}});
    }

    // Writes the summary. The entries count each user's payments, the first one and any rejoin,
    // and the prize is the pool less the fee: in pool101 below, 4 x 5000 = 20000 less 2000 leaves
    // 18000.
    void finish(const std::vector<std::pair<std::string, int>>& entries, std::int64_t entryPaise,
                const std::string& winner, std::int64_t feePaise) {
        json players = json::array();
        std::int64_t pool = 0;
        for (const auto& [user, count] : entries) {
            players.push_back({{"userId", user}, {"name", "P" + user}, {"entries", count}});
            pool += count * entryPaise;
        }
        json ids = json::array();
        // The ids are copied from the deals held now, so this must run after the last deal is
        // added.
        for (const auto& deal : deals) ids.push_back(deal["dealId"]);
        // A game ended by a split is given an empty winner, written as null. The one prize row
        // made here then names no user, so the split tests replace the prizes and fill in the
        // split themselves.
        summary = {{"kind", "game"},
                   {"gameId", "G"},
                   {"table", "T"},
                   {"gameType", 1},
                   {"variant", variant_},
                   {"variantType", variantType_},
                   {"entryPaise", entryPaise},
                   {"players", players},
                   {"deals", ids},
                   {"winner", winner.empty() ? json(nullptr) : json(winner)},
                   {"split", nullptr},
                   {"prizes", json::array({{{"userId", winner}, {"paise", pool - feePaise}}})},
                   {"feePaise", feePaise}};
    }

    // The recount's faults, with the summary unless `withSummary` is false.
    std::vector<std::string> recount(bool withSummary = true, std::optional<std::int64_t> feePercent = 10) const {
        // Sized once before the loop, because the pointers taken below must stay valid; a vector
        // growing as it goes would move its records and leave them dangling.
        std::vector<DealRecord> records(deals.size());
        std::vector<const DealRecord*> pointers;
        for (std::size_t i = 0; i < deals.size(); ++i) {
            std::string error;
            // An ASSERT cannot be used in a function that returns a value, so a record that fails
            // to read is reported and the check still runs.
            EXPECT_TRUE(DealRecord::read(deals[i], records[i], error)) << error;
            pointers.push_back(&records[i]);
        }
        // Declared outside the if, since the check is given its address.
        GameSummary read;
        std::string error;
        if (withSummary) {
            EXPECT_TRUE(GameSummary::read(summary, read, error)) << error;
        }
        return GameRecount::check(withSummary ? &read : nullptr, pointers, {feePercent});
    }

    std::vector<json> deals;
    json summary;

private:
    // A sits at 1, B at 2 and C at 3.
    static int seatOf(const std::string& user) { return user[0] - 'A' + 1; }
    int variant_;
    int variantType_;
};

// One fault a line and an empty string for none, so a comparison with "" prints the whole list
// when it fails.
std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& fault : faults) out += fault + "\n";
    return out;
}

// Pool 101 of three: C is eliminated in round 2 and rejoins at 61 (the highest still in, 60, plus one);
// A is eliminated in round 3, when a rejoin is no longer open (C has 81); C wins round 4 and the game.
GameFixture pool101() {
    GameFixture game(3, 101);
    game.deal({{"A", 0, 0, "WINNER"}, {"B", 60, 60, "Lost"}, {"C", 80, 80, "Lost"}});
    game.deal({{"A", 30, 30, "Lost"}, {"B", 0, 60, "WINNER"}, {"C", 40, 120, "Eliminated"}});
    // A stands at 30 + 80 = 110 and is out, while C's 61 + 20 = 81 is too high for a rejoin, so
    // round 4 has just B and C.
    game.deal({{"A", 80, 110, "Eliminated"}, {"B", 0, 60, "WINNER"}, {"C", 20, 81, "Lost"}});
    game.deal({{"B", 50, 110, "Eliminated"}, {"C", 0, 81, "WINNER"}});
    // Four entries of 50.00: 200.00, a fee of 10% and the prize of 180.00 to C.
    game.finish({{"A", 1}, {"B", 1}, {"C", 2}}, 5'000, "C", 2'000);
    return game;
}

// Deals of 2 among three, ending tied between A and B at 190 chips: a third deal between the two alone.
GameFixture dealsWithTieBreak() {
    GameFixture game(2, 2);
    // Each player starts with 160 chips, 80 for each of the two deals. A takes the 20 and 40 the
    // others lose: 160 + 60 = 220.
    game.deal({{"A", 0, 220, "WINNER"}, {"B", 20, 140, "Lost"}, {"C", 40, 120, "Lost"}});
    // B takes 30 and 20, so 140 + 50 = 190 meets A's 220 - 30 = 190. C, at 100, has no part in the
    // next deal.
    game.deal({{"A", 30, 190, "Lost"}, {"B", 0, 190, "WINNER"}, {"C", 20, 100, "Lost"}});
    game.deal({{"A", 0, 200, "WINNER"}, {"B", 10, 180, "Lost"}});
    game.finish({{"A", 1}, {"B", 1}, {"C", 1}}, 1'000, "A", 300);
    return game;
}

TEST(GameRecountTest, WellKeptGamesRecountWithoutFault) {
    EXPECT_EQ(joined(pool101().recount()), "");
    EXPECT_EQ(joined(pool101().recount(false)), "") << "the deals recount among themselves without the summary";
    EXPECT_EQ(joined(dealsWithTieBreak().recount()), "");

    GameFixture pool201(3, 201);
    pool201.deal({{"A", 25, 25, "Dropped"}, {"B", 0, 0, "WINNER"}});
    // 25 + 180 = 205 is over the 200 points that may stay in Pool 201.
    pool201.deal({{"A", 180, 205, "Eliminated"}, {"B", 0, 0, "WINNER"}});
    pool201.finish({{"A", 1}, {"B", 1}}, 2'500, "B", 500);
    // The Dropped status of round 1 is checked against the moves, so A's drop has to be there with
    // its 25 points.
    pool201.deals[0]["moves"] = json::array({{{"t", 1}, {"kind", "drop"}, {"user", "A"}, {"points", 25}}});
    EXPECT_EQ(joined(pool201.recount()), "") << "points over 80 are the per-deal check's business";
}

TEST(GameRecountTest, AnAcceptedSplitSharesThePrizeByTheDropsLeft) {
    // Scores 10 and 60 in Pool 101: 4 and 2 drops left, weights 5 and 3, 11250 and 6750 of 18000.
    GameFixture game(3, 101);
    // Drops left are the points remaining up to 100 divided by 20, rounded down: 90 / 20 gives 4
    // and 40 / 20 gives 2. One is added for each weight, so A gets 18000 x 5 / 8 = 11250.
    game.deal({{"A", 10, 10, "Lost"}, {"B", 0, 0, "WINNER"}});
    game.deal({{"A", 0, 10, "WINNER"}, {"B", 60, 60, "Lost"}});
    game.finish({{"A", 1}, {"B", 1}}, 10'000, "", 2'000);
    game.summary["split"] = {{"shares",
                              {{{"userId", "A"}, {"score", 10}, {"dropsLeft", 4}, {"paise", 11'250}},
                               {{"userId", "B"}, {"score", 60}, {"dropsLeft", 2}, {"paise", 6'750}}}}};
    game.summary["prizes"] = {{{"userId", "A"}, {"paise", 11'250}}, {{"userId", "B"}, {"paise", 6'750}}};
    EXPECT_EQ(joined(game.recount()), "");

    // One paisa moves from B to A. The shares still total 18000, so the fault must come from
    // recounting each share and not from the sum.
    game.summary["split"]["shares"][0]["paise"] = 11'251;
    game.summary["split"]["shares"][1]["paise"] = 6'749;
    EXPECT_NE(joined(game.recount())
                  .find("split share 1 is user A at 10 with 4 drops left for 11251 paise; the "
                        "recount gives user A at 10 with 4 for 11250"),
              std::string::npos)
        << joined(game.recount());
}

TEST(GameRecountTest, ARejoinJustBeforeTheSplitCountsTheRejoinedPlayerIn) {
    // C is out after round 3 (120), rejoins at 61 and the three split 3600 at once: weights 6, 3 and 2,
    // shares 1963, 981 and 654 and the two paise left to A and B, the largest weights.
    GameFixture game(3, 101);
    game.deal({{"A", 0, 0, "WINNER"}, {"B", 20, 20, "Dropped"}, {"C", 40, 40, "Dropped"}});
    game.deal({{"A", 0, 0, "WINNER"}, {"B", 20, 40, "Dropped"}, {"C", 40, 80, "Dropped"}});
    game.deal({{"A", 0, 0, "WINNER"}, {"B", 20, 60, "Dropped"}, {"C", 40, 120, "Eliminated"}});
    // The same two moves serve all three deals. In round 3 C's drop brings 120 points, and
    // Eliminated takes the place of Dropped in its row.
    for (auto& deal : game.deals)
        deal["moves"] = json::array({{{"t", 1}, {"kind", "drop"}, {"user", "B"}, {"points", 20}},
                                     {{"t", 2}, {"kind", "drop"}, {"user", "C"}, {"points", 40}}});
    // C is not dealt again after the rejoin, so the second entry is the only trace of it in the
    // records. Four entries of 1000 less the fee of 400 leave 3600.
    game.finish({{"A", 1}, {"B", 1}, {"C", 2}}, 1'000, "", 400);
    game.summary["split"] = {{"shares",
                              {{{"userId", "A"}, {"score", 0}, {"dropsLeft", 5}, {"paise", 1'964}},
                               {{"userId", "B"}, {"score", 60}, {"dropsLeft", 2}, {"paise", 982}},
                               {{"userId", "C"}, {"score", 61}, {"dropsLeft", 1}, {"paise", 654}}}}};
    game.summary["prizes"] = {
        {{"userId", "A"}, {"paise", 1'964}}, {{"userId", "B"}, {"paise", 982}}, {{"userId", "C"}, {"paise", 654}}};
    EXPECT_EQ(joined(game.recount()), "");

    // Without the rejoin's entry, C is not in the split.
    game.summary["players"][2]["entries"] = 1;
    // Looks for one line among possibly several: the lower count also brings the pool down to 3000
    // while the fee and prizes stay as written.
    EXPECT_NE(joined(game.recount()).find("the split has 3 shares, the recount 2"), std::string::npos);
}

TEST(GameRecountTest, TwoRejoinsOfOnePauseComeOneAboveTheOther) {
    // B and C are out after round 2 with A at 30; whichever rejoined first starts at 31, the other at 32.
    GameFixture game(3, 101);
    game.deal({{"A", 10, 10, "Lost"}, {"B", 60, 60, "Lost"}, {"C", 0, 0, "WINNER"}, {"D", 70, 70, "Lost"}});
    game.deal(
        {{"A", 20, 30, "Lost"}, {"B", 50, 110, "Eliminated"}, {"C", 0, 0, "WINNER"}, {"D", 40, 110, "Eliminated"}});
    // D's 51 is 31 + 20 and B's 52 is 32 + 20, so D rejoined first, although B comes first in the
    // rows.
    game.deal({{"A", 0, 30, "WINNER"}, {"B", 20, 52, "Lost"}, {"C", 80, 80, "Lost"}, {"D", 20, 51, "Lost"}});
    // No summary was written for this game, so the deals are recounted among themselves.
    EXPECT_EQ(joined(game.recount(false)), "");
    game.deals[2]["result"][1]["score"] = 51;
    // Both now claim the first rejoin: one of them is a point short.
    EXPECT_NE(joined(game.recount(false)).find("'s score is 51, the recount gives 52"), std::string::npos)
        << joined(game.recount(false));
}

// One altered game: how to build it, what to change and what the recount must then say.
struct Tampering {
    const char* what;
    // A function and not a finished game, so that each case edits a copy of its own.
    std::function<GameFixture()> game;
    std::function<void(GameFixture&)> change;
    const char* fault;  // a line of the recount's answer holds this
};

TEST(GameRecountTest, EveryDisagreementWithTheRecordsOrTheSummaryIsNamed) {
    const std::vector<Tampering> cases = {
        {"a running score", pool101, [](GameFixture& g) { g.deals[1]["result"][1]["score"] = 61; },
         "round 2 (deal G-2): user B's score is 61, the recount gives 60"},
        {"an elimination not marked", pool101, [](GameFixture& g) { g.deals[1]["result"][2]["status"] = "Lost"; },
         "user C's status is \"Lost\", the recount gives \"Eliminated\""},
        {"a rejoin at the wrong score", pool101, [](GameFixture& g) { g.deals[2]["result"][2]["score"] = 80; },
         "round 3 (deal G-3): user C's score is 80, the recount gives 81"},
        {"a rejoin after the rejoin closed", pool101,
         [](GameFixture& g) {
             // A is put into round 4 in both arrays, so the record agrees with itself. The score
             // of 84 fits a rejoin at 82, one above C's 81, plus 2 points; what remains wrong is
             // that the rejoin had closed.
             g.deals[3]["players"].push_back({{"seat", 1}, {"userId", "A"}, {"name", "PA"}});
             g.deals[3]["result"].push_back(
                 {{"userId", "A"}, {"points", 2}, {"winner", false}, {"paise", 0}, {"score", 84}, {"status", "Lost"}});
         },
         "user A rejoins, but a player still in has 81, more than the 79 up to which a rejoin is open"},
        {"an entry not counted", pool101, [](GameFixture& g) { g.summary["players"][2]["entries"] = 1; },
         "the summary says user C paid 1 entries, the recount gives 2"},
        {"the wrong winner", pool101, [](GameFixture& g) { g.summary["winner"] = "B"; },
         "the summary's winner is user B, the recount gives user C"},
        {"a prize that does not balance", pool101, [](GameFixture& g) { g.summary["prizes"][0]["paise"] = 18'001; },
         "do not add up to the entries (4 x 5000 = 20000)"},
        {"a fee off the setting", pool101,
         [](GameFixture& g) {
             // The fee and the prize move by one paisa in opposite directions, 1999 + 18001 =
             // 20000, so the sum still balances and the percentage is what fails.
             g.summary["feePaise"] = 1'999;
             g.summary["prizes"][0]["paise"] = 18'001;
         },
         "the fee is 1999 paise, but 10% of 20000 is 2000"},
        {"a deal missing", pool101, [](GameFixture& g) { g.deals.erase(g.deals.begin() + 1); },
         "deal G-2 of the summary is not among the records"},
        {"a player still in not dealt", pool101,
         [](GameFixture& g) {
             // Index 0 is A in both arrays. Erasing just one of them would make the record
             // disagree with itself and not test who should be dealt in.
             g.deals[1]["players"].erase(0);
             g.deals[1]["result"].erase(0);
         },
         "round 2 (deal G-2): user A should be dealt in, but is not"},
        {"a game going on after its winner", pool101,
         [](GameFixture& g) {
             // Becomes round 5 with the id G-5, since four deals are there already. The id is
             // listed in the summary too, so that the deal is faulted for its timing and not for
             // being unlisted.
             g.deal({{"C", 0, 81, "WINNER"}});
             g.summary["deals"].push_back("G-5");
         },
         "round 5 (deal G-5) is played, but the game was decided before it"},
        {"Deals chips", dealsWithTieBreak, [](GameFixture& g) { g.deals[0]["result"][0]["score"] = 160; },
         "round 1 (deal G-1): user A's score is 160, the recount gives 220"},
        {"an outsider in the tie-break", dealsWithTieBreak,
         [](GameFixture& g) {
             // C comes in with no points and its 100 chips unchanged, which leaves its presence as
             // the fault.
             g.deals[2]["players"].push_back({{"seat", 3}, {"userId", "C"}, {"name", "PC"}});
             g.deals[2]["result"].push_back(
                 {{"userId", "C"}, {"points", 0}, {"winner", false}, {"paise", 0}, {"score", 100}, {"status", "Lost"}});
         },
         "round 3 (deal G-3): user C is dealt in, but the tie-break is between 2 others"},
        {"a tie left standing", dealsWithTieBreak,
         [](GameFixture& g) {
             // The deal and its id go together, so the summary and the records still agree and the
             // game simply stops at 190 each.
             g.deals.pop_back();
             g.summary["deals"].erase(2);
         },
         "the game ends with 2 players tied at the top"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto game = test.game();
        test.change(game);
        const auto faults = joined(game.recount());
        // Searches for the text and does not compare the whole answer, because one change can lead
        // to several faults.
        EXPECT_NE(faults.find(test.fault), std::string::npos) << faults;
    }
}

}  // namespace
