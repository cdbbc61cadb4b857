#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/room/DealDeck.h"
#include "tools/verify-deal/DealRecord.h"
#include "tools/verify-deal/FormatRules.h"

// Replays a deal record against the deck its seed orders: the seed must hash to the commitment, every card
// that left the closed deck must be the deck's next one (through every reshuffle), every open-deck draw
// the card last discarded, no card may be in two places, and the result must agree with a recount of the
// final groups by the hand's own rules and add up to the platform's fee.
class DealVerifier {
public:
    static constexpr std::size_t kHandSize = 13;
    static constexpr std::int64_t kWrongShow = 80;
    static constexpr std::int64_t kMaxDecks = 8;

    // Every fault found, one line each naming the move ("move 7 (draw, user 12): ..."); empty when the
    // record holds up. The replay stops at the first move that does not fit, since every later card
    // would only repeat the fault.
    static std::vector<std::string> check(const DealRecord& record);

private:
    // Where a card is: a seat's hand (the seat's index, 0 and up) or one of these.
    static constexpr std::int32_t kInClosedDeck = -1;
    static constexpr std::int32_t kCutJoker = -2;
    static constexpr std::int32_t kOnOpenPile = -3;
    static constexpr std::int32_t kOnShow = -4;

    enum class Phase { dealing, cutting, turningUp, playing };

    struct Seat {
        std::string userId;
        std::set<std::int64_t> hand;
        bool dealt = false;
        bool drawn = false;
        bool dropped = false;
        bool wrongShow = false;
        std::int64_t dropPoints = 0;
        std::optional<std::int64_t> recount;
    };

    explicit DealVerifier(const DealRecord& record);

    bool checkSetup();
    void checkCommitment();
    bool replay();
    bool apply(const DealRecord::Move& move);
    bool deal(const DealRecord::Move& move);
    bool cut(const DealRecord::Move& move);
    bool turnUp(const DealRecord::Move& move);
    bool draw(const DealRecord::Move& move);
    bool discard(const DealRecord::Move& move);
    bool reshuffle(const DealRecord::Move& move);
    bool drop(const DealRecord::Move& move);
    bool show(const DealRecord::Move& move);
    bool declare(const DealRecord::Move& move);
    void checkPaise();
    void checkResult();

    bool takeFromClosedDeck(std::int64_t card, const std::string& what);
    bool knownCard(std::int64_t card);
    bool inPlay(Seat*& seat, const DealRecord::Move& move);
    bool holds(const Seat& seat, std::int64_t card);
    std::optional<std::size_t> expectedWinner() const;
    std::string placeName(std::int32_t place) const;
    bool moveFault(const std::string& text);
    void fault(std::string text);

    const DealRecord& record_;
    FormatRules rules_;  // the drops' costs of the record's format
    std::vector<std::string> faults_;
    roomserver::DealDeck::Seed seed_{};
    std::vector<std::int64_t> closed_;  // top first
    std::size_t nextClosed_ = 0;
    std::vector<std::int64_t> open_;  // bottom first
    std::vector<std::int32_t> placeOf_;
    std::vector<Seat> seats_;
    std::map<std::string, std::size_t> seatOf_;
    std::vector<std::size_t> dealOrder_;
    std::size_t dealsDone_ = 0;
    Phase phase_ = Phase::dealing;
    std::int32_t wildRank_ = 0;
    std::int64_t reshuffles_ = 0;
    std::optional<std::size_t> pendingShower_;
    std::optional<std::size_t> validShower_;
    std::size_t moveIndex_ = 0;
};
