#include "server/room/DealDeck.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace roomserver {

namespace {

constexpr std::int32_t kDealDeckPackSize = 53;
// Far above any table's packs; it keeps the card count well inside 32 bits whatever the caller passes.
constexpr int kDealDeckMostPacks = 64;
constexpr char kReshuffleLabel[] = "rummy-reshuffle";

// The ChaCha20 keystream of one key (nonce of eight zero bytes), read as little-endian 32-bit words. Blocks
// are made one at a time with the block counter, so the stream never ends and never repeats a block.
class DeckKeystream {
public:
    explicit DeckKeystream(const DealDeck::Seed& key) : key_(key) {}

    std::uint32_t nextWord() {
        if (offset_ == block_.size()) refill();
        const std::uint32_t word = std::uint32_t{block_[offset_]} | std::uint32_t{block_[offset_ + 1]} << 8 |
                                   std::uint32_t{block_[offset_ + 2]} << 16 | std::uint32_t{block_[offset_ + 3]} << 24;
        offset_ += 4;
        return word;
    }

    // A number in 0 .. bound-1, every one equally likely: words at or above the largest multiple of
    // `bound` that fits in 32 bits are thrown away, since taking them modulo `bound` would favour the
    // small numbers.
    std::uint32_t below(std::uint32_t bound) {
        const std::uint64_t range = std::uint64_t{1} << 32;
        const std::uint64_t limit = range - range % bound;
        for (;;) {
            const std::uint32_t word = nextWord();
            if (word < limit) return word % bound;
        }
    }

private:
    void refill() {
        static constexpr std::array<std::uint8_t, crypto_stream_chacha20_NONCEBYTES> kNonce{};
        block_.fill(0);
        crypto_stream_chacha20_xor_ic(block_.data(), block_.data(), block_.size(), kNonce.data(), counter_,
                                      key_.data());
        ++counter_;
        offset_ = 0;
    }

    DealDeck::Seed key_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t offset_ = block_.size();
    std::uint64_t counter_ = 0;
};

// Fisher–Yates from the last place down: place i takes the card at a uniformly drawn place 0..i.
void shuffleWith(const DealDeck::Seed& key, std::vector<DealDeck::Card>& cards) {
    DeckKeystream stream(key);
    for (std::size_t i = cards.size(); i > 1; --i) {
        const std::size_t j = stream.below(static_cast<std::uint32_t>(i));
        std::swap(cards[i - 1], cards[j]);
    }
}

// A reshuffle's key: BLAKE2b-256 of the seed, the label and the reshuffle's number (32 bits, little
// endian), so every reshuffle of a deal has a stream of its own that nobody can tell from the first.
DealDeck::Seed reshuffleKey(const DealDeck::Seed& seed, int reshuffleNumber) {
    const auto number = static_cast<std::uint32_t>(reshuffleNumber);
    const std::array<std::uint8_t, 4> numberBytes{
        static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
        static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    crypto_generichash_state state;
    DealDeck::Seed key{};
    crypto_generichash_init(&state, nullptr, 0, key.size());
    crypto_generichash_update(&state, seed.data(), seed.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kReshuffleLabel),
                              sizeof(kReshuffleLabel) - 1);
    crypto_generichash_update(&state, numberBytes.data(), numberBytes.size());
    crypto_generichash_final(&state, key.data(), key.size());
    return key;
}

void requireSodium() {
    // sodium_init is safe to call again and from several threads; it fails only without a random source.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

int nibble(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

DealDeck::Seed DealDeck::randomSeed() {
    requireSodium();
    Seed seed{};
    randombytes_buf(seed.data(), seed.size());
    return seed;
}

DealDeck DealDeck::fromSeed(const Seed& seed, int decks) {
    if (decks > kDealDeckMostPacks) throw std::invalid_argument("a deal's deck holds at most 64 packs");
    DealDeck deck;
    deck.seed_ = seed;
    deck.decks_ = std::max(decks, 0);
    const std::int32_t cards = deck.decks_ * kDealDeckPackSize;
    deck.order_.reserve(static_cast<std::size_t>(cards));
    for (std::int32_t id = 0; id < cards; ++id) deck.order_.push_back({id, faceOf(id)});
    shuffleWith(seed, deck.order_);
    return deck;
}

std::int32_t DealDeck::faceOf(std::int32_t id) { return id % kDealDeckPackSize + 1; }

std::string DealDeck::hex(const Seed& seed) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(seed.size() * 2);
    for (auto byte : seed) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

bool DealDeck::parseSeed(const std::string& hexText, Seed& seed) {
    if (hexText.size() != seed.size() * 2) return false;
    Seed parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const int high = nibble(hexText[i * 2]);
        const int low = nibble(hexText[i * 2 + 1]);
        if (high < 0 || low < 0) return false;
        parsed[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    seed = parsed;
    return true;
}

std::string DealDeck::commitment(const Seed& seed) {
    std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), seed.data(), seed.size());
    return hex(digest);
}

std::vector<DealDeck::Card> DealDeck::reshuffle(const Seed& seed, int reshuffleNumber, std::vector<Card> pile) {
    shuffleWith(reshuffleKey(seed, reshuffleNumber), pile);
    return pile;
}

}  // namespace roomserver
