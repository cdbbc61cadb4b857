#include "server/room/DealDeck.h"

#include <algorithm>
#include <random>

namespace roomserver {

// A plain seeded shuffle with no hashing yet; the verifiable form replaces it.
DealDeck::Seed DealDeck::randomSeed() {
    Seed seed{};
    std::random_device device;
    for (auto& byte : seed) byte = static_cast<std::uint8_t>(device());
    return seed;
}

DealDeck DealDeck::fromSeed(const Seed& seed, int decks) {
    DealDeck deck;
    deck.seed_ = seed;
    deck.decks_ = decks;
    for (std::int32_t id = 0; id < decks * 53; ++id) deck.order_.push_back({id, faceOf(id)});
    std::seed_seq sequence(seed.begin(), seed.end());
    std::mt19937 generator(sequence);
    std::shuffle(deck.order_.begin(), deck.order_.end(), generator);
    return deck;
}

std::int32_t DealDeck::faceOf(std::int32_t id) { return id % 53 + 1; }

std::string DealDeck::hex(const Seed& seed) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (auto byte : seed) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

bool DealDeck::parseSeed(const std::string& hexText, Seed& seed) {
    if (hexText.size() != 64) return false;
    for (std::size_t i = 0; i < seed.size(); ++i) {
        try {
            seed[i] = static_cast<std::uint8_t>(std::stoi(hexText.substr(i * 2, 2), nullptr, 16));
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

std::string DealDeck::commitment(const Seed& seed) { return hex(seed); }

std::vector<DealDeck::Card> DealDeck::reshuffle(const Seed& seed, int reshuffleNumber, std::vector<Card> pile) {
    std::seed_seq sequence{static_cast<int>(seed[0]), reshuffleNumber};
    std::mt19937 generator(sequence);
    std::shuffle(pile.begin(), pile.end(), generator);
    return pile;
}

}  // namespace roomserver
