#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace roomserver {

// The cards of one deal in the order they leave the closed deck, drawn from a random seed. Before the
// deal the table announces the seed's SHA-256 (the commitment); after it, the seed, so anyone can order
// the deck again and check every card that was dealt and drawn.
//
// A card's id is its place in the unshuffled pack: deck d (0-based) holds ids d*53 .. d*53+52, faces
// 1..52 in FaceCode order and the printed joker (face 53) last. The id is the "INDEX" of a card object
// on the wire; the face is its "CARD_INDEX".
class DealDeck {
public:
    using Seed = std::array<std::uint8_t, 32>;
    struct Card {
        std::int32_t id = -1;
        std::int32_t face = -1;
        friend bool operator==(const Card&, const Card&) = default;
    };

    // A fresh random seed (libsodium).
    static Seed randomSeed();
    // `decks` packs of 53 cards ordered by the seed; top of the closed deck first.
    static DealDeck fromSeed(const Seed& seed, int decks);

    static std::int32_t faceOf(std::int32_t id);
    static std::string hex(const Seed& seed);
    // Parses 64 hex digits; false when the text is not a seed.
    static bool parseSeed(const std::string& hexText, Seed& seed);
    // Lower-case hex of the seed's SHA-256.
    static std::string commitment(const Seed& seed);

    // When the closed deck runs out, the open pile but its top card becomes the new closed deck: its
    // order is drawn from the deal's seed and the number of the reshuffle (1 for the first), so the
    // verifier can repeat it from the cards it was given.
    static std::vector<Card> reshuffle(const Seed& seed, int reshuffleNumber, std::vector<Card> pile);

    const Seed& seed() const { return seed_; }
    int decks() const { return decks_; }
    const std::vector<Card>& order() const { return order_; }

private:
    Seed seed_{};
    int decks_ = 1;
    std::vector<Card> order_;
};

}  // namespace roomserver
