/*
 * Pins down how a seed becomes a card order, so that a recorded deal can be replayed later. Fixed
 * seeds are compared with known orders and a known commitment, while random seeds check properties
 * that hold for whichever seed comes up. The helpers build a predictable seed and pile and cut a
 * result down to its ids.
 */
#include "server/room/DealDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using roomserver::DealDeck;

// Fills the 32 bytes with 0, 1, 2 up to 31, a seed that is easy to rebuild in another tool.
DealDeck::Seed countingSeed() {
    DealDeck::Seed seed{};
    std::iota(seed.begin(), seed.end(), std::uint8_t{0});
    return seed;
}

std::vector<std::int32_t> idsOf(const std::vector<DealDeck::Card>& cards, std::size_t count) {
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < std::min(count, cards.size()); ++i) ids.push_back(cards[i].id);
    return ids;
}

// Cards lie in id order, so the expected lists show directly where each card moved, and a sorted
// reshuffle can be compared with the same pile.
std::vector<DealDeck::Card> pileOf(std::int32_t size) {
    std::vector<DealDeck::Card> pile;
    for (std::int32_t id = 0; id < size; ++id) pile.push_back({id, DealDeck::faceOf(id)});
    return pile;
}

// The expected values come from an independent implementation of the documented algorithm (Python with
// the cryptography package's ChaCha20 and hashlib's BLAKE2b) and, for the commitment, from
//   printf '\x00\x01...\x1f' | sha256sum
TEST(DealDeckTest, OrdersThePackAsTheDocumentedShuffleDoes) {
    const DealDeck::Seed seed = countingSeed();
    EXPECT_EQ(idsOf(DealDeck::fromSeed(seed, 1).order(), 13),
              (std::vector<std::int32_t>{23, 29, 51, 50, 43, 28, 27, 37, 34, 31, 16, 10, 20}));
    EXPECT_EQ(idsOf(DealDeck::fromSeed(seed, 2).order(), 13),
              (std::vector<std::int32_t>{65, 52, 15, 92, 84, 89, 50, 29, 37, 16, 46, 6, 10}));
    EXPECT_EQ(idsOf(DealDeck::reshuffle(seed, 1, pileOf(10)), 10),
              (std::vector<std::int32_t>{6, 7, 4, 1, 9, 5, 2, 8, 3, 0}));
    EXPECT_EQ(idsOf(DealDeck::reshuffle(seed, 2, pileOf(10)), 10),
              (std::vector<std::int32_t>{7, 8, 6, 5, 0, 3, 4, 9, 2, 1}));
}

TEST(DealDeckTest, CommitsToTheSeedWithItsSha256) {
    EXPECT_EQ(DealDeck::commitment(countingSeed()), "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
}

TEST(DealDeckTest, HoldsEveryCardOnceWithItsFace) {
    for (int decks : {1, 2, 3}) {
        const DealDeck deck = DealDeck::fromSeed(DealDeck::randomSeed(), decks);
        ASSERT_EQ(deck.order().size(), static_cast<std::size_t>(decks * 53));
        // One counter per id. With the size already checked, a count of 1 everywhere means no card
        // is missing or doubled.
        std::vector<int> seen(deck.order().size(), 0);
        for (const auto& card : deck.order()) {
            ASSERT_GE(card.id, 0);
            ASSERT_LT(card.id, decks * 53);
            ++seen[static_cast<std::size_t>(card.id)];
            // Faces repeat every 53 ids: in two decks, ids 3 and 56 both have face 4, and id 52
            // has face 53.
            EXPECT_EQ(card.face, card.id % 53 + 1);
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << decks << " decks";
    }
}

TEST(DealDeckTest, SameSeedSameOrderAndEveryReshuffleItsOwn) {
    const DealDeck::Seed seed = DealDeck::randomSeed();
    EXPECT_EQ(DealDeck::fromSeed(seed, 2).order(), DealDeck::fromSeed(seed, 2).order());
    EXPECT_EQ(DealDeck::reshuffle(seed, 1, pileOf(60)), DealDeck::reshuffle(seed, 1, pileOf(60)));
    EXPECT_NE(DealDeck::reshuffle(seed, 1, pileOf(60)), DealDeck::reshuffle(seed, 2, pileOf(60)));
    auto reshuffled = DealDeck::reshuffle(seed, 3, pileOf(60));
    // Sorting by id undoes the shuffle, so equality with the pile proves that no card was lost,
    // added or given another face.
    std::sort(reshuffled.begin(), reshuffled.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_EQ(reshuffled, pileOf(60));
    EXPECT_NE(DealDeck::randomSeed(), DealDeck::randomSeed());
}

TEST(DealDeckTest, ReadsOnlySixtyFourHexDigitsAsASeed) {
    const DealDeck::Seed seed = countingSeed();
    DealDeck::Seed read{};
    ASSERT_TRUE(DealDeck::parseSeed(DealDeck::hex(seed), read));
    EXPECT_EQ(read, seed);
    // Upper-case digits must read as the same seed.
    std::string upper = DealDeck::hex(seed);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    ASSERT_TRUE(DealDeck::parseSeed(upper, read));
    EXPECT_EQ(read, seed);
    const std::string good = DealDeck::hex(seed);
    // The bad texts are 62 and 66 digits long, or exactly 64 characters with a sign, a space, a 0x
    // prefix or letters beyond f. The length check alone would let the last four through.
    for (const std::string& bad : {good.substr(2), good + "00", "+f" + good.substr(2), " f" + good.substr(2),
                                   "0x" + good.substr(2), std::string(64, 'g')}) {
        DealDeck::Seed untouched = seed;
        EXPECT_FALSE(DealDeck::parseSeed(bad, untouched)) << bad;
        EXPECT_EQ(untouched, seed) << "a refused text leaves the seed alone";
    }
}

}  // namespace
