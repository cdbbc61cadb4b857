/*
 * Replays a recorded deal against the pack its seed produces and collects every disagreement as a
 * line of text. Setup checks the seed, commitment and seating and builds the closed deck; the
 * replay then passes the moves in order through one handler per kind, which updates the hands, the
 * piles and the place of each card. The first wrong move ends the replay, because later moves
 * would be judged against a false state. The result rows are compared with the replayed state only
 * after a complete replay, while the money is added up in any case, as it needs no state.
 */
#include "tools/verify-deal/DealVerifier.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include "hand/Card.h"
#include "hand/CardSuit.h"
#include "hand/GameRules.h"
#include "hand/HandPoints.h"
#include "link/FaceCode.h"

namespace {

// Takes an index from 0 and prints it from 1, the same count the record reader uses in its errors.
std::string describeMove(std::size_t index, const DealRecord::Move& move) {
    std::string text = "move " + std::to_string(index + 1) + " (" + move.kind;
    if (!move.user.empty()) text += ", user " + move.user;
    return text + ")";
}

std::string cardList(const std::vector<std::int64_t>& cards) {
    std::string text;
    for (const std::int64_t card : cards) text += (text.empty() ? "" : " ") + std::to_string(card);
    return "[" + text + "]";
}

// What the rules make of one player's final groups: the points they count, and whether they would
// pass as a valid declaration.
struct GroupJudgement {
    std::int64_t points = 0;
    bool declarable = false;
};

// The hand's own rules on the final groups: a card is a joker when it is a printed joker or of the cut
// joker's rank, as the table flagged it when dealing.
GroupJudgement judgeGroups(const std::vector<std::vector<std::int64_t>>& groups, std::int32_t wildRank) {
    std::deque<Pellora::Card> cards;  // stays in place while the rules read the cards through pointers
    std::vector<Pellora::CardSuit> verdicts;
    for (const auto& group : groups) {
        // An empty group adds no verdict, so it can neither spoil the hand nor count as a
        // sequence.
        if (group.empty()) continue;
        std::vector<Pellora::Card*> members;
        for (const std::int64_t id : group) {
            const std::int32_t face = roomserver::DealDeck::faceOf(static_cast<std::int32_t>(id));
            const std::int32_t rank = FaceCode::rankOf(face);
            const bool joker = face == FaceCode::kPrintedJoker || rank == wildRank;
            members.push_back(&cards.emplace_back(rank, FaceCode::suitOf(face), joker));
        }
        verdicts.push_back(Pellora::GameRules::GroupValidation(members));
    }
    GroupJudgement judgement;
    judgement.points = Pellora::HandPoints::total(verdicts);
    const auto sequences = std::count_if(verdicts.begin(), verdicts.end(),
                                         [](const Pellora::CardSuit& v) { return v.isValid() && v.isSequence(); });
    const bool pure = std::any_of(verdicts.begin(), verdicts.end(),
                                  [](const Pellora::CardSuit& v) { return v.getType() == Pellora::CardSuit::PURE; });
    const bool allValid =
        std::all_of(verdicts.begin(), verdicts.end(), [](const Pellora::CardSuit& v) { return v.isValid(); });
    // A declarable hand needs every group valid, at least one pure group and at least two
    // sequences. Three valid groups with one pure sequence and no second sequence fail. With no
    // groups at all allValid is true, but pure is false, so the hand is not declarable.
    judgement.declarable = allValid && pure && sequences >= 2;
    return judgement;
}

}  // namespace

// Each stage runs only if the one before it left a state worth judging. An empty list means that
// no check found a fault.
std::vector<std::string> DealVerifier::check(const DealRecord& record) {
    DealVerifier verifier(record);
    if (verifier.checkSetup() && verifier.replay()) verifier.checkResult();
    verifier.checkPaise();
    return verifier.faults_;
}

DealVerifier::DealVerifier(const DealRecord& record) : record_(record) {}

void DealVerifier::fault(std::string text) { faults_.push_back(std::move(text)); }

// Adds a fault that names the move being replayed and returns false, so a handler can report and
// stop in one statement. It reads moveIndex_, so it may be called only while that points at a
// move.
bool DealVerifier::moveFault(const std::string& text) {
    fault(describeMove(moveIndex_, record_.moves[moveIndex_]) + ": " + text);
    return false;
}

// Returns true only when the replay can start: the seed was read, the deck count is in range and
// the players are seated without clashes. Unknown rules or a wrong commitment are reported but do
// not stop the replay, since the pack can still be built from the seed.
bool DealVerifier::checkSetup() {
    if (std::string error; !FormatRules::of(record_.variant, record_.variantType, rules_, error)) fault(error);
    const bool seedRead = roomserver::DealDeck::parseSeed(record_.seed, seed_);
    if (seedRead)
        checkCommitment();
    else
        fault("the seed \"" + record_.seed + "\" is not 64 hexadecimal digits");
    // Checked before the pack is built, because the count decides its size and is narrowed to an
    // int for it.
    if (record_.decks < 1 || record_.decks > kMaxDecks) {
        fault("\"decks\" is " + std::to_string(record_.decks) + ", not 1 to " + std::to_string(kMaxDecks));
        return false;
    }
    bool playersFit = !record_.players.empty();
    if (!playersFit) fault("the record seats no players");
    // Users and seat numbers must both be unique: moves and result rows find a seat by user id,
    // and the dealing order follows from the seat numbers.
    std::set<std::int64_t> seatsTaken;
    for (const auto& player : record_.players) {
        if (!seatOf_.emplace(player.userId, seats_.size()).second) {
            fault("user " + player.userId + " sits at the table twice");
            playersFit = false;
        }
        if (!seatsTaken.insert(player.seat).second) {
            fault("seat " + std::to_string(player.seat) + " holds two players");
            playersFit = false;
        }
        // Pushed even for a duplicate user, so that seats_ keeps the same indexes as the record's
        // player list, which the sort below relies on.
        seats_.push_back(Seat{player.userId, {}, false, false, false, false, 0, std::nullopt});
    }
    // The table deals in seat order, whatever order the players are listed in.
    dealOrder_.resize(seats_.size());
    std::iota(dealOrder_.begin(), dealOrder_.end(), std::size_t{0});
    // Sorts indexes, not seats, so the indexes held in seatOf_ stay valid. Players listed with
    // seats 3, 1, 2 give the dealing order 1, 2, 0.
    std::stable_sort(dealOrder_.begin(), dealOrder_.end(), [this](std::size_t a, std::size_t b) {
        return record_.players[a].seat < record_.players[b].seat;
    });
    if (!seedRead || !playersFit) return false;
    const auto deck = roomserver::DealDeck::fromSeed(seed_, static_cast<int>(record_.decks));
    // The closed deck is kept in drawing order and is not shortened as cards leave; nextClosed_
    // marks the next one. With two players the deals use positions 0 to 25, the cut joker is 26
    // and the open card 27.
    for (const auto& card : deck.order()) closed_.push_back(card.id);
    // One entry per card, indexed by card id. An entry is either a named place or the index of the
    // seat that holds the card.
    placeOf_.assign(closed_.size(), kInClosedDeck);
    return true;
}

// Hex digits may be recorded in either case, so the given text is lowered before the comparison.
// Only A to Z are changed, which keeps the result independent of the locale.
void DealVerifier::checkCommitment() {
    std::string given = record_.commitment;
    std::transform(given.begin(), given.end(), given.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    const std::string computed = roomserver::DealDeck::commitment(seed_);
    if (given != computed)
        fault("the commitment " + record_.commitment + " is not the seed's SHA-256, which is " + computed);
}

// Runs the moves in order and stops at the first fault. Equal times are accepted, and as lastTime
// starts at 0, a negative time on the first move is a fault.
bool DealVerifier::replay() {
    std::int64_t lastTime = 0;
    // The index is a member rather than a local because moveFault uses it to name the move.
    for (moveIndex_ = 0; moveIndex_ < record_.moves.size(); ++moveIndex_) {
        const auto& move = record_.moves[moveIndex_];
        if (move.t < lastTime)
            return moveFault("its time " + std::to_string(move.t) + " ms is before the previous move's " +
                             std::to_string(lastTime) + " ms");
        lastTime = move.t;
        if (!apply(move)) return false;
    }
    if (phase_ != Phase::playing) {
        // Uses fault and not moveFault, as the index now stands past the last move. A record with
        // no moves also ends here, still in the dealing phase.
        fault("the record ends before the deal was complete (no joker cut or open card)");
        return false;
    }
    return true;
}

// The three opening moves check the phase themselves, each with its own message. All other kinds
// need the open card turned up, so that test stands once, between the two groups.
bool DealVerifier::apply(const DealRecord::Move& move) {
    const std::string& kind = move.kind;
    if (kind == "deal") return deal(move);
    if (kind == "joker") return cut(move);
    if (kind == "open") return turnUp(move);
    if (phase_ != Phase::playing) return moveFault("comes before the open card was turned up");
    if (kind == "draw") return draw(move);
    if (kind == "discard") return discard(move);
    if (kind == "reshuffle") return reshuffle(move);
    if (kind == "drop") return drop(move);
    if (kind == "show") return show(move);
    if (kind == "declare") return declare(move);
    return moveFault("is not a kind of move a deal has");
}

// Must pass before a card id is used as an index into placeOf_ or narrowed to 32 bits, since ids
// come straight from the record.
bool DealVerifier::knownCard(std::int64_t card) {
    if (card >= 0 && card < static_cast<std::int64_t>(placeOf_.size())) return true;
    return moveFault("card " + std::to_string(card) + " is not in a pack of " + std::to_string(record_.decks) +
                     (record_.decks == 1 ? " deck" : " decks") + " (ids 0 to " + std::to_string(placeOf_.size() - 1) +
                     ")");
}

// Any value that is not a named place is taken as a seat index.
std::string DealVerifier::placeName(std::int32_t place) const {
    switch (place) {
        case kInClosedDeck:
            return "the closed deck";
        case kCutJoker:
            return "the cut joker";
        case kOnOpenPile:
            return "the open pile";
        case kOnShow:
            return "the show";
        default:
            return "the hand of user " + seats_[static_cast<std::size_t>(place)].userId;
    }
}

// Accepts the card only if it is the very next one in the seed's order, then moves past it. It
// does not touch placeOf_: the caller knows where the card goes and must record that itself.
bool DealVerifier::takeFromClosedDeck(std::int64_t card, const std::string& what) {
    if (!knownCard(card)) return false;
    if (nextClosed_ >= closed_.size())
        return moveFault(what + " card " + std::to_string(card) + ", but the closed deck is empty");
    const std::int64_t expected = closed_[nextClosed_];
    if (card != expected) {
        // A card that has already left the deck is reported with its present place, which helps
        // tell a card used twice from one drawn out of order.
        const std::int32_t place = placeOf_[static_cast<std::size_t>(card)];
        const std::string where = place == kInClosedDeck ? "" : " (it is in " + placeName(place) + ")";
        return moveFault(what + " card " + std::to_string(card) + where + ", but the closed deck's next card is " +
                         std::to_string(expected));
    }
    ++nextClosed_;
    return true;
}

// Deals a whole hand to one seat, in the order the cards leave the closed deck. Each seat is dealt
// once, in dealOrder_; the last one moves the phase on to the cut, so dealsDone_ cannot run past
// the list.
bool DealVerifier::deal(const DealRecord::Move& move) {
    if (phase_ != Phase::dealing) return moveFault("a deal after the joker was cut");
    const auto found = seatOf_.find(move.user);
    if (found == seatOf_.end()) return moveFault("user " + move.user + " is not seated at this table");
    const std::size_t expected = dealOrder_[dealsDone_];
    if (found->second != expected)
        return moveFault("the cards go to the seats in seat order, so this deal is user " + seats_[expected].userId +
                         "'s");
    if (move.cards.size() != kHandSize)
        return moveFault("deals " + std::to_string(move.cards.size()) + " cards, not " + std::to_string(kHandSize));
    Seat& seat = seats_[expected];
    for (std::size_t k = 0; k < move.cards.size(); ++k) {
        const std::int64_t card = move.cards[k];
        if (!takeFromClosedDeck(card, "card " + std::to_string(k + 1) + " of the deal is")) return false;
        // Recorded card by card, so a repeat within the same deal is already reported as being in
        // this hand.
        placeOf_[static_cast<std::size_t>(card)] = static_cast<std::int32_t>(expected);
        seat.hand.insert(card);
    }
    seat.dealt = true;
    if (++dealsDone_ == seats_.size()) phase_ = Phase::cutting;
    return true;
}

// Takes the next closed card as the joker and fixes the wild rank that declarations are judged by.
// The card stays in its own place and enters neither a hand nor the open pile.
bool DealVerifier::cut(const DealRecord::Move& move) {
    if (phase_ != Phase::cutting)
        return moveFault(phase_ == Phase::dealing ? "the joker is cut before every seat was dealt"
                                                  : "a second joker cut");
    if (!takeFromClosedDeck(move.card, "the cut joker is")) return false;
    placeOf_[static_cast<std::size_t>(move.card)] = kCutJoker;
    const std::int32_t face = roomserver::DealDeck::faceOf(static_cast<std::int32_t>(move.card));
    // A printed joker cut as the joker makes the aces wild.
    wildRank_ = face == FaceCode::kPrintedJoker ? 1 : FaceCode::rankOf(face);
    phase_ = Phase::turningUp;
    return true;
}

// Starts the open pile with the next closed card. From here on the play moves are accepted.
bool DealVerifier::turnUp(const DealRecord::Move& move) {
    if (phase_ != Phase::turningUp)
        return moveFault(phase_ == Phase::playing ? "a second open card" : "the open card comes before the joker cut");
    if (!takeFromClosedDeck(move.card, "the open card is")) return false;
    placeOf_[static_cast<std::size_t>(move.card)] = kOnOpenPile;
    open_.push_back(move.card);
    phase_ = Phase::playing;
    return true;
}

// Finds the seat of the move's user and refuses one who has dropped or made a wrong show. The
// pointer stays good during the replay because seats_ no longer grows.
bool DealVerifier::inPlay(Seat*& seat, const DealRecord::Move& move) {
    const auto found = seatOf_.find(move.user);
    if (found == seatOf_.end()) return moveFault("user " + move.user + " is not seated at this table");
    seat = &seats_[found->second];
    if (seat->dropped) return moveFault("user " + move.user + " had dropped");
    if (seat->wrongShow) return moveFault("user " + move.user + " was out after a wrong show");
    return true;
}

// Checks the id first, because the message looks the card up in placeOf_.
bool DealVerifier::holds(const Seat& seat, std::int64_t card) {
    if (!knownCard(card)) return false;
    if (seat.hand.count(card) != 0) return true;
    return moveFault("card " + std::to_string(card) + " is not in the hand of user " + seat.userId + " (it is in " +
                     placeName(placeOf_[static_cast<std::size_t>(card)]) + ")");
}

bool DealVerifier::draw(const DealRecord::Move& move) {
    Seat* seat = nullptr;
    if (!inPlay(seat, move)) return false;
    // A hand of 13 may draw, which makes 14; only a discard or a show brings it back. This also
    // refuses two draws in a row.
    if (seat->hand.size() != kHandSize)
        return moveFault("user " + seat->userId + " holds " + std::to_string(seat->hand.size()) +
                         " cards; a draw needs 13");
    if (move.from == "closed") {
        if (!takeFromClosedDeck(move.card, "the draw took")) return false;
    } else {
        if (!knownCard(move.card)) return false;
        if (open_.empty()) return moveFault("the open pile is empty");
        // Only the top of the open pile can be taken, and the back of the vector is the top.
        if (move.card != open_.back())
            return moveFault("card " + std::to_string(move.card) + " is not the card last discarded, " +
                             std::to_string(open_.back()));
        open_.pop_back();
    }
    placeOf_[static_cast<std::size_t>(move.card)] = static_cast<std::int32_t>(seatOf_.at(move.user));
    seat->hand.insert(move.card);
    // Remembered for the rest of the deal, because a later drop then costs the middle count
    // instead of the first one.
    seat->drawn = true;
    return true;
}

bool DealVerifier::discard(const DealRecord::Move& move) {
    Seat* seat = nullptr;
    if (!inPlay(seat, move) || !holds(*seat, move.card)) return false;
    if (seat->hand.size() != kHandSize + 1)
        return moveFault("user " + seat->userId + " holds " + std::to_string(seat->hand.size()) +
                         " cards; a discard needs 14");
    // The card goes from the hand to the top of the open pile, where the next open draw will look
    // for it.
    seat->hand.erase(move.card);
    open_.push_back(move.card);
    placeOf_[static_cast<std::size_t>(move.card)] = kOnOpenPile;
    return true;
}

// Rebuilds the closed deck from the open pile once every closed card is gone. The recorded cards
// must equal the pile below its top card, bottom first, and the new order is computed from the
// seed and the reshuffle's number. An open pile of 5, 9, 30 needs the recorded cards 5, 9 and
// leaves 30 open.
bool DealVerifier::reshuffle(const DealRecord::Move& move) {
    // Numbers must run on without gaps, because the number goes into the computed order.
    if (move.number != reshuffles_ + 1)
        return moveFault("reshuffle number " + std::to_string(move.number) + ", but it is the deal's reshuffle " +
                         std::to_string(reshuffles_ + 1));
    if (nextClosed_ < closed_.size())
        return moveFault(std::to_string(closed_.size() - nextClosed_) + " cards were still in the closed deck");
    if (open_.empty()) return moveFault("the open pile is empty");
    const std::vector<std::int64_t> pile(open_.begin(), open_.end() - 1);
    if (move.cards != pile)
        return moveFault("the cards " + cardList(move.cards) + " are not the open pile below its top card, " +
                         cardList(pile));
    std::vector<roomserver::DealDeck::Card> cards;
    for (const std::int64_t id : pile) {
        const auto small = static_cast<std::int32_t>(id);
        cards.push_back({small, roomserver::DealDeck::faceOf(small)});
    }
    closed_.clear();
    for (const auto& card : roomserver::DealDeck::reshuffle(seed_, static_cast<int>(move.number), cards)) {
        closed_.push_back(card.id);
        placeOf_[static_cast<std::size_t>(card.id)] = kInClosedDeck;
    }
    // The new deck is read from its start, and the old top card remains as the whole open pile.
    nextClosed_ = 0;
    open_.erase(open_.begin(), open_.end() - 1);
    reshuffles_ = move.number;
    return true;
}

// Compares the recorded points with the variant's drop count, which depends on whether the player
// has drawn yet. The seat is then out of play and its points are kept for the result check.
bool DealVerifier::drop(const DealRecord::Move& move) {
    Seat* seat = nullptr;
    if (!inPlay(seat, move)) return false;
    const std::int64_t expected = seat->drawn ? rules_.middleDrop : rules_.firstDrop;
    if (move.points != expected)
        return moveFault("a drop " + std::string(seat->drawn ? "after" : "before") +
                         " the player's first draw counts " + std::to_string(expected) + ", not " +
                         std::to_string(move.points));
    seat->dropped = true;
    seat->dropPoints = move.points;
    return true;
}

bool DealVerifier::show(const DealRecord::Move& move) {
    Seat* seat = nullptr;
    if (!inPlay(seat, move)) return false;
    // A show stands from the moment it is made until its declaration proves wrong; a valid one
    // stands to the end of the deal.
    if (pendingShower_ || validShower_) return moveFault("a show while another show stands");
    if (!holds(*seat, move.card)) return false;
    if (seat->hand.size() != kHandSize + 1)
        return moveFault("user " + seat->userId + " holds " + std::to_string(seat->hand.size()) +
                         " cards; a show needs 14");
    // The shown card leaves the hand without going on the open pile, so the shower declares the
    // remaining 13 cards.
    seat->hand.erase(move.card);
    placeOf_[static_cast<std::size_t>(move.card)] = kOnShow;
    pendingShower_ = seatOf_.at(move.user);
    return true;
}

// Handles two cases. The declaration of the player whose show is pending is judged valid or wrong
// and settles that show; any other player's groups are only counted, and their points kept for the
// result.
bool DealVerifier::declare(const DealRecord::Move& move) {
    Seat* seat = nullptr;
    if (!inPlay(seat, move)) return false;
    if (seat->recount) return moveFault("user " + seat->userId + " declares a second time");
    std::set<std::int64_t> seen;
    for (const auto& group : move.groups)
        for (const std::int64_t card : group) {
            if (!holds(*seat, card)) return false;
            if (!seen.insert(card).second) return moveFault("card " + std::to_string(card) + " is in two groups");
        }
    // Each listed card is in the hand and none is listed twice, so equal counts mean the groups
    // cover the hand exactly. Groups with 12 of 13 cards stop here.
    if (seen.size() != seat->hand.size())
        return moveFault("the groups hold " + std::to_string(seen.size()) + " of the " +
                         std::to_string(seat->hand.size()) + " cards in the hand of user " + seat->userId);
    const GroupJudgement judgement = judgeGroups(move.groups, wildRank_);
    const std::size_t index = seatOf_.at(move.user);
    // An empty pendingShower_ equals no index, so without a pending show every declaration is a
    // recount.
    if (pendingShower_ == index) {
        pendingShower_.reset();
        // The recorded flag is compared only for the shower; the flag on a recount is not looked
        // at.
        if (move.valid != judgement.declarable)
            return moveFault(std::string("the declaration is marked ") + (move.valid ? "valid" : "invalid") +
                             ", but by the rules it is " + (judgement.declarable ? "valid" : "invalid"));
        if (judgement.declarable)
            validShower_ = index;
        else
            seat->wrongShow = true;
        return true;
    }
    seat->recount = judgement.points;
    return true;
}

// A valid show wins. Without one, the winner is the only seat that neither dropped nor made a
// wrong show; with two or more such seats, or none, the moves name no winner.
std::optional<std::size_t> DealVerifier::expectedWinner() const {
    if (validShower_) return validShower_;
    std::optional<std::size_t> left;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (seats_[i].dropped || seats_[i].wrongShow) continue;
        if (left) return std::nullopt;
        left = i;
    }
    return left;
}

// Reports every mismatch instead of stopping at the first. A record without result rows is
// accepted as having nothing to compare.
void DealVerifier::checkResult() {
    if (record_.result.empty()) return;
    std::set<std::string> rows;
    for (const auto& row : record_.result) {
        const auto found = seatOf_.find(row.userId);
        if (found == seatOf_.end()) {
            fault("result: user " + row.userId + " is not seated at this table");
            continue;
        }
        if (!rows.insert(row.userId).second) fault("result: user " + row.userId + " has two rows");
    }
    for (const auto& seat : seats_)
        if (rows.count(seat.userId) == 0) fault("result: user " + seat.userId + " has no row");
    const auto winners =
        std::count_if(record_.result.begin(), record_.result.end(), [](const auto& r) { return r.winner; });
    if (winners > 1) fault("result: " + std::to_string(winners) + " rows are marked the winner");
    const std::optional<std::size_t> winner = expectedWinner();
    for (const auto& row : record_.result) {
        const auto found = seatOf_.find(row.userId);
        if (found == seatOf_.end()) continue;
        const Seat& seat = seats_[found->second];
        // False for every row when no winner is known, as an empty optional equals no index.
        const bool isWinner = winner == found->second;
        // The marks are compared only when the moves settle a winner.
        if (winner && row.winner != isWinner)
            fault("result: user " + row.userId +
                  (row.winner ? " is marked the winner, but user " : " is not marked the winner, but ") +
                  (row.winner ? seats_[*winner].userId + " won" : "won the deal"));
        // Stays empty when the replay gives no basis for the points, such as a player still in who
        // never declared; those points are then not judged.
        std::optional<std::int64_t> expected;
        std::string why;
        // Tested first, so that the winner counts 0 even if a recount is also stored for the seat.
        if (isWinner) {
            expected = 0;
            why = "the winner counts";
        } else if (seat.dropped) {
            expected = seat.dropPoints;
            why = "the drop counts";
        } else if (seat.wrongShow) {
            expected = kWrongShow;
            why = "a wrong show counts";
        } else if (seat.recount) {
            expected = *seat.recount;
            why = "the recount of the final groups gives";
        }
        if (expected && row.points != *expected)
            fault("result: user " + row.userId + " has " + std::to_string(row.points) + " points, but " + why + " " +
                  std::to_string(*expected));
    }
}

// The players' amounts and the fee must cancel out. Rows of 900, -500 and -500 with a fee of 100
// sum to -100, and the balance is 0.
void DealVerifier::checkPaise() {
    if (record_.result.empty()) return;
    // Amounts come from outside: an overflowing sum is itself a fault, not undefined arithmetic.
    std::int64_t sum = 0;
    bool overflow = false;
    // The addition is skipped once one has overflowed, so the flag stays set to the end of the
    // loop.
    for (const auto& row : record_.result) overflow = overflow || __builtin_add_overflow(sum, row.paise, &sum);
    std::int64_t balance = 0;
    if (overflow || __builtin_add_overflow(sum, record_.feePaise, &balance)) {
        fault("result: the paise and the fee are too large to add up");
        return;
    }
    if (balance != 0)
        fault("result: the paise add up to " + std::to_string(sum) + ", not minus the fee of " +
              std::to_string(record_.feePaise));
}
