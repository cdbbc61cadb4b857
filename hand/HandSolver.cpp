#include "hand/HandSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "hand/CardSuit.h"
#include "hand/GameRules.h"
#include "hand/HandPoints.h"
#include "link/FaceCode.h"

// How the search works. Jokers are interchangeable wherever they stand for another card, so the search
// walks the other cards (sorted by face code, so copies of a face sit side by side) and keeps only a
// count of the jokers still free; a wild card standing as itself in a pure run is the one exception and
// is tracked by its own bit. At each step the lowest card not yet placed either stays out of every meld
// or starts one of the melds whose lowest card has its face. Sequences longer than five cards are never
// needed: any longer run splits into two shorter valid runs that count the same points with one more
// sequence, and a set never needs more than four cards because a spare joker can always join a
// sequence. The search keeps its sub-results in a small table keyed by what is still free.
//
// The hand counts its points in three ways (HandPoints): with a pure sequence and a second sequence only
// the cards out of melds count; with a pure sequence alone everything but that sequence counts; with
// no pure sequence everything counts. The search finds the best of the first, the second is the
// heaviest pure run, the third the whole hand.

namespace Pellora {

namespace {

constexpr int kMaxCards = 14;
constexpr int kFaces = FaceCode::kLast + 1;
constexpr int kInfinite = 1 << 20;
constexpr int kLongestRun = 5;
constexpr int kAceHigh = 14;

struct Meld {
    // Faces of the cards that are not jokers, ascending; the first is the meld's lowest card.
    std::array<std::int8_t, kLongestRun> faces{};
    std::int8_t faceCount = 0;
    // A wild card standing as itself in a pure run (0 when none).
    std::int8_t wildFace = 0;
    // Jokers standing for other cards.
    std::int8_t jokers = 0;
    std::int8_t type = CardSuit::INVALID;
    std::int8_t points = 0;
};

int cardPoints(int rank) {
    if (rank <= 0) return 0;
    return rank == 1 || rank > 10 ? 10 : rank;
}

// The hand as the search sees it.
struct Model {
    int n = 0;
    std::array<int, kMaxCards> face{};
    std::array<bool, kMaxCards> joker{};
    int total = 0;  // points of every card that is not a joker

    // Cards that are not jokers, sorted by face: bit i of a mask is plain[i].
    int m = 0;
    std::array<int, kMaxCards> plain{};
    std::array<std::uint16_t, kFaces> faceBits{};
    // Wild cards (jokers by rank, not printed jokers): bit i of a mask is wild[i].
    int w = 0;
    std::array<int, kMaxCards> wild{};
    std::array<std::uint16_t, kFaces> wildBits{};
    int jokers = 0;

    std::vector<Meld> melds;
    std::array<int, kFaces + 1> bucket{};  // melds of lowest face f are melds[bucket[f] .. bucket[f + 1])
};

bool isJokerFace(int face, int wildRank) {
    return face == FaceCode::kPrintedJoker || FaceCode::rankOf(face) == wildRank;
}

void addMeld(std::vector<Meld>& out, std::array<int, kLongestRun> faces, int count, int wildFace, int jokers,
             int type) {
    Meld meld;
    // A few faces: insertion sort, which also keeps GCC's bounds analysis of std::sort quiet.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && faces[static_cast<std::size_t>(j - 1)] > faces[static_cast<std::size_t>(j)]; --j)
            std::swap(faces[static_cast<std::size_t>(j - 1)], faces[static_cast<std::size_t>(j)]);
    int points = 0;
    for (int i = 0; i < count; ++i) {
        meld.faces[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(faces[static_cast<std::size_t>(i)]);
        points += cardPoints(FaceCode::rankOf(faces[static_cast<std::size_t>(i)]));
    }
    meld.faceCount = static_cast<std::int8_t>(count);
    meld.wildFace = static_cast<std::int8_t>(wildFace);
    meld.jokers = static_cast<std::int8_t>(jokers);
    meld.type = static_cast<std::int8_t>(type);
    meld.points = static_cast<std::int8_t>(points);
    out.push_back(meld);
}

// Rank r of suit s, where 14 is the ace taken high.
int faceAt(int r, int suit) { return FaceCode::of(r == kAceHigh ? 1 : r, suit); }

void addPureRuns(const Model& h, int suit, std::vector<Meld>& out) {
    for (int low = 1; low + 2 <= kAceHigh; ++low) {
        std::array<int, kLongestRun> faces{};
        int count = 0;
        int wildFace = 0;
        for (int r = low; r <= kAceHigh && r - low < kLongestRun; ++r) {
            const int face = faceAt(r, suit);
            if (h.faceBits[static_cast<std::size_t>(face)]) {
                faces[static_cast<std::size_t>(count++)] = face;
            } else if (h.wildBits[static_cast<std::size_t>(face)] && wildFace == 0) {
                wildFace = face;
            } else {
                break;
            }
            if (r - low + 1 >= 3 && count > 0) addMeld(out, faces, count, wildFace, 0, CardSuit::PURE);
        }
    }
}

// Runs with jokers: non-joker cards of one suit with distinct ranks and jokers for the gaps. An ace
// is high exactly when the run holds a jack, queen or king that is not a joker, as the rules judge it.
void addImpureRuns(const Model& h, int suit, std::vector<Meld>& out) {
    std::array<int, 15> present{};  // value -> face
    for (int r = 1; r <= 13; ++r) {
        const int face = FaceCode::of(r, suit);
        if (h.faceBits[static_cast<std::size_t>(face)]) present[static_cast<std::size_t>(r)] = face;
    }
    if (present[1]) present[kAceHigh] = present[1];
    for (int low = 1; low <= kAceHigh; ++low) {
        if (!present[static_cast<std::size_t>(low)]) continue;
        // Subsets of the present values in [low, low + 4] that contain low.
        std::array<int, 4> values{};
        int others = 0;
        for (int v = low + 1; v <= std::min(kAceHigh, low + kLongestRun - 1); ++v)
            if (present[static_cast<std::size_t>(v)]) values[static_cast<std::size_t>(others++)] = v;
        for (int subset = 0; subset < (1 << others); ++subset) {
            std::array<int, kLongestRun> faces{};
            int count = 0;
            int top = low;
            bool picture = low >= 11 && low <= 13;
            bool ace = low == 1 || low == kAceHigh;
            bool aceHigh = low == kAceHigh;
            faces[static_cast<std::size_t>(count++)] = present[static_cast<std::size_t>(low)];
            for (int i = 0; i < others; ++i) {
                if (!(subset & (1 << i))) continue;
                const int v = values[static_cast<std::size_t>(i)];
                faces[static_cast<std::size_t>(count++)] = present[static_cast<std::size_t>(v)];
                top = v;
                picture = picture || (v >= 11 && v <= 13);
                ace = ace || v == kAceHigh;
                aceHigh = aceHigh || v == kAceHigh;
            }
            // The ace counts where the rules put it, or the run is not the one the rules see.
            if (ace && aceHigh != picture) continue;
            if (low == kAceHigh && count == 1) continue;  // the lone ace is already taken as low
            const int span = top - low;
            const int jokers = std::max({1, 3 - count, span + 1 - count});
            if (count + jokers > kLongestRun) continue;
            // Three or more plain cards in a row make a pure run already; a joker there is wasted.
            if (count >= 3 && span + 1 == count) continue;
            addMeld(out, faces, count, 0, jokers, CardSuit::IMPURE);
        }
    }
}

void addSets(const Model& h, int rank, std::vector<Meld>& out) {
    std::array<int, 4> faces{};
    int count = 0;
    for (int suit = 1; suit <= 4; ++suit) {
        const int face = FaceCode::of(rank, suit);
        if (h.faceBits[static_cast<std::size_t>(face)]) faces[static_cast<std::size_t>(count++)] = face;
    }
    for (int subset = 0; subset < (1 << count); ++subset) {
        const int size = std::popcount(static_cast<unsigned>(subset));
        if (size < 2) continue;
        std::array<int, kLongestRun> chosen{};
        int k = 0;
        for (int i = 0; i < count; ++i)
            if (subset & (1 << i)) chosen[static_cast<std::size_t>(k++)] = faces[static_cast<std::size_t>(i)];
        addMeld(out, chosen, size, 0, size == 2 ? 1 : 0, CardSuit::SET);
    }
}

Model buildModel(std::span<const std::int32_t> faces, std::int32_t wildRank) {
    if (faces.size() > static_cast<std::size_t>(kMaxCards))
        throw std::invalid_argument("a hand holds at most 14 cards, not " + std::to_string(faces.size()));
    Model h;
    h.n = static_cast<int>(faces.size());
    std::array<int, kMaxCards> order{};
    for (int i = 0; i < h.n; ++i) {
        const int face = faces[static_cast<std::size_t>(i)];
        if (face < FaceCode::kFirst || face > FaceCode::kLast)
            throw std::invalid_argument("not a card face code: " + std::to_string(face));
        h.face[static_cast<std::size_t>(i)] = face;
        h.joker[static_cast<std::size_t>(i)] = isJokerFace(face, wildRank);
        order[static_cast<std::size_t>(i)] = i;
    }
    std::stable_sort(order.begin(), order.begin() + h.n, [&](int a, int b) {
        return h.face[static_cast<std::size_t>(a)] < h.face[static_cast<std::size_t>(b)];
    });
    for (int k = 0; k < h.n; ++k) {
        const int i = order[static_cast<std::size_t>(k)];
        const auto face = static_cast<std::size_t>(h.face[static_cast<std::size_t>(i)]);
        if (!h.joker[static_cast<std::size_t>(i)]) {
            h.faceBits[face] = static_cast<std::uint16_t>(h.faceBits[face] | (1u << h.m));
            h.plain[static_cast<std::size_t>(h.m++)] = i;
            h.total += cardPoints(FaceCode::rankOf(static_cast<int>(face)));
        } else {
            ++h.jokers;
            if (static_cast<int>(face) != FaceCode::kPrintedJoker) {
                h.wildBits[face] = static_cast<std::uint16_t>(h.wildBits[face] | (1u << h.w));
                h.wild[static_cast<std::size_t>(h.w++)] = i;
            }
        }
    }
    std::vector<Meld> all;
    all.reserve(128);
    for (int suit = 1; suit <= 4; ++suit) {
        addPureRuns(h, suit, all);
        addImpureRuns(h, suit, all);
    }
    for (int rank = 1; rank <= 13; ++rank) addSets(h, rank, all);
    // Bucket by lowest face; within a bucket pure runs first, so ties keep the cleaner melds.
    std::stable_sort(all.begin(), all.end(), [](const Meld& a, const Meld& b) {
        if (a.faces[0] != b.faces[0]) return a.faces[0] < b.faces[0];
        return a.type == CardSuit::PURE && b.type != CardSuit::PURE;
    });
    h.melds = std::move(all);
    std::size_t next = 0;
    for (int f = 0; f <= kFaces; ++f) {
        while (next < h.melds.size() && h.melds[next].faces[0] < f) ++next;
        h.bucket[static_cast<std::size_t>(f)] = static_cast<int>(next);
    }
    return h;
}

// Sub-results of one search, keyed by what is still free. A full table only stops remembering.
class Memo {
public:
    static constexpr std::size_t kSize = 1u << 15;
    static constexpr int kProbes = 12;

    void begin() {
        if (++stamp_ == 0) {
            stamps_.fill(0);
            stamp_ = 1;
        }
    }
    bool find(std::uint32_t key, int& value) const {
        for (std::size_t i = slot(key), p = 0; p < kProbes; ++p, i = (i + 1) & (kSize - 1)) {
            if (stamps_[i] != stamp_) return false;
            if (keys_[i] == key) {
                value = values_[i];
                return true;
            }
        }
        return false;
    }
    void store(std::uint32_t key, int value) {
        for (std::size_t i = slot(key), p = 0; p < kProbes; ++p, i = (i + 1) & (kSize - 1)) {
            if (stamps_[i] != stamp_) {
                stamps_[i] = stamp_;
                keys_[i] = key;
                values_[i] = value;
                return;
            }
        }
    }

private:
    static std::size_t slot(std::uint32_t key) { return (key * 2654435761u) >> (32 - 15); }

    std::uint32_t stamp_ = 0;
    std::array<std::uint32_t, kSize> stamps_{};
    std::array<std::uint32_t, kSize> keys_{};
    std::array<int, kSize> values_{};
};

Memo& memo() {
    thread_local std::unique_ptr<Memo> table = std::make_unique<Memo>();
    return *table;
}

struct Rules {
    bool allowOut = true;    // a card may stay out of every meld, counting its points
    bool allowLeft = false;  // one card may be left aside (the 14th card), counting its points
    bool needMelds = true;   // a pure sequence and a second sequence
};

struct State {
    std::uint16_t placed = 0;    // cards that are not jokers already decided
    std::uint16_t wildUsed = 0;  // wild cards standing as themselves
    int jokersFree = 0;
    int pureNeeded = 0;
    int sequencesNeeded = 0;
    int leftFree = 0;

    std::uint32_t key(int m) const {
        return static_cast<std::uint32_t>(placed) | (static_cast<std::uint32_t>(wildUsed) << m) |
               (static_cast<std::uint32_t>(jokersFree) << 14) | (static_cast<std::uint32_t>(pureNeeded) << 18) |
               (static_cast<std::uint32_t>(sequencesNeeded) << 19) | (static_cast<std::uint32_t>(leftFree) << 21);
    }
};

// One way to go on from a state: the next state and what the step counts.
struct Step {
    State next;
    int cost = 0;
    int meld = -1;  // index into melds; -1 leaves the card out, -2 leaves it aside
    std::uint16_t bits = 0;
    std::uint16_t wildBit = 0;
};

class Search {
public:
    Search(const Model& h, Rules rules) : h_(h), rules_(rules), all_(static_cast<std::uint16_t>((1u << h.m) - 1)) {
        memo().begin();
    }

    State start() const {
        State s;
        s.jokersFree = h_.jokers;
        s.pureNeeded = rules_.needMelds ? 1 : 0;
        s.sequencesNeeded = rules_.needMelds ? 2 : 0;
        s.leftFree = rules_.allowLeft ? 1 : 0;
        return s;
    }

    int best(const State& s) {
        if (s.placed == all_) return leafCost(s);
        int value = 0;
        const std::uint32_t key = s.key(h_.m);
        if (memo().find(key, value)) return value;
        value = kInfinite;
        forEachStep(s, [&](const Step& step) {
            value = std::min(value, step.cost + best(step.next));
            return false;
        });
        memo().store(key, value);
        return value;
    }

    // The steps of one best way from s, with the jokers still free at its end.
    int walk(State s, std::vector<Step>& path) {
        while (s.placed != all_) {
            const int target = best(s);
            Step chosen;
            forEachStep(s, [&](const Step& step) {
                if (step.cost + best(step.next) != target) return false;
                chosen = step;
                return true;
            });
            path.push_back(chosen);
            s = chosen.next;
        }
        return s.jokersFree;
    }

private:
    int leafCost(const State& s) const {
        const int jokerRun = s.jokersFree >= 3 ? 1 : 0;
        return s.pureNeeded == 0 && s.sequencesNeeded - jokerRun <= 0 ? 0 : kInfinite;
    }

    template <class F>
    void forEachStep(const State& s, F&& visit) const {
        const int a = std::countr_zero(static_cast<unsigned>(static_cast<std::uint16_t>(~s.placed & all_)));
        const auto anchor = static_cast<std::uint16_t>(1u << a);
        const int anchorFace = h_.face[static_cast<std::size_t>(h_.plain[static_cast<std::size_t>(a)])];
        const int points = cardPoints(FaceCode::rankOf(anchorFace));
        const auto b = static_cast<std::size_t>(anchorFace);
        for (int i = h_.bucket[b]; i < h_.bucket[b + 1]; ++i) {
            const Meld& meld = h_.melds[static_cast<std::size_t>(i)];
            std::uint16_t bits = anchor;
            bool ok = true;
            for (int f = 1; f < meld.faceCount && ok; ++f) {
                const auto avail = static_cast<std::uint16_t>(
                    h_.faceBits[static_cast<std::size_t>(meld.faces[static_cast<std::size_t>(f)])] & ~s.placed);
                ok = avail != 0;
                bits = static_cast<std::uint16_t>(bits | (avail & -avail));
            }
            if (!ok) continue;
            std::uint16_t wildBit = 0;
            int jokers = meld.jokers;
            if (meld.wildFace) {
                const auto avail =
                    static_cast<std::uint16_t>(h_.wildBits[static_cast<std::size_t>(meld.wildFace)] & ~s.wildUsed);
                if (!avail) continue;
                wildBit = static_cast<std::uint16_t>(avail & -avail);
                ++jokers;
            }
            if (jokers > s.jokersFree) continue;
            Step step;
            step.next = s;
            step.next.placed = static_cast<std::uint16_t>(s.placed | bits);
            step.next.wildUsed = static_cast<std::uint16_t>(s.wildUsed | wildBit);
            step.next.jokersFree = s.jokersFree - jokers;
            if (meld.type == CardSuit::PURE) step.next.pureNeeded = 0;
            if (meld.type != CardSuit::SET) step.next.sequencesNeeded = std::max(0, s.sequencesNeeded - 1);
            step.meld = i;
            step.bits = bits;
            step.wildBit = wildBit;
            if (visit(step)) return;
        }
        Step aside;
        aside.next = s;
        aside.next.placed = static_cast<std::uint16_t>(s.placed | anchor);
        aside.bits = anchor;
        if (s.leftFree) {
            aside.meld = -2;
            aside.cost = points;
            aside.next.leftFree = 0;
            if (visit(aside)) return;
            aside.next.leftFree = s.leftFree;
        }
        if (rules_.allowOut) {
            aside.meld = -1;
            aside.cost = points;
            visit(aside);
        }
    }

    const Model& h_;
    Rules rules_;
    std::uint16_t all_;
};

// The verdict GameRules gives a group, read off plain values.
CardSuit judge(const Model& h, const std::vector<std::int32_t>& group) {
    std::array<Card, kMaxCards> cards{};
    std::array<Card*, kMaxCards> members{};
    for (std::size_t i = 0; i < group.size(); ++i) {
        const auto p = static_cast<std::size_t>(group[i]);
        cards[i].Number = FaceCode::rankOf(h.face[p]);
        cards[i].family = FaceCode::suitOf(h.face[p]);
        cards[i].Joker = h.joker[p];
        members[i] = &cards[i];
    }
    return GameRules::GroupValidation(CardGroup(members.data(), group.size()));
}

struct Planned {
    std::vector<std::int32_t> cards;  // positions of the cards that are not jokers or stand as themselves
    int jokers = 0;
    int type = CardSuit::INVALID;
};

// Orders a meld to read left to right: a set by suit, a run by rank with each joker in a gap, spare
// jokers above the top card while there is room and below it after.
std::vector<std::int32_t> readingOrder(const Model& h, const Planned& meld, const std::vector<std::int32_t>& jokers) {
    std::vector<std::int32_t> cards = meld.cards;
    if (meld.type == CardSuit::SET) {
        std::sort(cards.begin(), cards.end(), [&](int a, int b) {
            return h.face[static_cast<std::size_t>(a)] < h.face[static_cast<std::size_t>(b)];
        });
        cards.insert(cards.end(), jokers.begin(), jokers.end());
        return cards;
    }
    bool picture = false;
    for (int p : cards) {
        const int r = FaceCode::rankOf(h.face[static_cast<std::size_t>(p)]);
        picture = picture || (r >= 11 && r <= 13 && !h.joker[static_cast<std::size_t>(p)]);
    }
    auto value = [&](int p) {
        const int r = FaceCode::rankOf(h.face[static_cast<std::size_t>(p)]);
        return r == 1 && picture ? kAceHigh : r;
    };
    std::sort(cards.begin(), cards.end(), [&](int a, int b) { return value(a) < value(b); });
    std::vector<std::int32_t> out;
    std::size_t nextJoker = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0)
            for (int gap = value(cards[i - 1]) + 1; gap < value(cards[i]) && nextJoker < jokers.size(); ++gap)
                out.push_back(jokers[nextJoker++]);
        out.push_back(cards[i]);
    }
    int top = cards.empty() ? 0 : value(cards.back());
    while (nextJoker < jokers.size() && top < kAceHigh) {
        out.push_back(jokers[nextJoker++]);
        ++top;
    }
    out.insert(out.begin(), jokers.begin() + static_cast<std::ptrdiff_t>(nextJoker), jokers.end());
    return out;
}

// Where the jokers left over after the search go: three or more make a run of their own; fewer join a
// run with jokers, else a second pure run (the first stays pure), else a set of three.
int homeForSpareJoker(const std::vector<Planned>& melds) {
    int pure = 0;
    for (const Planned& m : melds) pure += m.type == CardSuit::PURE ? 1 : 0;
    for (std::size_t i = 0; i < melds.size(); ++i)
        if (melds[i].type == CardSuit::IMPURE) return static_cast<int>(i);
    if (pure >= 2)
        for (std::size_t i = melds.size(); i-- > 0;)
            if (melds[i].type == CardSuit::PURE) return static_cast<int>(i);
    for (std::size_t i = 0; i < melds.size(); ++i)
        if (melds[i].type == CardSuit::SET && melds[i].cards.size() + static_cast<std::size_t>(melds[i].jokers) < 4)
            return static_cast<int>(i);
    return -1;
}

// Pure runs first, then runs with jokers, then sets, the way a player lays a hand out.
void showPureFirst(HandSolver::Arrangement& a) {
    auto rank = [](std::int32_t kind) { return kind == CardSuit::PURE ? 0 : kind == CardSuit::IMPURE ? 1 : 2; };
    std::vector<std::size_t> order(a.groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return rank(a.kinds[x]) < rank(a.kinds[y]); });
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::int32_t> kinds;
    for (std::size_t i : order) {
        groups.push_back(std::move(a.groups[i]));
        kinds.push_back(a.kinds[i]);
    }
    a.groups = std::move(groups);
    a.kinds = std::move(kinds);
}

HandSolver::Arrangement finish(const Model& h, std::vector<Planned> melds, std::vector<std::int32_t> out,
                               bool allowLeft) {
    // Jokers standing for other cards: printed jokers first, then wild cards not standing as themselves.
    std::array<bool, kMaxCards> used{};
    for (const Planned& m : melds)
        for (int p : m.cards) used[static_cast<std::size_t>(p)] = true;
    std::vector<std::int32_t> pool;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < h.n; ++i)
            if (h.joker[static_cast<std::size_t>(i)] && !used[static_cast<std::size_t>(i)] &&
                (h.face[static_cast<std::size_t>(i)] == FaceCode::kPrintedJoker) == (pass == 0))
                pool.push_back(i);
    std::size_t next = 0;
    std::vector<std::vector<std::int32_t>> jokersOf(melds.size());
    for (std::size_t i = 0; i < melds.size(); ++i)
        for (int k = 0; k < melds[i].jokers && next < pool.size(); ++k) jokersOf[i].push_back(pool[next++]);
    const std::size_t spare = pool.size() - next;
    if (spare >= 3) {
        Planned run;
        run.type = CardSuit::IMPURE;
        melds.push_back(run);
        jokersOf.emplace_back(pool.begin() + static_cast<std::ptrdiff_t>(next), pool.end());
        next = pool.size();
    }
    while (next < pool.size()) {
        const int home = homeForSpareJoker(melds);
        if (home < 0) break;
        jokersOf[static_cast<std::size_t>(home)].push_back(pool[next++]);
        melds[static_cast<std::size_t>(home)].jokers++;
    }
    out.insert(out.end(), pool.begin() + static_cast<std::ptrdiff_t>(next), pool.end());

    HandSolver::Arrangement result;
    std::vector<CardSuit> verdicts;
    for (std::size_t i = 0; i < melds.size(); ++i) {
        std::vector<std::int32_t> group = readingOrder(h, melds[i], jokersOf[i]);
        const CardSuit verdict = judge(h, group);
        verdicts.push_back(verdict);
        result.kinds.push_back(verdict.getType());
        result.groups.push_back(std::move(group));
    }
    showPureFirst(result);
    std::sort(out.begin(), out.end());
    int sequences = 0;
    bool pure = false;
    for (const CardSuit& v : verdicts) {
        sequences += v.isValid() && v.isSequence() ? 1 : 0;
        pure = pure || v.getType() == CardSuit::PURE;
    }
    for (int p : out) {
        CardSuit single;
        single.setPoint(h.joker[static_cast<std::size_t>(p)]
                            ? 0
                            : cardPoints(FaceCode::rankOf(h.face[static_cast<std::size_t>(p)])));
        verdicts.push_back(single);
    }
    result.points = HandPoints::total(verdicts);
    const std::size_t outAllowed = allowLeft ? 1 : 0;
    result.declarable = pure && sequences >= 2 && out.size() <= outAllowed;
    result.ungrouped = std::move(out);
    return result;
}

HandSolver::Arrangement fromSearch(const Model& h, Search& search, const State& start, bool allowLeft) {
    std::vector<Step> path;
    search.walk(start, path);
    std::vector<Planned> melds;
    std::vector<std::int32_t> out;
    for (const Step& step : path) {
        if (step.meld < 0) {
            out.push_back(h.plain[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(step.bits)))]);
            continue;
        }
        const Meld& meld = h.melds[static_cast<std::size_t>(step.meld)];
        Planned planned;
        planned.type = meld.type;
        planned.jokers = meld.jokers;
        for (int bit = 0; bit < h.m; ++bit)
            if (step.bits & (1u << bit)) planned.cards.push_back(h.plain[static_cast<std::size_t>(bit)]);
        if (step.wildBit)
            planned.cards.push_back(
                h.wild[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(step.wildBit)))]);
        melds.push_back(std::move(planned));
    }
    return finish(h, std::move(melds), std::move(out), allowLeft);
}

// The heaviest pure run alone: everything else counts.
HandSolver::Arrangement heaviestPureRun(const Model& h, const Meld& run) {
    std::vector<Planned> melds(1);
    melds[0].type = CardSuit::PURE;
    std::array<bool, kMaxCards> taken{};
    for (int f = 0; f < run.faceCount; ++f) {
        const int bit = std::countr_zero(
            static_cast<unsigned>(h.faceBits[static_cast<std::size_t>(run.faces[static_cast<std::size_t>(f)])]));
        melds[0].cards.push_back(h.plain[static_cast<std::size_t>(bit)]);
    }
    if (run.wildFace)
        melds[0].cards.push_back(h.wild[static_cast<std::size_t>(
            std::countr_zero(static_cast<unsigned>(h.wildBits[static_cast<std::size_t>(run.wildFace)])))]);
    for (int p : melds[0].cards) taken[static_cast<std::size_t>(p)] = true;
    std::vector<std::int32_t> out;
    for (int i = 0; i < h.n; ++i)
        if (!taken[static_cast<std::size_t>(i)] && !h.joker[static_cast<std::size_t>(i)]) out.push_back(i);
    // Jokers stay out too: with no second sequence they change nothing, and in a meld they could only
    // turn the hand's one pure run impure.
    for (int i = 0; i < h.n; ++i)
        if (!taken[static_cast<std::size_t>(i)] && h.joker[static_cast<std::size_t>(i)]) out.push_back(i);
    HandSolver::Arrangement result;
    std::vector<std::int32_t> ordered = readingOrder(h, melds[0], {});
    std::vector<CardSuit> verdicts{judge(h, ordered)};
    result.kinds.push_back(verdicts[0].getType());
    result.groups.push_back(std::move(ordered));
    for (int p : out) {
        CardSuit single;
        single.setPoint(h.joker[static_cast<std::size_t>(p)]
                            ? 0
                            : cardPoints(FaceCode::rankOf(h.face[static_cast<std::size_t>(p)])));
        verdicts.push_back(single);
    }
    result.points = HandPoints::total(verdicts);
    std::sort(out.begin(), out.end());
    result.ungrouped = std::move(out);
    return result;
}

// Points before the cap of 80, which tell apart hands the cap would count alike.
struct Solved {
    HandSolver::Arrangement arrangement;
    int uncapped = 0;
};

Solved solve(std::span<const std::int32_t> faceCodes, std::int32_t wildRank) {
    const Model h = buildModel(faceCodes, wildRank);
    if (h.n == kMaxCards) {
        Rules declaring;
        declaring.allowOut = false;
        declaring.allowLeft = true;
        Search search(h, declaring);
        const int value = search.best(search.start());
        if (value < kInfinite) return {fromSearch(h, search, search.start(), true), value};
    }
    Rules melded;
    Search search(h, melded);
    const int full = search.best(search.start());
    const Meld* heaviest = nullptr;
    for (const Meld& meld : h.melds)
        if (meld.type == CardSuit::PURE && (!heaviest || meld.points > heaviest->points)) heaviest = &meld;
    const int single = heaviest ? h.total - heaviest->points : kInfinite;
    if (full <= single && full <= h.total) return {fromSearch(h, search, search.start(), false), full};
    if (heaviest && single <= h.total) return {heaviestPureRun(h, *heaviest), single};
    // No pure run at all: every card counts, and the melds are shown that would count least with one.
    Rules loose;
    loose.needMelds = false;
    Search anyMelds(h, loose);
    return {fromSearch(h, anyMelds, anyMelds.start(), false), h.total};
}

// Cards of the same suit within two ranks, or of the same rank: the discard that keeps the hand's
// chances breaks the fewest of these.
int neighbours(std::span<const std::int32_t> faces, std::size_t i, std::int32_t wildRank) {
    const int face = faces[i];
    if (isJokerFace(face, wildRank)) return 0;
    const int rank = FaceCode::rankOf(face);
    const int suit = FaceCode::suitOf(face);
    int count = 0;
    for (std::size_t j = 0; j < faces.size(); ++j) {
        if (j == i || isJokerFace(faces[j], wildRank)) continue;
        const int r = FaceCode::rankOf(faces[j]);
        const int d = std::abs(r - rank);
        const int distance = std::min(d, 13 - d);  // K and A are neighbours as well as A and 2
        if (FaceCode::suitOf(faces[j]) == suit ? distance <= 2 : r == rank) ++count;
    }
    return count;
}

}  // namespace

HandSolver::Arrangement HandSolver::best(std::span<const std::int32_t> faceCodes, std::int32_t wildRank) {
    return solve(faceCodes, wildRank).arrangement;
}

std::int32_t HandSolver::bestDiscard(std::span<const std::int32_t> faceCodes, std::int32_t wildRank) {
    if (faceCodes.empty()) return -1;
    buildModel(faceCodes, wildRank);  // refuses a bad hand before any search
    struct Choice {
        bool declarable = false;
        int uncapped = kInfinite;
        bool joker = true;
        int neighbours = 0;
        int points = 0;
        // Declarable first, then fewest points; a joker is the last card to let go; then the card
        // with fewest neighbours, then the heavier card.
        bool operator<(const Choice& o) const {
            if (declarable != o.declarable) return declarable;
            if (uncapped != o.uncapped) return uncapped < o.uncapped;
            if (joker != o.joker) return !joker;
            if (neighbours != o.neighbours) return neighbours < o.neighbours;
            return points > o.points;
        }
    };
    std::array<std::int32_t, kMaxCards> rest{};
    std::array<int, kFaces> seenAt{};
    seenAt.fill(-1);
    std::array<Choice, kMaxCards> choices{};
    std::int32_t chosen = 0;
    for (std::size_t i = 0; i < faceCodes.size(); ++i) {
        const int face = faceCodes[i];
        Choice& c = choices[i];
        if (seenAt[static_cast<std::size_t>(face)] >= 0) {
            c = choices[static_cast<std::size_t>(seenAt[static_cast<std::size_t>(face)])];  // the same card again
        } else {
            std::size_t k = 0;
            for (std::size_t j = 0; j < faceCodes.size(); ++j)
                if (j != i) rest[k++] = faceCodes[j];
            const Solved solved = solve(std::span<const std::int32_t>(rest.data(), k), wildRank);
            c.declarable = solved.arrangement.declarable;
            c.uncapped = solved.uncapped;
            c.joker = isJokerFace(face, wildRank);
            c.neighbours = neighbours(faceCodes, i, wildRank);
            c.points = c.joker ? 0 : cardPoints(FaceCode::rankOf(face));
            seenAt[static_cast<std::size_t>(face)] = static_cast<int>(i);
        }
        if (c < choices[static_cast<std::size_t>(chosen)]) chosen = static_cast<std::int32_t>(i);
    }
    return chosen;
}

}  // namespace Pellora
