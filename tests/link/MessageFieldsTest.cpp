/*
 * Checks how fields of a JSON message are read as typed values and how a card is built from them.
 * The tests feed small objects to the static readers of MessageFields or to CardSet::fromJson and
 * compare the results. The two sides treat bad input differently: int32, amount, flag and array
 * throw a FieldError, while fromJson returns normally with whatever it had read by then.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "link/CardSet.h"
#include "link/FieldError.h"
#include "link/MessageFields.h"

using nlohmann::json;

namespace {

TEST(MessageFieldsTest, ReadsEveryScalarThroughItsTextForm) {
    // BIG is 2147483648, one above the largest 32-bit int, so int32 must refuse it rather than
    // wrap to a negative number.
    const json m = json::parse(R"({"S":"13","N":13,"F":12.5,"T":true,"TS":"TRUE","NEG":"-4","BIG":"2147483648",
                                    "ABC":"abc","NUL":null,"EMPTY":""})");
    EXPECT_EQ(MessageFields::int32(m, "S"), 13);
    EXPECT_EQ(MessageFields::int32(m, "N"), 13);
    EXPECT_EQ(MessageFields::int32(m, "NEG"), -4);
    EXPECT_FLOAT_EQ(MessageFields::amount(m, "F"), 12.5f);
    EXPECT_FLOAT_EQ(MessageFields::amount(m, "S"), 13.0f);
    EXPECT_TRUE(MessageFields::flag(m, "T"));
    EXPECT_TRUE(MessageFields::flag(m, "TS"));
    EXPECT_EQ(MessageFields::text(m, "N"), "13");
    // text is the lenient reader: a missing key and a null both give an empty string, so a caller
    // cannot tell them apart.
    EXPECT_EQ(MessageFields::text(m, "MISSING"), "");
    EXPECT_EQ(MessageFields::text(m, "NUL"), "");

    // F holds 12.5, which int32 refuses rather than cutting it to 12.
    for (const char* bad : {"ABC", "BIG", "EMPTY", "MISSING", "F"})
        EXPECT_THROW(MessageFields::int32(m, bad), FieldError) << bad;
    EXPECT_THROW(MessageFields::amount(m, "ABC"), FieldError);
    // S holds "13": a number does not count as true.
    EXPECT_THROW(MessageFields::flag(m, "S"), FieldError);
    EXPECT_THROW(MessageFields::array(m, "S"), FieldError);
}

TEST(MessageFieldsTest, AFieldErrorNamesTheKeyAndStaysShortForHugeValues) {
    // The value is 1,048,576 characters long, so a message under 120 cannot quote it whole.
    const json m = {{"PORT", std::string(1 << 20, 'x')}};
    try {
        MessageFields::int32(m, "PORT");
        FAIL();
    } catch (const FieldError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("PORT"), std::string::npos);
        EXPECT_LT(what.size(), 120u);
    }
}

TEST(MessageFieldsTest, TheLocalPlayerIsMatchedExactlyIncludingLetterCase) {
    EXPECT_TRUE(MessageFields::isLocalPlayer(json{{"PLAYER", "u12"}}, "u12"));
    EXPECT_FALSE(MessageFields::isLocalPlayer(json{{"PLAYER", "U12"}}, "u12"));
    EXPECT_TRUE(MessageFields::isLocalPlayer(json{{"PLAYER_ID", 12}}, "12"));
    // With no player key the answer is no, even though an absent field reads as "" and would equal
    // the empty local id.
    EXPECT_FALSE(MessageFields::isLocalPlayer(json{{"TAG", "TURN"}}, ""));
}

TEST(CardSetTest, ReadsTheCardKeysInOrderAndStopsAtTheFirstUnreadableOne) {
    struct Case {
        const char* object;
        CardSet expected;
    };
    // The JSON key INDEX fills ID, while CARD_INDEX fills index.
    auto card = [](int rank, int index, int suit, int id, bool joker) {
        CardSet c;
        c.rank = rank;
        c.index = index;
        c.suit = suit;
        c.ID = id;
        c.joker = joker;
        return c;
    };
    // In the third case "x" stops the reading after RANK, so 12 stays and the rest are 0 and
    // false, although SUIT and INDEX were readable.
    const Case cases[] = {
        {R"({"RANK":"12","CARD_INDEX":"25","SUIT":"2","INDEX":"7","JOKER":"True"})", card(12, 25, 2, 7, true)},
        {R"({"RANK":12,"CARD_INDEX":25,"SUIT":2,"INDEX":7,"JOKER":false})", card(12, 25, 2, 7, false)},
        {R"({"RANK":"12","CARD_INDEX":"x","SUIT":"2","INDEX":"7","JOKER":true})", card(12, 0, 0, 0, false)},
        {R"({"CARD_INDEX":"25","SUIT":"2","INDEX":"7","JOKER":true})", card(0, 0, 0, 0, false)},
        {R"({"RANK":"1","CARD_INDEX":"1","SUIT":"1","INDEX":"3","JOKER":"maybe"})", card(1, 1, 1, 3, false)},
        {R"({"TAG":"TOSS_CARD","PLAYER":"5","RANK":"0","CARD_INDEX":"53","SUIT":"0","INDEX":"104","JOKER":"true"})",
         card(0, 53, 0, 104, true)},
    };
    for (const Case& c : cases) EXPECT_EQ(CardSet::fromJson(json::parse(c.object)), c.expected) << c.object;

    const json cardsInfo = json::parse(R"({"TAG":"CARDS_INFO","CARDS":[{"RANK":"5","CARD_INDEX":"5","SUIT":"1",
                                           "INDEX":"9","JOKER":"false"}]})");
    EXPECT_EQ(CardSet::fromJson(MessageFields::array(cardsInfo, "CARDS").at(0)), card(5, 5, 1, 9, false))
        << "an array element follows the same rule as a flattened card";
    // A card built without JSON starts at -1, unlike the 0 that fromJson leaves in unread fields.
    EXPECT_EQ(CardSet(), card(-1, -1, -1, -1, false));
    EXPECT_EQ(CardSet(17), card(-1, 17, -1, -1, false));
}

}  // namespace
