/*
 * Feeds chat messages, taps and drags into a table built by SeatsFixture, then reads the outcome
 * from sprites, tints, shown nodes, toasts and sent messages. Several results live in static
 * fields such as GameController::isGameOver and Player::isTurnOn, so tests set these by hand
 * before a step to prove that the step changes or obeys them. The plain deck and history tests
 * build their own fixture, while the drop tests share one that is already dealt and on the local
 * turn. In the history tests a frame runs between a message and the reading of its panel.
 */
#include <gtest/gtest.h>

#include <set>

#include "link/GameDelegate.h"
#include "table/DisCardedCardHistory.h"
#include "table/DropCardFinish.h"
#include "table/closeDeckScript.h"
#include "tests/table/SeatsFixture.h"

using Pellora::GameController;
using Pellora::Player;
using json = nlohmann::json;

namespace {

const std::string kDeal = std::string(SeatsFixture::kCanvas) + "/DealCardPanel";
const std::string kDiscards = std::string(SeatsFixture::kCanvas) + "/DisCardedHistory";

// Walks the children of the panel's Row in sibling order, so the result also checks the order of
// the cards. Each child must carry an image, since the pointer is used unchecked.
std::vector<std::string> pictures(const Harness& h, const std::string& panel) {
    std::vector<std::string> out;
    for (const auto& cell : h.node(panel + "/Row").children()) out.push_back(cell->image()->sprite);
    return out;
}

// The faces of a row in order of face code, without the separators.
std::multiset<std::string> sortedFaces(const std::string& row) {
    // A multiset keeps duplicates, so losing one of two equal faces still shows. "12 | 7 12" gives
    // "12", "12", "7": the order is that of text, not of numbers.
    std::multiset<std::string> faces;
    std::size_t start = 0;
    while (start < row.size()) {
        std::size_t end = row.find(' ', start);
        // The last face has no space after it and ends at the end of the row; start then moves
        // past the size and the loop stops.
        if (end == std::string::npos) end = row.size();
        const std::string face = row.substr(start, end - start);
        if (face != "|") faces.insert(face);
        start = end + 1;
    }
    return faces;
}
std::multiset<std::string> sortedFaces(SeatsFixture& f) { return sortedFaces(f.rowFaces()); }

}  // namespace

// ---- the decks -----------------------------------------------------------------------------------

TEST(Decks, TheOpenDeckShowsTheTopCardOrTheGreyBlankAndTheJokerBadge) {
    SeatsFixture f;
    const std::string badge = std::string(SeatsFixture::kOpenDeck) + "/JokerBadge";
    // Raised first, so that the check below proves the open card cleared it.
    GameController::isGameOver = true;
    f.h.chat(SeatsFixture::withCard({{"TAG", "OPEN_CARD"}}, 14, 5, true));
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), "cards/14");
    EXPECT_EQ(f.h.node(SeatsFixture::kOpenDeck).image()->tint, (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(f.h.shown(badge));
    EXPECT_FALSE(GameController::isGameOver);

    // Face -1 means an empty deck: the blank picture, tinted to half grey.
    f.h.chat(
        json{{"TAG", "OPEN_CARD"}, {"RANK", -1}, {"CARD_INDEX", -1}, {"SUIT", -1}, {"INDEX", -1}, {"JOKER", false}});
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), "cards/blankcard");
    EXPECT_EQ(f.h.node(SeatsFixture::kOpenDeck).image()->tint, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(f.h.shown(badge));
    // Same face -1, but with the flag set: the badge does not depend on there being a card.
    f.h.chat(json{{"TAG", "OPEN_CARD"}, {"CARD_INDEX", -1}, {"JOKER", true}});
    EXPECT_TRUE(f.h.shown(badge)) << "the badge follows the record's flag";

    // A face that is not a number, or not a card, keeps the picture.
    f.h.chat(SeatsFixture::withCard({{"TAG", "OPEN_CARD"}}, 20, 6));
    for (const json& bad : {json{{"TAG", "OPEN_CARD"}, {"CARD_INDEX", "x"}},
                            json{{"TAG", "OPEN_CARD"}, {"CARD_INDEX", 99}}, json{{"TAG", "OPEN_CARD"}}})
        f.h.chat(bad);
    // Holds the tag's text but does not parse. The one check below covers all four bad messages,
    // as 20 was the last good face.
    f.h.chat("OPEN_CARD but not JSON");
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), "cards/20");
}

TEST(Decks, TheWildJokerSetsTheJokerRankAndAPrintedJokerMakesAcesWild) {
    SeatsFixture f;
    const std::string joker = std::string(SeatsFixture::kCanvas) + "/WildJoker";
    // Face 53 is the printed joker: the rank becomes 1, the ace, while jokerCard keeps the face
    // itself as text.
    f.h.chat(SeatsFixture::withCard({{"TAG", "JOKER_CARD"}}, 53, 9));
    EXPECT_EQ(GameController::JokerCard, 1);
    EXPECT_EQ(Pellora::JokerCardScript::jokerCard, "53");
    EXPECT_EQ(f.h.sprite(joker), "cards/53");
    f.h.chat(SeatsFixture::withCard({{"TAG", "JOKER_CARD"}}, 18, 9));  // five of hearts
    EXPECT_EQ(GameController::JokerCard, 5);
    // The rank is unreadable, and the joker rank must still be 5 afterwards.
    f.h.chat(json{{"TAG", "JOKER_CARD"}, {"RANK", "five"}, {"CARD_INDEX", 18}});
    EXPECT_EQ(GameController::JokerCard, 5);
    f.h.chat(json{{"TAG", "START_DEAL"}});
    EXPECT_EQ(f.h.sprite(joker), "cards/-1");
    EXPECT_EQ(Pellora::JokerCardScript::jokerCard, "");
}

TEST(Decks, TheClosedDeckRemembersItsValueAndOpensTheDeal) {
    SeatsFixture f;
    GameController::isGameOver = true;
    f.h.chat(json{{"TAG", "CLOSE_CARD"}, {"VALUE", "38"}});
    EXPECT_EQ(f.h.node(SeatsFixture::kCloseDeck).getComponent<Pellora::closeDeckScript>()->closeCardNumber, "38");
    EXPECT_FALSE(GameController::isGameOver);
}

// ---- dropping on the open deck -------------------------------------------------------------------

class DropOnDeck : public ::testing::Test {
protected:
    // Leaves thirteen cards in the hand and the turn on; a test that needs a full hand draws the
    // fourteenth itself.
    void SetUp() override {
        f.deal();
        f.myTurn();
    }
    // Looks the card up in the row as it is now, so call it again after a drag, which may reorder
    // the row. The index is not checked.
    std::string cardPath(int i) { return f.row()[static_cast<std::size_t>(i)]->node().path(); }
    SeatsFixture f;
};

TEST_F(DropOnDeck, WithFourteenCardsTheCardIsDiscardedAtOnce) {
    f.draw(20, 40);
    Pellora::Card& card = *f.row()[2];
    // Saved before the drag, to compare with the sent message and the deck's picture afterwards.
    const int face = card.Index;
    f.h.drag(card.node().path(), SeatsFixture::kOpenDeck);
    const auto sent = f.h.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["TAG"], "MY_CARD");
    EXPECT_EQ(sent[0]["INDEX"], std::to_string(face));
    // No server reply has been fed in, so the picture comes from the drop itself.
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), FaceCode::pictureName(face));
    EXPECT_EQ(f.handCount(), 13);
    EXPECT_FALSE(Player::isTurnOn);
    EXPECT_FALSE(Pellora::Draggable::Hold);
    // The card's node is not destroyed but goes back to the holder, which is why the reference
    // still works here.
    EXPECT_EQ(card.node().parent(), &f.holder().node());
    EXPECT_EQ(f.h.tryNode(std::string(SeatsFixture::kCanvas) + "/Hand/Placeholder"), nullptr);
}

TEST_F(DropOnDeck, WithThirteenCardsATostAsksForAPickAndTheCardGoesBack) {
    const std::string before = f.rowFaces();
    const std::string open = f.h.sprite(SeatsFixture::kOpenDeck);
    f.h.drag(cardPath(3), SeatsFixture::kOpenDeck);
    EXPECT_EQ(f.h.toasts(), std::vector<std::string>{"Pick a card from Open/Close Deck"});
    EXPECT_TRUE(f.sentTags().empty());
    EXPECT_EQ(f.h.sprite(SeatsFixture::kOpenDeck), open);
    // The drag itself may move the card within the row; the hand keeps every card.
    EXPECT_EQ(sortedFaces(f), sortedFaces(before));
    EXPECT_EQ(f.handCount(), 13);
    EXPECT_TRUE(Player::isTurnOn);
}

TEST_F(DropOnDeck, OutOfTurnOrWhenTheDealIsClosingOnlyTheDragEnds) {
    // With fourteen cards the hand size cannot be what stops the drop, so only the two flags are
    // tested.
    f.draw(20, 40);
    const std::string before = f.rowFaces();
    Player::isTurnOn = false;
    f.h.drag(cardPath(3), SeatsFixture::kOpenDeck);
    // The turn is given back so that the second drag is stopped by isGameOver alone.
    Player::isTurnOn = true;
    GameController::isGameOver = true;
    f.h.drag(cardPath(3), SeatsFixture::kOpenDeck);
    EXPECT_TRUE(f.h.toasts().empty());
    EXPECT_TRUE(f.sentTags().empty());
    EXPECT_EQ(sortedFaces(f), sortedFaces(before));
    EXPECT_EQ(f.handCount(), 14);
    EXPECT_FALSE(Pellora::Draggable::Hold);
}

// ---- the finish slot -----------------------------------------------------------------------------

TEST_F(DropOnDeck, TheFinishSlotTakesTheCardOfAFullHandAndResetsWhenTheFinishIsCleared) {
    engine::Node* finished = nullptr;
    // The callback writes to finished by reference; finished is declared first and so outlives
    // seen.
    auto seen = GameController::onShowGameFinish.subscribe([&](engine::Node* card) { finished = card; });
    f.h.drag(cardPath(0), SeatsFixture::kFinish);
    EXPECT_EQ(f.h.toasts(), std::vector<std::string>{"Pick a card from Open/Close Deck"});
    EXPECT_EQ(finished, nullptr);

    f.draw(20, 40);
    const std::string before = f.rowFaces();
    engine::Node& card = f.row()[5]->node();
    f.h.drag(card.path(), SeatsFixture::kFinish);
    EXPECT_EQ(finished, &card);
    // The card is only hidden: it stays a child of the holder, so calling the finish off needs no
    // new card.
    EXPECT_FALSE(card.activeSelf());
    EXPECT_EQ(card.parent(), &f.holder().node());
    EXPECT_TRUE(f.sentTags().empty()) << "the confirmation sends it";
    // Called off: the card shows again in the hand.
    card.setActive(true);
    EXPECT_EQ(sortedFaces(f), sortedFaces(before));

    auto& slot = *f.h.node(SeatsFixture::kFinish).getComponent<Pellora::DropCardFinish>();
    slot.setSpriteForCard("cards/7");
    EXPECT_TRUE(f.h.shown(std::string(SeatsFixture::kFinish) + "/Card"));
    EXPECT_FALSE(f.h.shown(std::string(SeatsFixture::kFinish) + "/Hint"));
    // A static call with no reference to the slot, yet it must bring back the hint and the
    // placeholder.
    GameDelegate::clearFinish();
    EXPECT_FALSE(f.h.shown(std::string(SeatsFixture::kFinish) + "/Card"));
    EXPECT_TRUE(f.h.shown(std::string(SeatsFixture::kFinish) + "/Hint"));
    EXPECT_TRUE(f.h.shown(std::string(SeatsFixture::kFinish) + "/Placeholder"));
}

// ---- history panels ------------------------------------------------------------------------------

TEST(Decks, TheDealHistoryListsThePlayedCardsAndEmptiesAtTheResult) {
    SeatsFixture f;
    // Faces may come as text or numbers. "x" is no number and "99" no card, so three of the five
    // remain, in their order.
    f.h.chat(json{{"TAG", "CARD_HISTORY"}, {"CARDS", {"14", 3, "x", "99", "53"}}});
    f.h.frame();
    EXPECT_EQ(pictures(f.h, kDeal), (std::vector<std::string>{"cards/14", "cards/3", "cards/53"}));
    // Moved to the front first, so that index 0 after the result proves the panel was sent to the
    // back.
    f.h.node(kDeal).setAsLastSibling();
    f.h.chat(json{{"TAG", "RESULT"}, {"PLAYER", "300"}});
    f.h.frame();
    EXPECT_TRUE(pictures(f.h, kDeal).empty());
    EXPECT_EQ(f.h.node(kDeal).siblingIndex(), 0);
}

TEST(Decks, AnOpponentsDiscardsAnswerOnlyForThatOpponent) {
    SeatsFixture f;
    f.join("300", "Neha", 2);
    f.h.tap(SeatsFixture::seatPath(1) + "/UserData");
    // Each pair is a face and a flag, as number or text: 1 gives a white tint, 0 the flagged one,
    // and "bad" is dropped. The first pair must start with a number: if every pair began with a
    // string, the json library would build an object instead of an array.
    f.h.chat(json{{"TAG", "PLAYER_DISCARD"}, {"PLAYER_ID", "300"}, {"CARDS", {{14, 1}, {"20", "0"}, {"bad", 1}}}});
    f.h.frame();
    ASSERT_EQ(pictures(f.h, kDiscards), (std::vector<std::string>{"cards/14", "cards/20"}));
    const auto& row = f.h.node(kDiscards + "/Row");
    EXPECT_EQ(row.childAt(0).image()->tint, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(row.childAt(1).image()->tint, Pellora::DisCardedCardHistory::kFlaggedTint);

    // An empty list closes the panel when it is for the tapped player, so the two cards still
    // showing prove that 301 was ignored.
    f.h.chat(json{{"TAG", "PLAYER_DISCARD"}, {"PLAYER_ID", "301"}, {"CARDS", json::array()}});
    f.h.frame();
    EXPECT_TRUE(f.h.shown(kDiscards));
    EXPECT_EQ(pictures(f.h, kDiscards).size(), 2u);

    f.h.chat(json{{"TAG", "PLAYER_DISCARD"}, {"PLAYER_ID", "300"}, {"CARDS", json::array()}});
    f.h.frame();
    EXPECT_FALSE(f.h.shown(kDiscards));

    f.h.tap(SeatsFixture::seatPath(1) + "/UserData");
    f.h.chat(json{{"TAG", "NEW_GAME_WAITING"}, {"ROOM_MESSAGE", "next"}});
    f.h.frame();
    EXPECT_FALSE(f.h.shown(kDiscards));
}
