/*
 * Plays rummy deals, writes them as JSON records and checks what the verifier says about them.
 * PlayedDeal gives a full two-player record with at least one reshuffle, which the fixture
 * rebuilds for each test, while shortDeal builds brief records for drops and wrong shows. Tests
 * pass a record, untouched or with one change, through verify and compare the status and the text.
 * Many cases address moves by index, so they depend on the fixed opening order: first hand, second
 * hand, joker, open card.
 */
#include "tools/verify-deal/VerifyDealTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "link/FaceCode.h"
#include "server/room/DealDeck.h"

namespace {

using nlohmann::json;
using roomserver::DealDeck;

// These ids also appear inside the expected messages as "user 11" and "user 22", so changing them
// means changing those texts.
constexpr char kWinner[] = "11";
constexpr char kLoser[] = "22";
constexpr std::int64_t kStakePaise = 100;

// The winner collects exactly these faces: A-7 of diamonds, A-3 of hearts and A-3 of spades, three pure
// runs whatever the wild rank, since a joker at its own place keeps a run pure.
const std::vector<std::vector<std::int32_t>> kWinningFaces{{1, 2, 3, 4, 5, 6, 7}, {14, 15, 16}, {40, 41, 42}};

bool wanted(std::int32_t face) {
    return std::any_of(kWinningFaces.begin(), kWinningFaces.end(),
                       [face](const auto& run) { return std::find(run.begin(), run.end(), face) != run.end(); });
}

// Points of a card left ungrouped, counted here by hand: jokers 0, 2-10 their value, the rest 10.
std::int64_t loosePoints(std::int32_t id, std::int32_t wildRank) {
    const std::int32_t face = DealDeck::faceOf(id);
    const std::int32_t rank = FaceCode::rankOf(face);
    // The cut card's rank is wild in all suits and counts 0, like a printed joker. Otherwise a
    // seven counts 7, while an ace, whose rank is 1, counts 10.
    if (face == FaceCode::kPrintedJoker || rank == wildRank) return 0;
    return rank >= 2 && rank <= 10 ? rank : 10;
}

// Plays one whole deal of two players from the deck the seed orders, as the table does, and writes its
// record: the winner keeps the faces it wants (from the open pile when the top is one of them), the
// loser throws back every card it draws, the closed deck is reshuffled when it runs out.
class PlayedDeal {
public:
    // Two decks make 106 cards. The whole deal is played inside the constructor, so the public
    // members are final once the object exists.
    explicit PlayedDeal(const DealDeck::Seed& seed) : seed_(seed) {
        const DealDeck deck = DealDeck::fromSeed(seed, 2);
        for (const auto& card : deck.order()) closed_.push_back(card.id);
        play();
    }

    json record;
    int reshuffles = 0;
    bool showed = false;

private:
    // Moves are stamped 0, 700, 1,400 ms and so on, so times always rise. The case with time
    // running backwards depends on this.
    void add(json move) {
        move["t"] = time_;
        time_ += 700;
        moves_.push_back(std::move(move));
    }

    std::int32_t takeClosed() {
        // The reshuffle waits until a card is needed. Callers record their draw after this
        // returns, so the reshuffle move comes before the draw that caused it.
        if (next_ == closed_.size()) reshuffle();
        return closed_[next_++];
    }

    void reshuffle() {
        std::vector<DealDeck::Card> pile;
        // The top open card stays out and the rest go in from bottom to top, an order the record
        // must keep because the shuffle depends on it. With 26 cards in the hands and the joker
        // cut, 79 of the 106 lie open, so 78 are reshuffled.
        for (std::size_t i = 0; i + 1 < open_.size(); ++i) pile.push_back({open_[i], DealDeck::faceOf(open_[i])});
        json ids = json::array();
        for (const auto& card : pile) ids.push_back(card.id);
        // The counter rises before use, so the first reshuffle is number 1. The same number goes
        // into the record and into the shuffle below, and the two must agree for a replay.
        add({{"kind", "reshuffle"}, {"number", ++reshuffles}, {"cards", ids}});
        closed_.clear();
        for (const auto& card : DealDeck::reshuffle(seed_, reshuffles, pile)) closed_.push_back(card.id);
        next_ = 0;
        // Leaves just the top card. The open pile is not empty here, because a card was turned up
        // at the start and each turn that continues the deal ends with a discard.
        open_.erase(open_.begin(), open_.end() - 1);
    }

    void deal(std::vector<std::int32_t>& hand, const char* user) {
        // A hand is dealt in one block, not card by card in turn: the first player gets deck
        // positions 0 to 12 and the second 13 to 25.
        for (int i = 0; i < 13; ++i) hand.push_back(takeClosed());
        add({{"kind", "deal"}, {"user", user}, {"cards", hand}});
    }

    bool holdsFace(std::int32_t face) const {
        return std::any_of(winnerHand_.begin(), winnerHand_.end(),
                           [face](std::int32_t id) { return DealDeck::faceOf(id) == face; });
    }

    // The first card that is not wanted, or wanted twice.
    std::size_t uselessCard() const {
        // The caller passes a hand of 14 and there are 13 wanted faces, so at least one card is
        // unwanted or a second copy. The loop therefore finds one, and the final return is not
        // reached.
        std::set<std::int32_t> faces;
        for (std::size_t i = 0; i < winnerHand_.size(); ++i) {
            const std::int32_t face = DealDeck::faceOf(winnerHand_[i]);
            if (!wanted(face) || !faces.insert(face).second) return i;
        }
        return 0;
    }

    // True when the winner showed.
    bool winnerTurn() {
        // Takes the open card only if its face is wanted and still missing. Such a card is not
        // thrown back in the same turn, since uselessCard skips the first copy of a wanted face.
        const bool fromOpen =
            !open_.empty() && wanted(DealDeck::faceOf(open_.back())) && !holdsFace(DealDeck::faceOf(open_.back()));
        std::int32_t card = 0;
        if (fromOpen) {
            card = open_.back();
            open_.pop_back();
        } else {
            card = takeClosed();
        }
        add({{"kind", "draw"}, {"user", kWinner}, {"from", fromOpen ? "open" : "closed"}, {"card", card}});
        winnerHand_.push_back(card);
        const std::size_t useless = uselessCard();
        const std::int32_t thrown = winnerHand_[useless];
        // The hand is back to 13 cards before the faces are counted, so 13 different wanted faces
        // mean that it is complete.
        winnerHand_.erase(winnerHand_.begin() + static_cast<std::ptrdiff_t>(useless));
        std::set<std::int32_t> faces;
        for (std::int32_t id : winnerHand_)
            if (wanted(DealDeck::faceOf(id))) faces.insert(DealDeck::faceOf(id));
        // Holding back the show until the closed deck ran out once puts a reshuffle in every played deal.
        if (faces.size() == 13 && reshuffles > 0) {
            // The card put down with a show is recorded but does not join the open pile, because
            // play ends here.
            add({{"kind", "show"}, {"user", kWinner}, {"card", thrown}});
            showed = true;
            return true;
        }
        open_.push_back(thrown);
        add({{"kind", "discard"}, {"user", kWinner}, {"card", thrown}});
        return false;
    }

    // Throws back a card the winner wants, or else its highest card, so that the winner gets there and
    // the loser's hand ends well below the 80-point cap, where a wrong recount shows.
    void loserTurn() {
        const std::int32_t card = takeClosed();
        add({{"kind", "draw"}, {"user", kLoser}, {"from", "closed"}, {"card", card}});
        loserHand_.push_back(card);
        const auto weight = [this](std::int32_t id) {
            // The 100 outweighs the 10 points a card can count at most, so a wanted card goes
            // first: a wanted ace weighs 110 and an unwanted king 10. When no wanted card is held,
            // the loser sheds its highest points.
            return (wanted(DealDeck::faceOf(id)) ? 100 : 0) + loosePoints(id, wildRank_);
        };
        const auto highest =
            std::max_element(loserHand_.begin(), loserHand_.end(),
                             [&weight](std::int32_t a, std::int32_t b) { return weight(a) < weight(b); });
        // The id is copied first, because erasing makes the iterator invalid.
        const std::int32_t thrown = *highest;
        loserHand_.erase(highest);
        open_.push_back(thrown);
        add({{"kind", "discard"}, {"user", kLoser}, {"card", thrown}});
    }

    // Turns each wanted face into the id of the copy the winner holds, since two decks contain two
    // ids for every face. It needs a complete hand, as after winnerTurn returned true, because the
    // search result is used directly.
    json winningGroups() const {
        json groups = json::array();
        for (const auto& run : kWinningFaces) {
            json group = json::array();
            for (std::int32_t face : run)
                group.push_back(*std::find_if(winnerHand_.begin(), winnerHand_.end(),
                                              [face](std::int32_t id) { return DealDeck::faceOf(id) == face; }));
            groups.push_back(group);
        }
        return groups;
    }

    void play() {
        // These four steps take cards from the deck in the order the verifier replays them, and
        // they become moves 0 to 3. Several tampering cases reach for those indexes.
        deal(winnerHand_, kWinner);
        deal(loserHand_, kLoser);
        const std::int32_t joker = takeClosed();
        add({{"kind", "joker"}, {"card", joker}});
        const std::int32_t face = DealDeck::faceOf(joker);
        // When the cut card is a printed joker it has no rank of its own to make wild, so aces,
        // rank 1, take its place.
        wildRank_ = face == FaceCode::kPrintedJoker ? 1 : FaceCode::rankOf(face);
        open_.push_back(takeClosed());
        add({{"kind", "open"}, {"card", open_.back()}});
        // The winner starts, and the loser plays only if the winner did not show. The limit of
        // 5,000 turns keeps a deal that never completes from hanging the test.
        for (int turn = 0; turn < 5000 && !winnerTurn(); ++turn) loserTurn();
        add({{"kind", "declare"}, {"user", kWinner}, {"groups", winningGroups()}, {"valid", true}});
        json loose = json::array();
        std::int64_t points = 0;
        for (std::int32_t id : loserHand_) {
            // Each of the loser's cards is a group of its own, so nothing is melded and the points
            // are simply the sum over the cards.
            loose.push_back(json::array({id}));
            points += loosePoints(id, wildRank_);
        }
        EXPECT_LT(points, 80) << "the recount should not hide behind the cap";
        add({{"kind", "declare"}, {"user", kLoser}, {"groups", loose}, {"valid", false}});
        const std::int64_t lost = points * kStakePaise;
        // At 30 points the loser pays 30 x 100 = 3,000 paise, the fee takes a tenth, 300, and the
        // winner gets 2,700. The two paise entries and the fee then add up to 0.
        const std::int64_t fee = lost / 10;
        record = {{"dealId", "T7-3"},
                  {"table", "T7"},
                  {"gameType", 1},
                  {"variant", 0},
                  {"stakePaise", kStakePaise},
                  {"decks", 2},
                  {"seed", DealDeck::hex(seed_)},
                  {"commitment", DealDeck::commitment(seed_)},
                  {"players",
                   {{{"seat", 0}, {"userId", kWinner}, {"name", "Asha"}},
                    {{"seat", 1}, {"userId", kLoser}, {"name", "Ravi"}}}},
                  {"moves", moves_},
                  {"result",
                   {{{"userId", kWinner}, {"points", 0}, {"winner", true}, {"paise", lost - fee}},
                    {{"userId", kLoser}, {"points", points}, {"winner", false}, {"paise", -lost}}}},
                  {"feePaise", fee}};
    }

    DealDeck::Seed seed_;
    // Used cards stay in the list and next_ moves past them. When next_ reaches the end, the
    // closed deck is empty.
    std::vector<std::int32_t> closed_;
    std::size_t next_ = 0;
    // The last element is the top card, the one a player may draw.
    std::vector<std::int32_t> open_;
    std::vector<std::int32_t> winnerHand_;
    std::vector<std::int32_t> loserHand_;
    json moves_ = json::array();
    std::int64_t time_ = 0;
    // Set once the joker is cut, before the first turn, because loosePoints needs it for the
    // loser's discards and the final count.
    std::int32_t wildRank_ = 0;
};

DealDeck::Seed fixedSeed() {
    DealDeck::Seed seed{};
    // Gives 3, 10, 17 up to 220 for the 32 bytes, so no value wraps. The fixture's deal and the
    // short deals share this seed.
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return seed;
}

struct Verdict {
    int status;
    std::string text;
};

// "test" is the source name the verifier prints when it cannot name a deal. The tests expect
// status 0 for records that hold up, 1 for a record that breaks the rules and 2 for input that
// cannot be read.
Verdict verify(const std::string& text) {
    std::ostringstream out;
    const int status = VerifyDealTool::verifyText(text, "test", out);
    return {status, out.str()};
}

// The from argument lets a caller look for a second match after the first. If nothing matches, the
// test is marked failed and index 0 is returned so that the case can still finish.
std::size_t findMove(const json& record, const std::function<bool(const json&)>& matches, std::size_t from = 0) {
    const json& moves = record["moves"];
    for (std::size_t i = from; i < moves.size(); ++i)
        if (matches(moves[i])) return i;
    ADD_FAILURE() << "no such move in the played deal";
    return 0;
}

bool closedDraw(const json& move) { return move["kind"] == "draw" && move["from"] == "closed"; }
bool openDraw(const json& move) { return move["kind"] == "draw" && move["from"] == "open"; }

// The verifier counts moves from 1, so index 0 gives "move 1 (".
std::string moveName(std::size_t index) { return "move " + std::to_string(index + 1) + " ("; }

class DealVerifierTest : public ::testing::Test {
protected:
    // Each test gets a freshly built object, but the seed is fixed, so the record is the same
    // every time.
    PlayedDeal deal{fixedSeed()};
};

TEST_F(DealVerifierTest, APlayedDealHoldsUpAloneAndOneALine) {
    ASSERT_TRUE(deal.showed) << "the winner should have collected its runs";
    ASSERT_GT(deal.reshuffles, 0) << "the played deal should run through the closed deck";
    EXPECT_EQ(verify(deal.record.dump(2)).text, "ok T7-3\n");
    EXPECT_EQ(verify(deal.record.dump(2)).status, 0);
    // A random seed puts a different deal through the verifier on each run, and its new id tells
    // the two results apart.
    json second = PlayedDeal(DealDeck::randomSeed()).record;
    second["dealId"] = "T7-4";
    // Here each record is on one line with a blank line between them, while the check above used a
    // single record spread over many lines.
    const Verdict both = verify(deal.record.dump() + "\n\n" + second.dump() + "\n");
    EXPECT_EQ(both.text, "ok T7-3\nok T7-4\n");
    EXPECT_EQ(both.status, 0);
}

struct Tampering {
    const char* name;
    // The expected text is built by the same function, because it quotes card ids and move numbers
    // that depend on the deal.
    std::function<std::string(json&)> change;  // changes the record, returns the text the error must hold
};

TEST_F(DealVerifierTest, EveryTamperingIsFoundAndNamed) {
    const std::vector<Tampering> cases{
        {"commitment to another seed",
         [](json& r) {
             r["commitment"] = DealDeck::commitment(DealDeck::randomSeed());
             return "the commitment " + r["commitment"].get<std::string>() + " is not the seed's SHA-256, which is " +
                    DealDeck::commitment(fixedSeed());
         }},
        {"two dealt cards swapped",
         [](json& r) {
             // Index 4 is the fifth card, hence "card 5" in the message. After the swap the first
             // hand holds the wrong card and the second hand holds the one the deck would have
             // given, so both can be quoted from the changed record.
             std::swap(r["moves"][0]["cards"][4], r["moves"][1]["cards"][4]);
             return "move 1 (deal, user 11): card 5 of the deal is card " + r["moves"][0]["cards"][4].dump() +
                    ", but the closed deck's next card is " + r["moves"][1]["cards"][4].dump();
         }},
        {"closed-deck draws out of order",
         [](json& r) {
             const std::size_t first = findMove(r, closedDraw);
             // The search starts just after the first match. Swapping the two cards makes the
             // earlier draw disagree with the deck, so that is the move the error must name.
             const std::size_t second = findMove(r, closedDraw, first + 1);
             std::swap(r["moves"][first]["card"], r["moves"][second]["card"]);
             return moveName(first) + "draw, user " + r["moves"][first]["user"].get<std::string>() +
                    "): the draw took card " + r["moves"][first]["card"].dump();
         }},
        {"open draw of a card not last discarded",
         [](json& r) {
             const std::size_t draw = findMove(r, openDraw);
             // The first card dealt to the loser takes the place of the drawn card. The message
             // can name user 11 outright, since the loser draws only from the closed deck.
             r["moves"][draw]["card"] = r["moves"][1]["cards"][0];
             return moveName(draw) + "draw, user 11): card " + r["moves"][1]["cards"][0].dump() +
                    " is not the card last discarded";
         }},
        {"the cut joker discarded as well",
         [](json& r) {
             const std::size_t discard =
                 findMove(r, [](const json& m) { return m["kind"] == "discard" && m["user"] == kLoser; });
             // The cut joker went to neither hand, so the error must also say where the card
             // really is.
             r["moves"][discard]["card"] = r["moves"][2]["card"];
             return moveName(discard) + "discard, user 22): card " + r["moves"][2]["card"].dump() +
                    " is not in the hand of user 22 (it is in the cut joker)";
         }},
        {"reshuffled pile changed",
         [](json& r) {
             const std::size_t shuffle = findMove(r, [](const json& m) { return m["kind"] == "reshuffle"; });
             // The set of cards stays the same and only the order differs, so this shows that the
             // order of the pile is checked too.
             std::swap(r["moves"][shuffle]["cards"][0], r["moves"][shuffle]["cards"][1]);
             return moveName(shuffle) + "reshuffle): the cards [";
         }},
        {"invalid groups declared valid",
         [](json& r) {
             const std::size_t declare = findMove(r, [](const json& m) { return m["kind"] == "declare"; });
             // Swaps the ace of diamonds with the two of hearts, which breaks two runs. The hand
             // still holds the same 13 cards, so the grouping is what must be found invalid.
             std::swap(r["moves"][declare]["groups"][0][0], r["moves"][declare]["groups"][1][1]);
             return moveName(declare) +
                    "declare, user 11): the declaration is marked valid, but by the rules it is "
                    "invalid";
         }},
        {"loser's points not the recount",
         [](json& r) {
             const std::int64_t points = r["result"][1]["points"].get<std::int64_t>();
             // One point too many is enough to be found, because the loser's total lies below the
             // cap of 80.
             r["result"][1]["points"] = points + 1;
             return "result: user 22 has " + std::to_string(points + 1) +
                    " points, but the recount of the final groups gives " + std::to_string(points);
         }},
        {"winner with points",
         [](json& r) {
             r["result"][0]["points"] = 2;
             return std::string("result: user 11 has 2 points, but the winner counts 0");
         }},
        {"two winners",
         [](json& r) {
             r["result"][1]["winner"] = true;
             return std::string("result: user 22 is marked the winner, but user 11 won");
         }},
        {"paise that do not meet the fee",
         [](json& r) {
             // The untouched record adds up to 0 with the fee, so one extra paisa leaves the total
             // off by one. The expected text stops before the amount.
             r["feePaise"] = r["feePaise"].get<std::int64_t>() + 1;
             return std::string("result: the paise add up to ");
         }},
        {"a card in a group twice",
         [](json& r) {
             const std::size_t declare =
                 findMove(r, [](const json& m) { return m["user"] == kLoser && m["kind"] == "declare"; });
             // The copied group repeats a card the loser really holds, so the error is about the
             // repetition and not about a foreign card.
             r["moves"][declare]["groups"][1] = r["moves"][declare]["groups"][0];
             return moveName(declare) + "declare, user 22): card " + r["moves"][declare]["groups"][0][0].dump() +
                    " is in two groups";
         }},
        {"time running backwards",
         [](json& r) {
             // Index 5 is the winner's first discard, normally at 3,500 ms. The draw before it is
             // at 2,800 ms, so a time of 1 ms runs backwards.
             r["moves"][5]["t"] = 1;
             return moveName(5) + r["moves"][5]["kind"].get<std::string>() + ", user " +
                    r["moves"][5]["user"].get<std::string>() + "): its time 1 ms is before";
         }},
    };
    for (const auto& tampering : cases) {
        // Every case changes its own copy, so one tampering cannot hide or cause another's error.
        json record = deal.record;
        const std::string expected = tampering.change(record);
        const Verdict verdict = verify(record.dump());
        EXPECT_EQ(verdict.status, 1) << tampering.name << "\n" << verdict.text;
        EXPECT_NE(verdict.text.find("error: T7-3: " + expected), std::string::npos)
            << tampering.name << ": wanted \"" << expected << "\" in\n"
            << verdict.text;
        // A record with an error must not be reported as ok as well.
        EXPECT_EQ(verdict.text.find("ok T7-3"), std::string::npos) << tampering.name;
    }
}

// A short deal from the seed's deck: both seats dealt, the joker cut, the open card turned up, then the
// moves a case adds; the result rows are the case's.
json shortDeal(const std::function<void(json& moves, const std::vector<std::int32_t>& deck)>& play, json result) {
    const DealDeck::Seed seed = fixedSeed();
    const DealDeck deck = DealDeck::fromSeed(seed, 1);
    // Positions 0 to 12 are the winner's hand, 13 to 25 the loser's, 26 the joker and 27 the open
    // card. The first closed draw in a case must therefore be deck[28].
    std::vector<std::int32_t> ids;
    for (const auto& card : deck.order()) ids.push_back(card.id);
    json moves = json::array();
    moves.push_back(
        {{"t", 0}, {"kind", "deal"}, {"user", kWinner}, {"cards", std::vector(ids.begin(), ids.begin() + 13)}});
    moves.push_back(
        {{"t", 0}, {"kind", "deal"}, {"user", kLoser}, {"cards", std::vector(ids.begin() + 13, ids.begin() + 26)}});
    moves.push_back({{"t", 0}, {"kind", "joker"}, {"card", ids[26]}});
    moves.push_back({{"t", 0}, {"kind", "open"}, {"card", ids[27]}});
    // The four opening moves are already in place, so the first move a case adds is reported as
    // move 5.
    play(moves, ids);
    return {{"dealId", "T2-1"},
            {"decks", 1},
            {"seed", DealDeck::hex(seed)},
            {"commitment", DealDeck::commitment(seed)},
            // Listed out of seat order: the table still deals seat 2 before seat 5.
            {"players", {{{"seat", 5}, {"userId", kLoser}}, {{"seat", 2}, {"userId", kWinner}}}},
            {"moves", moves},
            {"result", std::move(result)},
            {"feePaise", 0}};
}

// Two rows at a stake of one paisa a point and no fee: the loser pays its points to the winner.
json rows(std::int64_t winnerPoints, bool winnerWins, std::int64_t loserPoints) {
    // The amount is seen from the winner's constant, whoever won: rows(0, true, 20) gives it +20
    // and the other row -20, while rows(80, false, 0) gives it -80 and the other row +80.
    const std::int64_t paid = winnerWins ? loserPoints : -winnerPoints;
    return {{{"userId", kWinner}, {"points", winnerPoints}, {"winner", winnerWins}, {"paise", paid}},
            {{"userId", kLoser}, {"points", loserPoints}, {"winner", !winnerWins}, {"paise", -paid}}};
}

// Adds moves 5 and 6 and hands the turn to the other player, whose drop then becomes move 7. The
// drawn card goes straight back, so the dealt hand stays as it was.
void drawAndDiscard(json& moves, const std::vector<std::int32_t>& deck) {
    moves.push_back({{"t", 100}, {"kind", "draw"}, {"user", kWinner}, {"from", "closed"}, {"card", deck[28]}});
    moves.push_back({{"t", 200}, {"kind", "discard"}, {"user", kWinner}, {"card", deck[28]}});
}

// The player shows after one draw and declares the 13 dealt cards as a single group. The
// declaration is honestly marked invalid, so the record can hold up if the result charges the 80
// points.
void wrongShow(json& moves, const std::vector<std::int32_t>& deck) {
    moves.push_back({{"t", 100}, {"kind", "draw"}, {"user", kWinner}, {"from", "closed"}, {"card", deck[28]}});
    moves.push_back({{"t", 200}, {"kind", "show"}, {"user", kWinner}, {"card", deck[28]}});
    moves.push_back({{"t", 300},
                     {"kind", "declare"},
                     {"user", kWinner},
                     {"groups", {std::vector(deck.begin(), deck.begin() + 13)}},
                     {"valid", false}});
}

TEST_F(DealVerifierTest, DropsAndWrongShowsCountWhatTheyMust) {
    // Builds a case where the second player drops before drawing a card, which counts 20. The
    // points are a parameter so that a case can record a wrong number.
    const auto firstDrop = [](std::int64_t points) {
        return [points](json& moves, const std::vector<std::int32_t>& deck) {
            drawAndDiscard(moves, deck);
            moves.push_back({{"t", 300}, {"kind", "drop"}, {"user", kLoser}, {"points", points}});
        };
    };
    // Here the player who starts drops as the very first move, so the other player wins without
    // having played.
    const auto middleDrop = [](std::int64_t points) {
        return [points](json& moves, const std::vector<std::int32_t>& deck) {
            moves.push_back({{"t", 100}, {"kind", "drop"}, {"user", kWinner}, {"points", points}});
            (void)deck;
        };
    };
    struct Case {
        const char* name;
        json record;
        const char* expected;  // empty when the record holds up
    };
    const std::vector<Case> cases{
        {"first drop", shortDeal(firstDrop(20), rows(0, true, 20)), ""},
        {"first drop counted 40", shortDeal(firstDrop(40), rows(0, true, 40)),
         "move 7 (drop, user 22): a drop before the player's first draw counts 20, not 40"},
        {"drop charged other points", shortDeal(firstDrop(20), rows(0, true, 25)),
         "result: user 22 has 25 points, but the drop counts 20"},
        {"the dropping seat marked the winner", shortDeal(middleDrop(20), rows(20, true, 0)),
         "result: user 11 is marked the winner, but user 22 won"},
        {"wrong show", shortDeal(wrongShow, rows(80, false, 0)), ""},
        {"wrong show let off", shortDeal(wrongShow, rows(60, false, 0)),
         "result: user 11 has 60 points, but a wrong show counts 80"},
        {"a move after dropping",
         shortDeal(
             [](json& moves, const std::vector<std::int32_t>& deck) {
                 // The drop is move 5 and the draw after it move 6. The result list can stay
                 // empty, because the expected error is about the move.
                 moves.push_back({{"t", 100}, {"kind", "drop"}, {"user", kWinner}, {"points", 20}});
                 moves.push_back(
                     {{"t", 200}, {"kind", "draw"}, {"user", kWinner}, {"from", "closed"}, {"card", deck[28]}});
             },
             json::array()),
         "move 6 (draw, user 11): user 11 had dropped"},
    };
    for (const auto& [name, record, expected] : cases) {
        const Verdict verdict = verify(record.dump());
        if (std::string(expected).empty()) {
            // For a record that holds up the whole output is compared, so an extra message would
            // fail too.
            EXPECT_EQ(verdict.text, "ok T2-1\n") << name;
            continue;
        }
        EXPECT_EQ(verdict.status, 1) << name;
        EXPECT_NE(verdict.text.find(std::string("error: T2-1: ") + expected), std::string::npos)
            << name << ": wanted \"" << expected << "\" in\n"
            << verdict.text;
    }
}

TEST_F(DealVerifierTest, WhatIsNotADealRecordIsUnreadable) {
    json noSeed = deal.record;
    noSeed.erase("seed");
    json badSource = deal.record;
    // The record is still valid JSON with all its fields, but a source other than the two piles
    // makes it unreadable rather than wrong, so the status is 2 and not 1.
    badSource["moves"][findMove(badSource, closedDraw)]["from"] = "table";
    // Errors name the deal when its id could be read, as with the missing seed, and otherwise the
    // source. The last case shows that a good first line is still reported, while the broken
    // second line sets the status to 2 for the whole input.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"dealId\": \"T7-3\", ", "error: test: not JSON"},
        {"", "error: test: no deal record"},
        {"[1, 2]", "error: test: not a deal record: the record is not an object"},
        {noSeed.dump(), "error: T7-3: not a deal record: \"seed\" is missing"},
        {badSource.dump(), "\"from\" is \"table\", not \"closed\" or \"open\""},
        {deal.record.dump() + "\n{broken\n", "ok T7-3\nerror: test line 2: not JSON\n"},
    };
    for (const auto& [text, expected] : cases) {
        const Verdict verdict = verify(text);
        EXPECT_EQ(verdict.status, 2) << text;
        EXPECT_NE(verdict.text.find(expected), std::string::npos) << "wanted \"" << expected << "\" in\n"
                                                                  << verdict.text;
    }
    // An empty stream is passed along with the path, so the error must come from the file that
    // cannot be opened.
    std::istringstream none;
    std::ostringstream out;
    EXPECT_EQ(VerifyDealTool::verifyInput("/nonexistent/deal.json", none, out), 2);
    EXPECT_NE(out.str().find("error: /nonexistent/deal.json: cannot be read"), std::string::npos) << out.str();
}

}  // namespace
