/*
 * Runs one rummy table as a state machine driven by room events: joins, leaves, chat messages that
 * carry JSON commands, and ticks. The phase goes from Waiting to Countdown, through Reserving when
 * money must be held, then Play, Declare, Finals and Result, and from there to the next deal or
 * back to Waiting. Player commands, timeouts and bot moves end in the same draw, discard, drop and
 * show steps, which work on the shared seats, card piles, turn clock and deadline. The room events
 * and the settlement answers that change the table refresh now_ first, because the later steps
 * read the time from it.
 */
#include "server/room/RummyTableLogic.h"

#include "hand/BotStrategy.h"
#include "hand/HandSolver.h"
#include "link/FaceCode.h"
#include "server/room/DealsScoring.h"
#include "server/room/PoolScoring.h"
#include "server/room/ServerMessages.h"
#include "server/room/Settlement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

namespace roomserver {

using nlohmann::json;

namespace {

// The cap on a losing hand and the price of a wrong show. The message text in judgeShow spells out
// the same 80, so the two must change together.
constexpr int kMaxPoints = 80;
// The size of a hand between turns. Hand size is also how the table knows whether the turn's
// player has drawn: 13 cards means a draw is due, 14 means a discard or a show is.
constexpr int kHandSize = 13;
// Counted in bytes, not characters, so a name in a script with multi-byte characters is cut
// sooner.
constexpr std::size_t kMaxDisplayNameLength = 32;
// The most elements one UPDATE_CARD may list, separators included. Fourteen cards each in a group
// of its own need 14 ids and 13 separators, 27 elements, so a real arrangement fits.
constexpr std::size_t kMaxArrangement = 40;

json tagged(const char* tag) { return json{{"TAG", tag}}; }

// Reads one of the creator's room properties, which are stored as text, as the number type the
// caller asks for. A missing, unreadable or out-of-range value gives the fallback, so a badly
// filled property cannot stop the table from being set up.
template <class Number>
Number property(const TableRoom& room, const char* key, Number fallback) {
    const auto& properties = room.creatorProperties();
    auto it = properties.find(key);
    if (it == properties.end()) return fallback;
    const std::string& text = it->second;
    Number value{};
    if constexpr (std::is_floating_point_v<Number>) {
        try {
            value = std::stod(text);
        } catch (const std::exception&) {
            return fallback;
        }
        // std::stod also reads "inf" and "nan" as numbers, and an infinite price could not be
        // turned into paise.
        if (!std::isfinite(value)) return fallback;
    } else {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be the number: "4" is read as 4, while "4x", " 4" and an empty
        // text give the fallback.
        if (error != std::errc() || end != text.data() + text.size()) return fallback;
    }
    return value;
}

// A value the app writes as text; numbers are taken too.
std::optional<std::int32_t> intValue(const json& message, const char* key) {
    auto it = message.find(key);
    if (it == message.end()) return std::nullopt;
    if (it->is_number_integer()) {
        // Read as 64 bits first, so that a number such as 3000000000 is turned down by the range
        // test instead of being cut to some other 32-bit value.
        const auto v = it->get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    if (!it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text must be a number from end to end; "12a" and an empty text give nothing, just like a
    // missing key.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing key and a value that is not text both read as an empty string, so callers need only
// one test. A JSON true is not text either and therefore never equals "True".
std::string textValue(const json& message, const char* key) {
    auto it = message.find(key);
    if (it == message.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// "PLAYER_NAME" addresses a member by its numeric id; -1 addresses every member.
int numericId(const std::string& userId) {
    int value = -1;
    const auto [end, error] = std::from_chars(userId.data(), userId.data() + userId.size(), value);
    // An id that is not wholly a number, such as "bot-1", gives -1 as well, and so does one that
    // merely starts with digits.
    return error == std::errc() && end == userId.data() + userId.size() ? value : -1;
}

// The longest prefix of at most `limit` bytes that ends between two characters: the name came in as
// valid UTF-8 and must go out as valid UTF-8, or the room cannot write the messages that carry it.
std::size_t utf8Prefix(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    // If the first byte to be cut is a continuation byte, the cut lies inside a character, so the
    // end moves back to that character's first byte. With a limit of 32 and a three-byte character
    // at bytes 31 to 33, byte 32 is a continuation byte, the loop stops at 31, and 31 bytes are
    // kept.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

// For amounts in messages; stakes, prizes and fees are computed in whole paise, so no rounding
// enters the sums. 12345 paise go out as 123.45.
double rupees(std::int64_t paise) { return static_cast<double>(paise) / 100.0; }

}  // namespace

// The body refers to the JSON parsed in onChat and is valid only while handle runs. A callback
// that outlives the call must copy the values it needs.
struct RummyTableLogic::Command {
    std::string tag;
    const json& body;
};

// random_ serves the toss and the bots' pauses; the order of the deck comes from a DealDeck seed
// instead. Nothing about the room is known yet, so its properties are read later by configure.
RummyTableLogic::RummyTableLogic(TableSettings settings, std::int64_t keepAliveMillis, const ServerClock& clock)
    : settings_(std::move(settings)),
      keepAliveMillis_(keepAliveMillis),
      serverClock_(clock),
      random_(std::random_device{}()) {
    now_ = serverClock_.nowMillis();
    if (settings_.seedSource) {
        // Tests fix the deck; the bots' pauses and the toss follow from the same seed.
        const auto seed = settings_.seedSource(0);
        std::seed_seq sequence(seed.begin(), seed.end());
        random_.seed(sequence);
    }
}

// The settlement can answer after the table has gone. Its callbacks hold a weak reference to this
// flag and test it before they touch the table.
RummyTableLogic::~RummyTableLogic() { *alive_ = false; }

// ---- room events ---------------------------------------------------------------------------------

void RummyTableLogic::configure(TableRoom& room) {
    // The constructor has no room to ask, so the first join, chat or tick sets the table up and
    // later calls return here. A property changed afterwards does not alter the variant, the stake
    // or the number of seats.
    if (configured_) return;
    configured_ = true;
    gameType_ = property<int>(room, "GameType", 1);
    variant_ = property<int>(room, "Verient", 1);
    variantType_ = property<int>(room, "VerientType", 0);
    // Without a "Table" property the room's user limit decides, up to 6. Whatever the source, the
    // result lies between 2 and 6: a "Table" of 9 gives 6 seats and a "Table" of 1 gives 2.
    tableSize_ = std::clamp(property<int>(room, "Table", std::min(room.maxUsers(), 6)), 2, 6);
    price_ = std::max(0.0, property<double>(room, "Price", 0.0));
    // Rounded, not cut: 0.29 times 100 is slightly below 29 in floating point and would otherwise
    // become 28 paise. A negative price has already been raised to zero.
    stakePaise_ = static_cast<std::int64_t>(std::llround(price_ * 100.0));
    format_ = GameFormat::of(variant_, variantType_);
    split_.useFormat(format_);
    // The one place where the number of seats is set. Afterwards seats are overwritten but not
    // added or removed, so seat numbers and references to seats stay good across the calls that
    // empty or refill them.
    seats_.assign(static_cast<std::size_t>(tableSize_), TableSeat{});
    discardsBySeat_.assign(seats_.size(), {});
}

// Joining the room does not take a seat: the user gets the table's description and asks for a seat
// with GAME_REQUEST.
void RummyTableLogic::onJoin(TableRoom& room, const std::string& userId, bool) {
    now_ = serverClock_.nowMillis();
    configure(room);
    ServerMessages::RoomMeta meta;
    meta.player = userId;
    meta.gameType = gameType_;
    meta.verient = variant_;
    meta.verientType = variantType_;
    meta.table = tableSize_;
    meta.gameMode = property<int>(room, "GameMode", 0);
    meta.price = price_;
    meta.room = room.roomId();
    room.sendTo(userId, ServerMessages::roomMeta(meta));
    // A table of bots alone has nobody to send GAME_REQUEST, so the first join starts it.
    // fillWithBots only fills the seats; updateWaiting is what begins the countdown.
    if (settings_.botsOnly && isPractice() && phase_ == Phase::Waiting) {
        fillWithBots(room);
        updateWaiting(room);
    }
    // A seated player coming back (its link broke and it resumed) gets the table as it is now.
    if (seatOf(userId) >= 0) resync(room, userId);
}

void RummyTableLogic::onLeave(TableRoom& room, const std::string& userId) {
    now_ = serverClock_.nowMillis();
    // A balance answer may still be on its way. With the user gone from this list the answer finds
    // no request and seats nobody.
    std::erase(pendingSeats_, userId);
    const int s = seatOf(userId);
    if (s >= 0) leaveSeat(room, s);
}

void RummyTableLogic::onChat(TableRoom& room, const std::string& userId, const std::string& text) {
    now_ = serverClock_.nowMillis();
    configure(room);
    // Parsing without exceptions: text that is not JSON gives a discarded value, which is not an
    // object and so takes the same refusal as a message without a TAG.
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object() || !body.contains("TAG") || !body["TAG"].is_string()) {
        refuse(room, seatOf(userId), userId, "COMMAND_REFUSED", "The table did not understand that message");
        return;
    }
    handle(room, userId, Command{body["TAG"].get<std::string>(), body});
}

// Takes its time from the caller, not from the clock that commands read. now_ can therefore step
// back a little when a tick follows a command, and code that subtracts times must allow for that.
void RummyTableLogic::onTick(TableRoom& room, std::int64_t nowMillis) {
    configure(room);
    now_ = nowMillis;
    if (nowMillis - lastKeepAlive_ >= keepAliveMillis_) {
        lastKeepAlive_ = nowMillis;
        room.broadcast(ServerMessages::connection());
    }
    // Countdown, Declare, Finals and Result share deadline_, so a step that enters one of them
    // must set it too. Play runs on the turn clock, while Waiting and Reserving are left by seat
    // changes and settlement answers, not by time.
    switch (phase_) {
        case Phase::Countdown:
            if (now_ >= deadline_) startDeal(room);
            break;
        case Phase::Play:
            tickTurn(room);
            break;
        case Phase::Declare:
            // The declarer ran out of time: the show is judged with the arrangement it last sent.
            if (now_ >= deadline_) judgeShow(room);
            break;
        case Phase::Finals:
            // Players who have not submitted are no longer waited for; finishDeal counts their
            // last stored arrangement, or the best one if that does not fit their hand.
            if (now_ >= deadline_) finishDeal(room, declarer_);
            break;
        case Phase::Result:
            // Runs before holdsNextDeal is asked, so an offer that ends here no longer delays the
            // next deal in the same tick.
            split_.expire(room, now_);
            if (now_ >= deadline_ && !holdsNextDeal()) {
                room.broadcast(tagged("ROUND_FINISH"));
                if (game_) {
                    nextDealOfGame(room);
                    break;
                }
                // updateWaiting does nothing outside Waiting and Countdown, so the phase has to
                // change first. Freeing the seats before it keeps users who are no longer in the
                // room from counting towards the two players a countdown needs.
                phase_ = Phase::Waiting;
                if (privateStart_) privateStart_->gameOver();
                freeLeavingSeats(room);
                updateWaiting(room);
            }
            break;
        case Phase::Waiting:
        case Phase::Reserving:
            break;
    }
}

// ---- commands ------------------------------------------------------------------------------------

void RummyTableLogic::handle(TableRoom& room, const std::string& userId, const Command& command) {
    // The tests run from general to narrow: commands that need no seat, then those any seated
    // player may send, then those tied to the turn. A turn command must pass the phase, the turn,
    // the number of cards held and the card itself, in that order, so the first rule it breaks
    // gives the answer.
    const std::string& tag = command.tag;
    const json& body = command.body;
    const int s = seatOf(userId);
    if (tag == "GAME_REQUEST") {
        std::string name = textValue(body, "DISPLAY_NAME");
        if (name.size() > kMaxDisplayNameLength) name.resize(utf8Prefix(name, kMaxDisplayNameLength));
        if (name.empty()) name = "Player " + userId;
        // A seated player asking again gets the table back, as with RE_JOIN and under the same limit.
        if (s >= 0) return askedResync(room, s);
        return requestSeat(room, userId, name);
    }
    // RE_JOIN has two meanings. From a player eliminated in the running game it asks to buy back
    // in; from any other seated player it asks for the table's state again.
    if (tag == "RE_JOIN" && s >= 0 && game_ && seats_[static_cast<std::size_t>(s)].inGame &&
        seats_[static_cast<std::size_t>(s)].eliminated)
        return askedRejoin(room, s);
    if (tag == "RE_JOIN" || tag == "PLAYER_STATE") {
        if (s >= 0) askedResync(room, s);
        // Without a seat there is no state to send, and the request gets no answer.
        return;
    }
    if (tag == "LEAVE_ROOM") {
        if (s >= 0) leaveSeat(room, s);
        return;
    }
    // From here on the sender has a seat, so the index below is valid.
    if (s < 0) return refuse(room, s, userId, "COMMAND_REFUSED", "Take a seat at the table first");
    TableSeat& seat = seats_[static_cast<std::size_t>(s)];
    if (tag == "UPDATE_CARD") return storeGroups(seat, body);
    if (tag == "SORT_DONE") {
        json m = tagged("SORT_BTN");
        m["PLAYER"] = userId;
        room.sendTo(userId, m);
        return;
    }
    if (tag == "CHECK_SPLIT_AMOUNT" || tag == "ASK_SPLIT" || tag == "ACCEPT_SPLIT" || tag == "DECLINE_SPLIT")
        return handleSplit(room, s, tag);
    // Covers a drop now and the switch that asks for one on later turns. Turning AUTO_DROP off is
    // not a drop, so it passes even in a format that has none.
    const bool wantsDrop = tag == "DROP" || (tag == "AUTO_DROP" && textValue(body, "VALUE") == "True");
    if (wantsDrop && !format_.allowsDrop())
        return refuse(room, s, userId, "COMMAND_REFUSED", "There is no drop in a Deals game");
    if (tag == "AUTO_DROP") {
        // The setting stays with the seat from deal to deal, as startDeal does not reset it;
        // beginTurn reads it at the start of each turn.
        seat.autoDrop = textValue(body, "VALUE") == "True";
        json m = tagged("AUTO_DROP_STATUS");
        m["PLAYER"] = userId;
        m["VALUE"] = seat.autoDrop;
        room.sendTo(userId, m);
        // Switched on while it is the player's turn: it takes effect at once.
        if (seat.autoDrop && phase_ == Phase::Play && turnSeat_ == s) drop(room, s);
        return;
    }
    if (tag == "PLAYER_CARD_REQUEST") {
        const int other = seatOf(textValue(body, "VALUE"));
        if (other < 0) return refuse(room, s, userId, "COMMAND_REFUSED", "That player is not at the table");
        json m = tagged("PLAYER_DISCARD");
        m["PLAYER_ID"] = seats_[static_cast<std::size_t>(other)].userId;
        m["CARDS"] = discardPairs(other);
        room.sendTo(userId, m);
        return;
    }
    if (tag == "FINAL_CARD" || tag == "FINAL_CARD_DONE") {
        // The message carries no cards: the groups are those of the last accepted UPDATE_CARD. Its
        // meaning depends on the phase: the declarer has its show judged, and another player hands
        // in its final groups. finalSent lets each player do the latter once.
        if (phase_ == Phase::Declare && s == declarer_) return judgeShow(room);
        if (phase_ == Phase::Finals && isPlaying(s) && s != declarer_ && !seat.finalSent) return acceptFinal(room, s);
        return refuse(room, s, userId, "COMMAND_REFUSED", "There is no show to send groups for now");
    }
    if (privateStart_ && PrivateTableStart::takes(tag)) {
        if (auto why = privateStart_->command(userId, tag, PrivateTableStart::seatedPlayers(seats_)))
            return refuse(room, s, userId, "COMMAND_REFUSED", *why);
        // An accepted command can be the one the table was waiting for, so the start conditions
        // are tested again at once.
        return updateWaiting(room);
    }
    // The result pop-up's "play again": the next deal starts by itself after the pause, so a player who
    // says it is ready has nothing to be answered.
    if (tag == "READY_FOR_NEXT_DEAL") return;
    const bool draw = tag == "REQUEST_NEW_CARD" || tag == "REQUEST_DEAL_CARD";
    const bool turnCommand = draw || tag == "MY_CARD" || tag == "DONE" || tag == "DROP";
    if (!turnCommand) return refuse(room, s, userId, "COMMAND_REFUSED", "This table does not take \"" + tag + "\"");
    // The kind of command picks the tag of its refusal: a draw gets CANT_PICK and a show
    // DONT_SHOW, for which refuse also puts the text under another key.
    const char* refusalTag = draw ? "CANT_PICK" : tag == "DONE" ? "DONT_SHOW" : "COMMAND_REFUSED";
    if (phase_ != Phase::Play || !isPlaying(s)) {
        const bool showRunning = phase_ == Phase::Declare || phase_ == Phase::Finals;
        // The order matters: the table's state comes before the player's. A seat that is in the
        // deal but not playing has dropped or made a wrong show, and a seat outside the deal is
        // told whether it waits for the next deal or the next game.
        const char* why = showRunning             ? "Wait: a show is being judged"
                          : phase_ != Phase::Play ? "No deal is being played"
                          : seat.inDeal           ? "You are out of this deal"
                          : seat.eliminated       ? "You are out of this game"
                          : game_ && !seat.inGame ? "You play from the next game"
                                                  : "You play from the next deal";
        return refuse(room, s, userId, refusalTag, why);
    }
    if (turnSeat_ != s) return refuse(room, s, userId, refusalTag, "It is not your turn");
    if (tag == "DROP") return drop(room, s);
    if (draw) {
        // Fourteen cards mean the draw of this turn has been made, from either deck.
        if (seat.hand.size() != kHandSize) return refuse(room, s, userId, refusalTag, "You have already drawn a card");
        return tag == "REQUEST_NEW_CARD" ? drawClosed(room, s) : drawOpen(room, s);
    }
    const auto cardId = intValue(body, "VALUE");
    if (seat.hand.size() != kHandSize + 1)
        return refuse(room, s, userId, refusalTag, "Draw a card before you discard or show");
    // Ids name single cards, not faces, so with two decks a player who holds one of two equal
    // cards cannot play the other.
    if (!cardId || findCard(seat, *cardId) == seat.hand.end())
        return refuse(room, s, userId, refusalTag, "You do not hold that card");
    if (tag == "MY_CARD") return discard(room, s, *cardId);
    show(room, s, *cardId);
}

void RummyTableLogic::askedResync(TableRoom& room, int seatIndex) {
    // A resync is some twenty messages: one a second is all a player can ask for.
    TableSeat& asking = seats_[static_cast<std::size_t>(seatIndex)];
    // Zero means the player has not asked yet, so a first request is answered. One that comes too
    // early is dropped without a refusal, as a refusal would be one more message.
    if (asking.resyncedAt != 0 && now_ - asking.resyncedAt < 1000) return;
    // Kept at 1 or more, because 0 stands for "not asked yet".
    asking.resyncedAt = std::max<std::int64_t>(1, now_);
    resync(room, asking.userId);
}

// Answers a command the table turns down. Users without a seat share the one budget in strangers_,
// a seat object used here for its token count.
void RummyTableLogic::refuse(TableRoom& room, int seatIndex, const std::string& userId, const char* tag,
                             const std::string& why) {
    // Strangers and seated players alike get a bounded number of answers.
    TableSeat& budget = seatIndex >= 0 ? seats_[static_cast<std::size_t>(seatIndex)] : strangers_;
    // Over budget the refusal is dropped silently: the command has no effect either way.
    if (!takeRefusalToken(budget)) return;
    json m = tagged(tag);
    m["PLAYER"] = userId;
    m[std::string(tag) == "DONT_SHOW" ? "ROOM_MESSAGE" : "VALUE"] = why;
    room.sendTo(userId, m);
}

// A token bucket whose size equals its rate, so at most one second's worth of refusals goes out in
// a burst. At a rate of 2, two refusals empty it and 500 ms later there is one token again. The
// bucket never holds more than the rate, so a rate below 1 sends no refusals at all.
bool RummyTableLogic::takeRefusalToken(TableSeat& seat) {
    const double rate = settings_.refusalsPerSecond;
    // Clamped at zero because a tick's time can lie slightly before the command that last filled
    // the bucket; a negative span would take tokens away.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, now_ - seat.refusalRefilledAt)) / 1000.0;
    // A refill time of 0 marks a bucket not used yet, which starts full. The line that stores the
    // time keeps it at 1 or more for this reason.
    if (seat.refusalRefilledAt == 0) seat.refusalTokens = rate;
    seat.refusalTokens = std::min(rate, seat.refusalTokens + elapsed * rate);
    seat.refusalRefilledAt = std::max<std::int64_t>(1, now_);
    if (seat.refusalTokens < 1.0) return false;
    seat.refusalTokens -= 1.0;
    return true;
}

void RummyTableLogic::storeGroups(TableSeat& seat, const json& body) {
    auto it = body.find("VALUE");
    // On this and the other early returns the arrangement stored before stays in force; the player
    // is not told.
    if (it == body.end() || !it->is_array() || it->size() > kMaxArrangement) return;
    // The app sends one flat list with -1 between groups. The list 5, 6, 7, -1, 20, 21 becomes the
    // groups 5 6 7 and 20 21.
    std::vector<std::vector<std::int32_t>> groups(1);
    for (const auto& element : *it) {
        // Wrapped in an object so that intValue can read it, which accepts both 12 and "12".
        const json wrapped{{"V", element}};
        const auto id = intValue(wrapped, "V");
        if (!id) return;
        if (*id == -1) {
            // A separator opens a new group only after a filled one, so leading or repeated
            // separators leave no empty groups behind.
            if (!groups.back().empty()) groups.emplace_back();
            continue;
        }
        groups.back().push_back(*id);
    }
    // A separator at the end of the list leaves one empty group open, and so does an empty list.
    if (groups.back().empty()) groups.pop_back();
    // Kept only when every id is a card the player holds, each once; judged against the hand later.
    std::set<std::int32_t> seen;
    // The finish card is accepted as well, although show has already taken it out of the hand.
    // Cards left out are not an error here; whether the groups cover the hand is settled when they
    // are judged.
    for (const auto& group : groups)
        for (std::int32_t id : group)
            if ((findCard(seat, id) == seat.hand.end() && !(finish_ && finish_->id == id)) || !seen.insert(id).second)
                return;
    seat.groups = std::move(groups);
}

// ---- seating -------------------------------------------------------------------------------------

void RummyTableLogic::requestSeat(TableRoom& room, const std::string& userId, const std::string& name) {
    if (seatOf(userId) >= 0) return resync(room, userId);
    const bool humanSeated =
        std::any_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return t.occupied() && !t.bot; });
    const bool free = std::any_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return !t.occupied(); });
    // A practice table takes one person, against bots; a second one hears that the room is full
    // even if a seat is free.
    if (!free || (isPractice() && humanSeated)) {
        room.sendTo(userId, ServerMessages::roomFull(userId));
        return;
    }
    // Without money at stake, or with nothing to settle through, the seat is given at once.
    // Otherwise the balance is asked first and the seat follows in the answer.
    if (!isCashTable() || !settings_.settlement) return seat(room, userId, name, false);
    if (std::find(pendingSeats_.begin(), pendingSeats_.end(), userId) != pendingSeats_.end()) return;
    // Listed before the question goes out, so that an answer given during the call finds the
    // request. While it is listed, a repeated GAME_REQUEST asks nothing more.
    pendingSeats_.push_back(userId);
    const std::int64_t needed = entryPaise();
    std::weak_ptr<bool> alive = alive_;
    TableRoom* roomPtr = &room;
    settings_.settlement->balance(userId, [this, alive, roomPtr, userId, name, needed](std::int64_t paise) {
        if (alive.expired() || !*alive.lock()) return;
        now_ = serverClock_.nowMillis();
        auto pending = std::find(pendingSeats_.begin(), pendingSeats_.end(), userId);
        if (pending == pendingSeats_.end()) return;  // left meanwhile
        pendingSeats_.erase(pending);
        if (paise < needed) {
            roomPtr->sendTo(userId, ServerMessages::leaveForCoin(userId));
            return;
        }
        // Time has passed since the question: the user may have a seat by now, or the last free
        // seat may have gone to another, so both are checked again.
        if (seatOf(userId) < 0 &&
            std::any_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return !t.occupied(); }))
            seat(*roomPtr, userId, name, false);
        else if (seatOf(userId) < 0)
            roomPtr->sendTo(userId, ServerMessages::roomFull(userId));
    });
}

void RummyTableLogic::seat(TableRoom& room, const std::string& userId, const std::string& name, bool bot) {
    auto it = std::find_if(seats_.begin(), seats_.end(), [](const TableSeat& t) { return !t.occupied(); });
    if (it == seats_.end()) return;
    *it = TableSeat{};
    // The seat was replaced as a whole just before, so no score, flag or refusal budget of its
    // last owner reaches the new one.
    it->userId = userId;
    it->name = name;
    it->bot = bot;
    // The status alone does not put a newcomer into a running deal: inDeal stays false until
    // startDeal, and isPlaying needs both.
    it->status = TableSeat::kPlaying;
    if (bot) return;
    // The bots sit down before the room information goes out, so one message shows the full table
    // and updateWaiting finds enough players to begin.
    if (isPractice()) fillWithBots(room);
    sendRoomInfo(room, nullptr);
    updateWaiting(room);
}

void RummyTableLogic::fillWithBots(TableRoom&) {
    // Bots are numbered among themselves, not by seat: one person at a table of four is joined by
    // bot-1, bot-2 and bot-3.
    int number = 1;
    for (auto& t : seats_) {
        if (t.occupied()) continue;
        // Room user ids are numeric, so a bot's id can never be a player's.
        t = TableSeat{};
        t.userId = "bot-" + std::to_string(number);
        t.name = "Bot " + std::to_string(number);
        t.bot = true;
        t.status = TableSeat::kPlaying;
        ++number;
    }
}

void RummyTableLogic::leaveSeat(TableRoom& room, int seatIndex) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    // Copied, because the seat may be cleared further down while the id is still needed.
    const std::string userId = seat.userId;
    // Taken before the player is dropped or judged, since either can finish the deal and change
    // the phase. The check that clears the bots below needs to know whether a deal was running on
    // entry.
    const bool inPlay = phase_ == Phase::Play || phase_ == Phase::Declare || phase_ == Phase::Finals;
    room.broadcast(ServerMessages::leaveTable(userId));
    if (inPlay && seat.inDeal) {
        // A seat in a running deal is only marked. Its points and its row in the result are still
        // needed, and settleDeal finds the seat by user id; freeLeavingSeats empties it after the
        // deal.
        seat.leaving = true;
        if (isPlaying(seatIndex)) {
            if (phase_ == Phase::Play) {
                drop(room, seatIndex);
            } else {
                // Leaving during a show: the hand counts as it stands.
                if (phase_ == Phase::Declare && seatIndex == declarer_) {
                    judgeShow(room);
                } else if (!seat.finalSent) {
                    // Counts as submitted, so the finals will not wait for this player. During
                    // Declare the show is still unjudged and marking is enough; during Finals this
                    // may have been the last hand missing, so acceptFinal is called to see.
                    seat.finalSent = true;
                    if (phase_ == Phase::Finals) acceptFinal(room, seatIndex);
                }
            }
        }
    } else if (phase_ == Phase::Reserving && seat.inDeal) {
        // The holds are being taken, and the outcome is not known yet. The answer in reserveStakes
        // sees the mark, calls the deal off and releases what was held.
        seat.leaving = true;
    } else {
        seat = TableSeat{};
    }
    // Once the last person has left a practice table its bots go too, but not in the middle of a
    // deal, whose result still needs their seats.
    if (isPractice() && !settings_.botsOnly &&
        std::none_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return t.occupied() && !t.bot; }) &&
        !inPlay)
        for (auto& t : seats_)
            if (t.bot) t = TableSeat{};
    sendRoomInfo(room, nullptr);
    // Between two deals of a game an emptied seat can leave a single player, who then wins, or
    // change who has to agree to a split.
    if (game_ && phase_ == Phase::Result) afterSeatFreed(room);
    updateWaiting(room);
}

void RummyTableLogic::freeLeavingSeats(TableRoom& room) {
    const auto members = room.memberIds();
    for (auto& t : seats_) {
        // Also clears the seat of a user who is no longer in the room even if it was not marked as
        // leaving. Bots are not room members, so they are left out of this test.
        const bool gone =
            !t.bot && t.occupied() && std::find(members.begin(), members.end(), t.userId) == members.end();
        if (t.leaving || gone) t = TableSeat{};
    }
    if (isPractice() && !settings_.botsOnly &&
        std::none_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return t.occupied() && !t.bot; }))
        for (auto& t : seats_)
            if (t.bot) t = TableSeat{};
    sendRoomInfo(room, nullptr);
    // This can end the game, so a caller has to look at game_ again afterwards, as nextDealOfGame
    // does.
    if (game_ && phase_ == Phase::Result) afterSeatFreed(room);
}

void RummyTableLogic::updateWaiting(TableRoom& room) {
    // Called after each change of seats or of the start conditions, and does nothing while a deal
    // or its result is on. It starts a countdown, leaves a running one alone, or takes the table
    // back to Waiting.
    if (phase_ != Phase::Waiting && phase_ != Phase::Countdown) return;
    const int seated = static_cast<int>(
        std::count_if(seats_.begin(), seats_.end(), [](const TableSeat& t) { return t.occupied() && !t.leaving; }));
    if (privateStart_ && !privateStart_->mayStart(room, PrivateTableStart::seatedPlayers(seats_)))
        return void(phase_ = Phase::Waiting);
    // Also ends a running countdown when a player leaves; its deadline no longer matters, because
    // Waiting does not look at it.
    if (seated < 2) {
        phase_ = Phase::Waiting;
        room.broadcast(ServerMessages::gameState(1));
        room.broadcast(ServerMessages::waitingForPlayer());
        room.broadcast(ServerMessages::playerWaiting("Waiting for another player to join"));
        return;
    }
    if (phase_ == Phase::Countdown) return;
    mayStartCountdown(room);
}

// The conditions are tested in updateWaiting, its caller. This function starts the countdown
// whoever is seated.
void RummyTableLogic::mayStartCountdown(TableRoom& room) {
    phase_ = Phase::Countdown;
    deadline_ = now_ + settings_.startCountdownSeconds * 1000LL;
    room.broadcast(ServerMessages::gameState(1));
    room.broadcast(ServerMessages::playerWaiting("The game starts in " +
                                                 std::to_string(settings_.startCountdownSeconds) + " seconds"));
}

// With a user given, the message goes to that user and includes its own hand; with null it goes to
// the whole room and holds no hands at all.
void RummyTableLogic::sendRoomInfo(TableRoom& room, const std::string* toUser) {
    json m = tagged("ROOM_INFO");
    m["PLAYER_NAME"] = toUser ? numericId(*toUser) : -1;
    m["ROOM_ID"] = room.roomId();
    m["ROUND"] = round_;
    m["Verient"] = variant_;
    m["VerientType"] = variantType_;
    m["GAME_ENTRY"] = rupees(entryPaise());
    m["Price"] = price_;
    json data = json::array();
    // Free seats are left out, so a player's place follows from TABLE_NUMBER and not from the
    // position in the list: with seats 0 and 2 taken the numbers are 1 and 3.
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const TableSeat& t = seats_[i];
        if (!t.occupied()) continue;
        json entry{{"PLAYER_ID", t.userId},
                   {"DISPLAY_NAME", t.name},
                   {"TABLE_NUMBER", static_cast<int>(i) + 1},
                   {"PLAYER_STATUS", t.status},
                   {"STATUS", true}};
        // A hand goes only to its owner.
        entry["CARDS"] = toUser && *toUser == t.userId ? cards(t.hand) : json::array();
        data.push_back(std::move(entry));
    }
    m["ROOM_DATA"] = std::move(data);
    if (toUser)
        room.sendTo(*toUser, m);
    else
        room.broadcast(m);
}

// Repeats to one user the messages it would have seen, in place of those it missed, and changes
// nothing at the table. The limit on how often a player may ask is in askedResync; a join that
// finds its seat again is served without it.
void RummyTableLogic::resync(TableRoom& room, const std::string& userId) {
    const int s = seatOf(userId);
    if (s < 0) return;
    const TableSeat& seat = seats_[static_cast<std::size_t>(s)];
    sendRoomInfo(room, &userId);
    const bool dealRunning = phase_ == Phase::Play || phase_ == Phase::Declare || phase_ == Phase::Finals;
    // The same numbers the room is sent as the phases change: 3 in play, 4 from the show to the
    // end of the finals, 8 for the result and 1 otherwise.
    const int stateValue = dealRunning ? (phase_ == Phase::Play ? 3 : 4) : phase_ == Phase::Result ? 8 : 1;
    room.sendTo(userId, ServerMessages::gameState(stateValue));
    if (dealRunning) {
        json joker = card(joker_);
        joker["TAG"] = "JOKER_CARD";
        room.sendTo(userId, joker);
        // The open pile can be empty for a moment: when its only card has just been drawn and the
        // discard is still to come.
        if (!pile_.empty()) {
            json open = card(pile_.back());
            open["TAG"] = "OPEN_CARD";
            room.sendTo(userId, open);
        }
        json close = tagged("CLOSE_CARD");
        close["VALUE"] = std::to_string(closed_.size());
        room.sendTo(userId, close);
    }
    // Whether this player owes its groups now. The same test decides in handle whether FINAL_CARD
    // is accepted, so the panel is shown just when submitting works.
    const bool declaring = (phase_ == Phase::Declare && s == declarer_) ||
                           (phase_ == Phase::Finals && isPlaying(s) && s != declarer_ && !seat.finalSent);
    // Rounded up, so the last part of a second still reads as 1: with 2500 ms left the player sees
    // 3, with 1 ms left 1, and after the deadline 0.
    const int secondsLeft = static_cast<int>(std::max<std::int64_t>(0, (deadline_ - now_ + 999) / 1000));
    json sync = tagged("SYNCHRONIZE");
    sync["PLAYER"] = userId;
    sync["SORT"] = dealRunning && isPlaying(s);
    sync["ACCEPT_PANEL"] = split_.awaits(userId);
    sync["FINAL_POP"] = declaring;
    sync["DEACLARE"] = declaring;
    sync["TIME"] = declaring ? secondsLeft : 0;
    sync["MESSAGE"] = declaring ? "Group your cards and submit" : dealRunning ? "" : "Waiting for the next game";
    sync["MESSAGE_PANEL"] = !dealRunning;
    room.sendTo(userId, sync);
    json game = tagged("SYNCHRONIZE_GAME");
    game["RESULT_PANEL"] = phase_ == Phase::Result;
    game["NEW_GAME"] = phase_ == Phase::Result || phase_ == Phase::Waiting || phase_ == Phase::Countdown;
    room.sendTo(userId, game);
    for (const auto& [object, shown] :
         std::vector<std::pair<int, bool>>{{1, !dealRunning}, {2, declaring}, {4, phase_ == Phase::Result}}) {
        json status = tagged("GAME_OBJECT_STATUS");
        status["PLAYER"] = userId;
        status["OBJECT"] = object;
        status["VALUE"] = shown;
        room.sendTo(userId, status);
    }
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const TableSeat& t = seats_[i];
        if (!t.occupied()) continue;
        json player = tagged("SYNCHRONIZED_PLAYER");
        player["PLAYER_ID"] = t.userId;
        // Outside a deal nobody is out of play, so all seated players are shown as active.
        player["STATUS"] = isPlaying(static_cast<int>(i)) || !dealRunning;
        player["CARDS"] = t.userId == userId ? cards(t.hand) : json::array();
        room.sendTo(userId, player);
        json discards = tagged("PLAYER_DISCARD");
        discards["PLAYER_ID"] = t.userId;
        discards["CARDS"] = discardPairs(static_cast<int>(i));
        room.sendTo(userId, discards);
    }
    if (phase_ == Phase::Play && turnSeat_ >= 0) {
        const TableSeat& holder = seats_[static_cast<std::size_t>(turnSeat_)];
        json turn = tagged("TURN");
        turn["PLAYER"] = holder.userId;
        turn["DISPLAY_NAME"] = holder.name;
        turn["TIME"] = settings_.turnSeconds;
        room.sendTo(userId, turn);
        json current = tagged("CURRENT_TURN");
        current["PLAYER"] = holder.userId;
        current["VALUE"] = userId;
        current["DISPLAY_NAME"] = holder.name;
        room.sendTo(userId, current);
        // Reads the running clock without restarting it, so a player who comes back gets the
        // seconds really left and not a fresh turn.
        const auto reading = clock_.read(now_);
        json time = tagged("TIME");
        time["PLAYER"] = holder.userId;
        time["VALUE"] = reading.secondsLeft;
        time["TIMER_TYPE"] = reading.normal;
        time["TURN_ID"] = turnId();
        room.sendTo(userId, time);
    }
}

// ---- the deal ------------------------------------------------------------------------------------

void RummyTableLogic::startDeal(TableRoom& room) {
    // Empties the seats first, so that the list of players below holds only those who are still
    // here.
    freeLeavingSeats(room);
    // A game under way deals its own players: not the eliminated, nor those sitting out a tie-break.
    const bool continuing = game_.has_value();
    std::vector<int> players;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const TableSeat& t = seats_[i];
        const bool dealt =
            continuing ? t.occupied() && t.inGame && !t.eliminated && !t.sitsOut && !t.leaving : t.occupied();
        if (dealt) players.push_back(static_cast<int>(i));
    }
    // A game that cannot fill another deal is decided on its standing; without a game the table
    // goes back to waiting.
    if (players.size() < 2) {
        if (continuing) return endGameBetweenDeals(room, -1, nullptr, nullptr);
        phase_ = Phase::Waiting;
        return updateWaiting(room);
    }
    ++dealNumber_;
    // The round counts within a game, the deal number over the table's whole life. A format that
    // does not span deals has no game_, so each of its deals is round 1 and holds its stakes anew.
    round_ = continuing ? round_ + 1 : 1;
    // The deal number keeps two ids apart even if they are made in the same millisecond.
    dealId_ = room.roomId() + "-" + std::to_string(now_) + "-" + std::to_string(dealNumber_);
    // The game must exist before the stakes are held, because its id names the hold, and before
    // the first deal is recorded.
    if (!continuing && format_.spansDeals()) beginGame(room, players);
    // Resets what belongs to one deal. The score and the seat's part in the game are kept, and the
    // extra thinking time is granted afresh for the deal.
    for (int i : players) {
        TableSeat& t = seats_[static_cast<std::size_t>(i)];
        t.inDeal = true;
        t.status = TableSeat::kPlaying;
        t.hand.clear();
        t.groups.clear();
        t.drew = false;
        t.missedTurns = 0;
        t.extraMillis = settings_.extraSeconds * 1000LL;
        t.finalSent = false;
        t.points = 0;
        t.invalidShow = false;
    }
    // A game's entries are held once, before its first deal.
    if (movesMoney() && round_ == 1) return reserveStakes(room);
    deal(room);
}

// Asks for all the players' stakes in one hold and stays in Reserving until the answer. deal is
// called only if everyone is covered and nobody has left meanwhile.
void RummyTableLogic::reserveStakes(TableRoom& room) {
    phase_ = Phase::Reserving;
    std::vector<Settlement::Hold> holds;
    for (const auto& t : seats_)
        if (t.inDeal) holds.push_back({t.userId, entryPaise()});
    std::weak_ptr<bool> alive = alive_;
    TableRoom* roomPtr = &room;
    const std::string dealId = dealId_;
    // A game's entries are held under the game's id, a single deal's stakes under the deal's. Both
    // are copied, since the members may have changed when the answer comes.
    const std::string holdId = game_ ? game_->gameId() : dealId_;
    settings_.settlement->reserve(
        holdId, holds, [this, alive, roomPtr, dealId, holdId](bool ok, std::vector<std::string> refused) {
            // An answer counts only for the deal that asked for it: once the phase or the deal id
            // has moved on, it is ignored.
            if (alive.expired() || !*alive.lock() || phase_ != Phase::Reserving || dealId != dealId_) return;
            now_ = serverClock_.nowMillis();
            bool someoneLeft = false;
            for (auto& t : seats_) someoneLeft = someoneLeft || (t.inDeal && t.leaving);
            if (ok && refused.empty() && !someoneLeft) return deal(*roomPtr);
            // The deal does not start: whoever could not cover the stake gives up the seat.
            for (const std::string& userId : refused) {
                roomPtr->sendTo(userId, ServerMessages::leaveForCoin(userId));
                if (const int s = seatOf(userId); s >= 0) seats_[static_cast<std::size_t>(s)].leaving = true;
            }
            // Release the holds taken: a deal with no moves settles to nothing.
            if (ok) releaseHold(*roomPtr, holdId);
            // Calls the attempt off. With the phase at Waiting, updateWaiting counts who is left:
            // two or more can start a new countdown, so a hold that failed without naming anyone
            // is simply tried again with the same players.
            for (auto& t : seats_) t.inDeal = false;
            abandonGame();
            phase_ = Phase::Waiting;
            freeLeavingSeats(*roomPtr);
            updateWaiting(*roomPtr);
        });
}

// Deals to the seats startDeal marked with inDeal. The cards move from one shuffled list, whose
// front is the top of the closed deck, to the hands, the joker and the open pile, and each step
// goes into the record as it happens.
void RummyTableLogic::deal(TableRoom& room) {
    std::vector<int> players;
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].inDeal) players.push_back(static_cast<int>(i));
    const int decks = players.size() <= 2 ? settings_.decksForTwo : settings_.decksForMore;
    const DealDeck::Seed seed = settings_.seedSource ? settings_.seedSource(dealNumber_) : DealDeck::randomSeed();
    deck_ = DealDeck::fromSeed(seed, decks);
    std::vector<DealDeck::Card> order = deck_->order();
    // Lets the settings rearrange the shuffled deck before a card is taken.
    if (settings_.stackDeck) settings_.stackDeck(order);
    closed_.assign(order.begin(), order.end());
    pile_.clear();
    pileDiscarded_.clear();
    dead_.clear();
    finish_.reset();
    discardsBySeat_.assign(seats_.size(), {});
    reshuffles_ = 0;
    declarer_ = -1;
    turnSeat_ = -1;
    turnNumber_ = 0;

    DealRecorder::Header header;
    header.dealId = dealId_;
    header.table = room.roomId();
    header.gameType = gameType_;
    header.variant = variant_;
    header.stakePaise = stakePaise_;
    header.decks = decks;
    header.seed = DealDeck::hex(seed);
    // The commitment is sent out before the cards and the seed itself with the result, so players
    // can check afterwards that the deck was fixed before the deal.
    header.commitment = DealDeck::commitment(seed);
    header.gameId = game_ ? game_->gameId() : dealId_;
    header.round = round_;
    header.variantType = variantType_;
    recorder_.begin(header, now_);
    for (int i : players)
        recorder_.addPlayer(i + 1, seats_[static_cast<std::size_t>(i)].userId,
                            seats_[static_cast<std::size_t>(i)].name);

    room.broadcast(tagged("START_DEAL"));
    sendRoomInfo(room, nullptr);
    // Each seat of a Pool or Deals game shows its running score; without this a seat that dropped
    // last deal would still read "Drop" until this deal's result.
    if (format_.spansDeals()) {
        for (int i : players) {
            const TableSeat& t = seats_[static_cast<std::size_t>(i)];
            json total = tagged("TOTAL_POINT");
            total["PLAYER"] = t.userId;
            total["STATE"] = t.status;
            total["SCORE"] = std::to_string(t.score);
            total["VALUE"] = "0";
            room.broadcast(total);
        }
    }
    // The toss decides the first deal, and any deal whose last first player is not in it.
    // Otherwise the first turn moves on by one playing seat.
    if (dealNumber_ == 1 || firstSeat_ < 0 || !seats_[static_cast<std::size_t>(firstSeat_)].inDeal) {
        toss(room);
    } else {
        firstSeat_ = nextPlaying(firstSeat_);
        // The dealer is the player whose next playing seat has the first turn. With seats 0, 1 and
        // 3 dealt and seat 1 first last time, seat 3 starts now and seat 1 deals. The front of the
        // list is only a starting value.
        dealer_ = players.front();
        for (int i : players)
            if (nextPlaying(i) == firstSeat_) dealer_ = i;
    }
    json dealer = tagged("DEALER");
    dealer["PLAYER"] = seats_[static_cast<std::size_t>(dealer_)].userId;
    room.broadcast(dealer);
    json commit = tagged("DECK_COMMIT");
    commit["VALUE"] = header.commitment;
    room.broadcast(commit);
    room.broadcast(ServerMessages::gameState(2));

    // Thirteen consecutive cards from the top to each seat in seat order, then the joker, then the open card.
    for (int i : players) {
        TableSeat& t = seats_[static_cast<std::size_t>(i)];
        json ids = json::array();
        for (int k = 0; k < kHandSize; ++k) {
            t.hand.push_back(closed_.front());
            ids.push_back(closed_.front().id);
            closed_.pop_front();
        }
        recorder_.move(now_, "deal", json{{"user", t.userId}, {"cards", ids}});
    }
    // The joker stays out of every pile and hand for the whole deal, and checkInvariants counts it
    // separately.
    joker_ = closed_.front();
    closed_.pop_front();
    // Set before the hands are sent, because card marks jokers by this deal's wild rank.
    scoring_ = DealScoring(DealScoring::wildRankOf(joker_.face));
    recorder_.setJoker(joker_.face);
    recorder_.move(now_, "joker", json{{"card", joker_.id}});
    pile_.push_back(closed_.front());
    // pileDiscarded_ runs alongside pile_, one flag per card, and both must change together. The
    // card turned up by the deal is not a discard, so drawOpen lets a player take it even if it is
    // a joker.
    pileDiscarded_.push_back(false);
    closed_.pop_front();
    recorder_.move(now_, "open", json{{"card", pile_.back().id}});

    for (int i : players) {
        const TableSeat& t = seats_[static_cast<std::size_t>(i)];
        json info = tagged("CARDS_INFO");
        info["PLAYER"] = t.userId;
        info["CARDS"] = cards(t.hand);
        room.sendTo(t.userId, info);
        json handed = tagged("CARDS");
        handed["PLAYER"] = t.userId;
        room.broadcast(handed);
    }
    json joker = card(joker_);
    joker["TAG"] = "JOKER_CARD";
    room.broadcast(joker);
    json open = card(pile_.back());
    open["TAG"] = "OPEN_CARD";
    room.broadcast(open);
    json close = tagged("CLOSE_CARD");
    close["VALUE"] = std::to_string(closed_.size());
    room.broadcast(close);
    room.broadcast(ServerMessages::gameState(3));
    // The phase comes first: beginTurn can lead straight to a move, and it tests for Play before
    // it applies an automatic drop.
    phase_ = Phase::Play;
    beginTurn(room, firstSeat_);
}

// At least one seat must be in the deal, as the winner is then read without a test; startDeal
// calls for a deal only with two or more.
void RummyTableLogic::toss(TableRoom& room) {
    // One card per player from a full pack; the highest rank (ace high), then the higher suit, plays first.
    std::vector<std::int32_t> faces(52);
    for (int f = 0; f < 52; ++f) faces[static_cast<std::size_t>(f)] = f + 1;
    std::shuffle(faces.begin(), faces.end(), random_);
    // The factor of 10 lets the rank decide and the suit only break ties: an ace counts 14, so an
    // ace of suit 1 makes 141 and beats a king of suit 3 with 133.
    auto strength = [](std::int32_t face) {
        const int rank = FaceCode::rankOf(face) == 1 ? 14 : FaceCode::rankOf(face);
        return rank * 10 + FaceCode::suitOf(face);
    };
    int best = -1;
    std::int32_t bestStrength = -1;
    std::size_t next = 0;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        if (!seats_[i].inDeal) continue;
        const std::int32_t face = faces[next++];
        // A toss card is not part of the deck in play, so it has no card id and carries -1.
        json m = card(DealDeck::Card{-1, face});
        m["TAG"] = "TOSS_CARD";
        m["PLAYER"] = seats_[i].userId;
        room.broadcast(m);
        if (strength(face) > bestStrength) {
            bestStrength = strength(face);
            best = static_cast<int>(i);
        }
    }
    json winner = tagged("TOSS_WINNER");
    winner["DISPLAY_NAME"] = seats_[static_cast<std::size_t>(best)].name;
    room.broadcast(winner);
    firstSeat_ = best;
    // The dealer sits before the first player.
    dealer_ = best;
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].inDeal && nextPlaying(static_cast<int>(i)) == best) dealer_ = static_cast<int>(i);
}

// Gives a seat the turn and announces it. The tick at the end sends the first TIME message at once
// instead of leaving it to the next tick of the room.
void RummyTableLogic::beginTurn(TableRoom& room, int seatIndex) {
    turnSeat_ = seatIndex;
    ++turnNumber_;
    drawnThisTurn_.reset();
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    // The turn has its fixed seconds first and then whatever the seat has left of its extra time
    // for the deal.
    clock_.start(now_, settings_.turnSeconds, seat.extraMillis);
    json turn = tagged("TURN");
    turn["PLAYER"] = seat.userId;
    turn["DISPLAY_NAME"] = seat.name;
    turn["TIME"] = settings_.turnSeconds;
    room.broadcast(turn);
    for (const std::string& member : room.memberIds()) {
        json current = tagged("CURRENT_TURN");
        current["PLAYER"] = seat.userId;
        current["VALUE"] = member;
        current["DISPLAY_NAME"] = seat.name;
        room.sendTo(member, current);
    }
    // Must be set before tickTurn, which compares it with the time. With no pause configured the
    // bot acts within this very call.
    if (seat.bot) botActAt_ = now_ + botThink();
    tickTurn(room);
    // tickTurn may already have ended this turn or the whole deal, so the drop applies only if the
    // seat still holds the turn.
    if (phase_ == Phase::Play && turnSeat_ == seatIndex && seat.autoDrop) drop(room, seatIndex);
}

void RummyTableLogic::tickTurn(TableRoom& room) {
    if (turnSeat_ < 0) return;
    const TableSeat& seat = seats_[static_cast<std::size_t>(turnSeat_)];
    const auto reading = clock_.read(now_);
    // Time out comes before the bot's move, so a bot is bound by the same clock as a player.
    if (reading.expired) return timeOut(room);
    // Ticks come more often than once a second; the room is told the time only when a new second
    // begins.
    if (clock_.secondStarted(now_)) {
        json time = tagged("TIME");
        time["PLAYER"] = seat.userId;
        time["VALUE"] = reading.secondsLeft;
        time["TIMER_TYPE"] = reading.normal;
        time["TURN_ID"] = turnId();
        room.broadcast(time);
    }
    if (seat.bot && now_ >= botActAt_) botMove(room);
}

void RummyTableLogic::timeOut(TableRoom& room) {
    const int s = turnSeat_;
    TableSeat& seat = seats_[static_cast<std::size_t>(s)];
    // Counts the missed turns of the whole deal, not only those in a row: a turn played in time
    // does not set it back, only the next deal does.
    ++seat.missedTurns;
    // The limit is tested before the hand, so a player who reaches it is dropped even after
    // drawing, and drop counts the points for that case.
    if (seat.missedTurns >= settings_.missedTurnsToDrop) return drop(room, s);
    if (seat.hand.size() == kHandSize + 1) {
        // The turn ran out after a draw: the drawn card goes back to the open deck.
        const std::int32_t id = drawnThisTurn_.value_or(seat.hand.back().id);
        return discard(room, s, id);
    }
    // Nothing was drawn, so no card moves and the turn passes with 13 cards in the hand.
    endTurn(room);
    passTurn(room);
}

void RummyTableLogic::endTurn(TableRoom& room) {
    if (turnSeat_ < 0) return;
    TableSeat& seat = seats_[static_cast<std::size_t>(turnSeat_)];
    // What is left of the extra time goes back to the seat for its next turn. turnSeat_ is not
    // cleared here, because passTurn still needs it to find the next player.
    seat.extraMillis = clock_.stop(now_);
    json stop = tagged("TIMER_STOP");
    stop["PLAYER"] = seat.userId;
    room.broadcast(stop);
}

// Passes on from turnSeat_, which may belong to a player who has just gone out. With fewer than
// two players left no turn starts, and ending the deal is up to the caller.
void RummyTableLogic::passTurn(TableRoom& room) {
    const int from = turnSeat_;
    turnSeat_ = -1;
    if (playingCount() < 2) return;
    beginTurn(room, nextPlaying(from));
}

bool RummyTableLogic::refillClosed() {
    if (!closed_.empty()) return true;
    // The top card stays in place, so a pile of one card has nothing to give. Cards of players who
    // are out lie in dead_ and do not come back.
    if (pile_.size() < 2) return false;
    // The open pile but its top card becomes the closed deck, ordered from the deal's seed.
    std::vector<DealDeck::Card> pile(pile_.begin(), pile_.end() - 1);
    // The number of the reshuffle goes into the shuffle together with the deal's seed. The record
    // notes it with the cards in their old order, so the new order can be worked out again from
    // the seed.
    ++reshuffles_;
    json ids = json::array();
    for (const auto& c : pile) ids.push_back(c.id);
    recorder_.move(now_, "reshuffle", json{{"number", reshuffles_}, {"cards", ids}});
    const auto order = DealDeck::reshuffle(deck_->seed(), reshuffles_, std::move(pile));
    closed_.assign(order.begin(), order.end());
    // Both lists keep only their last entry, so the flag still belongs to the card on top.
    pile_.erase(pile_.begin(), pile_.end() - 1);
    pileDiscarded_.erase(pileDiscarded_.begin(), pileDiscarded_.end() - 1);
    return true;
}

void RummyTableLogic::drawClosed(TableRoom& room, int seatIndex) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    if (!refillClosed()) return refuse(room, seatIndex, seat.userId, "CANT_PICK", "The closed deck is empty");
    const DealDeck::Card drawn = closed_.front();
    closed_.pop_front();
    seat.hand.push_back(drawn);
    // Stays set for the rest of the deal, as it decides what a later drop costs.
    seat.drew = true;
    // Remembered for a turn that runs out: timeOut puts back this card and not one of the player's
    // choosing.
    drawnThisTurn_ = drawn.id;
    recorder_.move(now_, "draw", json{{"user", seat.userId}, {"from", "closed"}, {"card", drawn.id}});
    json mine = card(drawn);
    mine["TAG"] = "YOUR_NEW_CARD";
    mine["PLAYER"] = seat.userId;
    room.sendTo(seat.userId, mine);
    // The others see only that a card left the closed deck.
    json back = card(DealDeck::Card{-1, FaceCode::kBack});
    back["TAG"] = "YOUR_NEW_CARD";
    back["PLAYER"] = seat.userId;
    for (const std::string& member : room.memberIds())
        if (member != seat.userId) room.sendTo(member, back);
    // The bot pauses again before its discard, so its draw and its discard fall on different
    // ticks.
    if (seat.bot) botActAt_ = now_ + botThink();
}

void RummyTableLogic::drawOpen(TableRoom& room, int seatIndex) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    if (pile_.empty()) return refuse(room, seatIndex, seat.userId, "CANT_PICK", "The open deck is empty");
    const DealDeck::Card top = pile_.back();
    // Only the joker turned up by the deal itself may be taken; a joker another player threw away
    // stays where it is. botMove tests the same rule beforehand.
    if (pileDiscarded_.back() && DealScoring::isJoker(top.face, scoring_.wildRank()))
        return refuse(room, seatIndex, seat.userId, "CANT_PICK", "A discarded joker cannot be picked");
    pile_.pop_back();
    pileDiscarded_.pop_back();
    seat.hand.push_back(top);
    seat.drew = true;
    drawnThisTurn_ = top.id;
    recorder_.move(now_, "draw", json{{"user", seat.userId}, {"from", "open"}, {"card", top.id}});
    json m = card(top);
    m["TAG"] = "YOUR_DEAL_CARD";
    m["PLAYER"] = seat.userId;
    // The open card was in sight of everyone, so unlike a draw from the closed deck its face goes
    // to the whole room.
    room.broadcast(m);
    if (seat.bot) botActAt_ = now_ + botThink();
}

// The card must be in the hand, since the search result is used as it is. handle checks this
// beforehand; timeOut and botMove take the id from the hand itself.
void RummyTableLogic::discard(TableRoom& room, int seatIndex, std::int32_t cardId) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    auto it = std::find_if(seat.hand.begin(), seat.hand.end(), [&](const auto& c) { return c.id == cardId; });
    const DealDeck::Card gone = *it;
    seat.hand.erase(it);
    pile_.push_back(gone);
    pileDiscarded_.push_back(true);
    discardsBySeat_[static_cast<std::size_t>(seatIndex)].push_back(gone.face);
    recorder_.move(now_, "discard", json{{"user", seat.userId}, {"card", gone.id}});
    endTurn(room);
    json m = tagged("MY_CARD");
    m["PLAYER"] = seat.userId;
    m["INDEX"] = gone.face;
    m["VALUE"] = std::to_string(gone.id);
    room.broadcast(m);
    json history = tagged("PLAYER_DISCARD");
    history["PLAYER_ID"] = seat.userId;
    history["CARDS"] = discardPairs(seatIndex);
    room.broadcast(history);
    // Comes last, because the next turn may begin with moves of its own whose messages have to
    // follow this discard.
    passTurn(room);
}

void RummyTableLogic::drop(TableRoom& room, int seatIndex) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    // A player can also go out while another has the turn, for example by leaving the table.
    const bool wasTurn = turnSeat_ == seatIndex;
    // Fixed at the moment of the drop and dependent on whether the player has drawn in this deal;
    // finishDeal leaves these points alone.
    seat.points = format_.dropPoints(seat.drew);
    // From here isPlaying is false for the seat, which the count in afterPlayerOut relies on.
    seat.status = TableSeat::kDropped;
    recorder_.move(now_, "drop", json{{"user", seat.userId}, {"points", seat.points}});
    json pack = tagged("PACK_PLAYER");
    pack["PLAYER"] = seat.userId;
    pack["DISPLAY_NAME"] = seat.name;
    room.broadcast(pack);
    json notice = tagged("PACK_MESSAGE");
    notice["PLAYER"] = seat.userId;
    notice["VALUE"] = "You dropped this deal: " + std::to_string(seat.points) + " points";
    room.sendTo(seat.userId, notice);
    afterPlayerOut(room, seatIndex, wasTurn);
}

// Shared by a drop and a wrong show. The caller must have fixed the seat's points and status
// already, so that the counts below see it as out.
void RummyTableLogic::afterPlayerOut(TableRoom& room, int seatIndex, bool wasTurn) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    // The cards are set aside, not thrown away: they do not return to play, yet checkInvariants
    // can still account for each card of the deck.
    dead_.insert(dead_.end(), seat.hand.begin(), seat.hand.end());
    seat.hand.clear();
    if (wasTurn) endTurn(room);
    sendRoomInfo(room, nullptr);
    // A practice deal with no person left in it has nobody to play for: the next bot takes it.
    const bool personPlaying = [&] {
        for (std::size_t i = 0; i < seats_.size(); ++i)
            if (isPlaying(static_cast<int>(i)) && !seats_[i].bot) return true;
        return false;
    }();
    if (playingCount() == 1 || (isPractice() && !personPlaying && !settings_.botsOnly)) {
        // The last player left wins without a show. finishDeal also takes the turn away, so nobody
        // may act after this.
        turnSeat_ = -1;
        return finishDeal(room, nextPlaying(seatIndex));
    }
    // If someone else has the turn, it simply goes on with its clock untouched.
    if (wasTurn) {
        turnSeat_ = seatIndex;
        passTurn(room);
    }
}

// Expects 14 cards with the chosen one among them. That card becomes the finish card, which leaves
// 13 to be judged, and the table then waits for the declarer's groups.
void RummyTableLogic::show(TableRoom& room, int seatIndex, std::int32_t cardId) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    auto it = std::find_if(seat.hand.begin(), seat.hand.end(), [&](const auto& c) { return c.id == cardId; });
    finish_ = *it;
    seat.hand.erase(it);
    recorder_.move(now_, "show", json{{"user", seat.userId}, {"card", cardId}});
    // Must run while turnSeat_ still names the player: endTurn does nothing without a turn, and
    // the unused extra time would not be saved.
    endTurn(room);
    turnSeat_ = -1;
    declarer_ = seatIndex;
    phase_ = Phase::Declare;
    deadline_ = now_ + settings_.declareSeconds * 1000LL;
    room.broadcast(ServerMessages::gameState(4));
    room.broadcast(tagged("REQUEST_DECLARE"));
    json request = tagged("REQUEST_SHOW_CARD");
    request["PLAYER"] = seat.userId;
    request["DISPLAY_NAME"] = seat.name;
    request["TIME"] = settings_.declareSeconds;
    request["VALUE"] = "Declare your cards";
    room.broadcast(request);
    json done = tagged("DONE");
    done["PLAYER"] = seat.userId;
    done["VALUE"] = std::to_string(cardId);
    room.sendTo(seat.userId, done);
    if (seat.bot) {
        // A bot shows only a hand it has already arranged into a declaration.
        const auto groups = scoring_.best(seat.hand);
        seat.groups.clear();
        for (const auto& g : groups) {
            seat.groups.emplace_back();
            for (const auto& c : g) seat.groups.back().push_back(c.id);
        }
        // There is no arrangement to wait for, so the show is judged at once.
        judgeShow(room);
    }
}

void RummyTableLogic::judgeShow(TableRoom& room) {
    // The declarer's message, the deadline and the declarer leaving all lead here; whichever comes
    // first judges the show.
    if (phase_ != Phase::Declare) return;
    TableSeat& seat = seats_[static_cast<std::size_t>(declarer_)];
    // The finish card may still stand in the arrangement the app sent: it is not part of the hand now.
    auto ids = seat.groups;
    // With 8 as the finish card, a sent group of 5, 6, 7 and 8 is judged as 5, 6 and 7. Without
    // this the groups would name a card that is no longer in the hand.
    for (auto& g : ids) std::erase(g, finish_ ? finish_->id : -1);
    const auto groups = DealScoring::groupsOf(ids, seat.hand);
    DealScoring::Judgement judgement;
    if (groups) judgement = scoring_.judge(*groups);
    json groupIds = json::array();
    if (groups) {
        for (std::size_t g = 0; g < groups->size(); ++g) {
            json one = json::array();
            for (const auto& c : (*groups)[g]) one.push_back(c.id);
            groupIds.push_back(one);
            json info = tagged("GROUP_INFO");
            info["PLAYER"] = seat.userId;
            info["GROUP_NUMBER"] = static_cast<int>(g);
            info["VALUE"] = judgement.verdicts[g];
            room.broadcast(info);
        }
    } else {
        // No arrangement that covers the hand: the record still shows the cards the show was made with,
        // as one group, so the verifier can follow them and judge the show wrong as the table did.
        json one = json::array();
        for (const auto& c : seat.hand) one.push_back(c.id);
        groupIds.push_back(one);
    }
    const bool valid = groups && judgement.declarable;
    recorder_.move(now_, "declare", json{{"user", seat.userId}, {"groups", groupIds}, {"valid", valid}});
    seat.finalSent = true;
    if (valid) {
        json m = tagged("VALID_DACLARATION");
        m["PLAYER"] = seat.userId;
        m["VALUE"] = seat.name + " made a valid declaration";
        room.broadcast(m);
        // The declarer has won, but the others may still arrange their cards to lower their
        // points, in a time of their own.
        phase_ = Phase::Finals;
        deadline_ = now_ + settings_.declareSeconds * 1000LL;
        bool waiting = false;
        for (std::size_t i = 0; i < seats_.size(); ++i) {
            TableSeat& t = seats_[i];
            if (!isPlaying(static_cast<int>(i)) || static_cast<int>(i) == declarer_) continue;
            if (t.bot || t.leaving) {
                // Bots and players who are leaving will send nothing, so they count as done. If
                // nobody else is left, the deal ends right away.
                t.finalSent = true;
                continue;
            }
            waiting = true;
            json finish = tagged("GAME_FINISH");
            finish["PLAYER"] = t.userId;
            finish["TIME"] = settings_.declareSeconds;
            finish["VALUE"] = "Group your cards and submit";
            room.sendTo(t.userId, finish);
        }
        if (!waiting) finishDeal(room, declarer_);
        return;
    }
    json m = tagged("INVALID_DACLARATION");
    m["PLAYER"] = seat.userId;
    m["VALUE"] = seat.name + " made a wrong show: 80 points";
    room.broadcast(m);
    // A wrong show costs the full cap whatever the hand is worth.
    seat.points = kMaxPoints;
    seat.invalidShow = true;
    seat.status = TableSeat::kDropped;
    // The finish card leaves the deal with the hand; the deal goes on for the others.
    dead_.push_back(*finish_);
    finish_.reset();
    phase_ = Phase::Play;
    room.broadcast(ServerMessages::gameState(3));
    // Called as if out of turn, because show has already stopped the clock and taken the turn
    // away.
    afterPlayerOut(room, declarer_, false);
    // If the deal goes on, nobody holds the turn now, so it passes to the player after the
    // declarer. If afterPlayerOut ended the deal, the phase is Result and declarer_ is cleared, so
    // this must be skipped.
    if (phase_ == Phase::Play && turnSeat_ < 0) {
        turnSeat_ = declarer_;
        passTurn(room);
    }
}

void RummyTableLogic::acceptFinal(TableRoom& room, int seatIndex) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    seat.finalSent = true;
    // The verdicts are feedback for this player alone. Its points are worked out later, in
    // finishDeal.
    if (const auto groups = DealScoring::groupsOf(seat.groups, seat.hand)) {
        const auto judgement = scoring_.judge(*groups);
        for (std::size_t g = 0; g < groups->size(); ++g) {
            json info = tagged("GROUP_INFO");
            info["PLAYER"] = seat.userId;
            info["GROUP_NUMBER"] = static_cast<int>(g);
            info["VALUE"] = judgement.verdicts[g];
            room.sendTo(seat.userId, info);
        }
    }
    // The last player to submit ends the deal; until then the deadline is still running.
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (isPlaying(static_cast<int>(i)) && !seats_[i].finalSent) return;
    finishDeal(room, declarer_);
}

// The one end of each deal: counts the hands still in play, settles, announces the result, clears
// the cards and opens the result pause. winnerSeat must be a seat of this deal. The order matters,
// because the messages need the settled scores and the hands.
void RummyTableLogic::finishDeal(TableRoom& room, int winnerSeat) {
    clock_.stop(now_);
    turnSeat_ = -1;
    std::map<int, std::vector<DealScoring::Group>> finalGroups;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        TableSeat& t = seats_[i];
        if (!t.inDeal) continue;
        if (static_cast<int>(i) == winnerSeat) {
            t.points = 0;
            const auto groups = DealScoring::groupsOf(t.groups, t.hand);
            // A winner whose rivals all went out may not have arranged its cards, so the best
            // grouping is shown instead.
            finalGroups[static_cast<int>(i)] = groups ? *groups : scoring_.best(t.hand);
            continue;
        }
        if (!isPlaying(static_cast<int>(i))) continue;  // dropped or wrong show: points already fixed
        // Counted as the hand counts: the player's own last arrangement, else the best one.
        const auto own = DealScoring::groupsOf(t.groups, t.hand);
        // A player's own arrangement counts even if a better one exists; the search steps in only
        // when the groups do not fit the hand.
        const auto groups = own ? *own : scoring_.best(t.hand);
        // A hand worth 95 costs 80.
        t.points = std::min(kMaxPoints, scoring_.judge(groups).points);
        finalGroups[static_cast<int>(i)] = groups;
        json ids = json::array();
        for (const auto& g : groups) {
            json one = json::array();
            for (const auto& c : g) one.push_back(c.id);
            ids.push_back(one);
        }
        recorder_.move(now_, "declare", json{{"user", t.userId}, {"groups", ids}, {"valid", false}});
    }
    // Comes before the messages below, since it brings the scores up to date and fills
    // lastResults_, which they read.
    settleDeal(room, winnerSeat, finalGroups);

    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const TableSeat& t = seats_[i];
        if (!t.inDeal) continue;
        json total = tagged("TOTAL_POINT");
        total["PLAYER"] = t.userId;
        total["STATE"] = t.status;
        total["SCORE"] = std::to_string(t.score);
        total["VALUE"] = std::to_string(t.points);
        room.broadcast(total);
    }
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const TableSeat& t = seats_[i];
        if (!t.inDeal) continue;
        json row = tagged("RESULT");
        row["PLAYER"] = t.userId;
        row["DISPLAY_NAME"] = t.name;
        row["WINNER"] = static_cast<int>(i) == winnerSeat;
        json hand = json::array();
        if (auto it = finalGroups.find(static_cast<int>(i)); it != finalGroups.end()) {
            for (std::size_t g = 0; g < it->second.size(); ++g) {
                // A card back stands between two groups, so one flat list still shows where each
                // group ends.
                if (g > 0) hand.push_back(card(DealDeck::Card{-1, FaceCode::kBack}));
                for (const auto& c : it->second[g]) hand.push_back(card(c));
            }
        }
        row["VALUE"] = std::move(hand);
        row["POINT"] = std::to_string(t.points);
        row["SCORE"] = std::to_string(t.score);
        row["PACK_STATE"] = static_cast<int>(i) == winnerSeat ? "" : statusOf(static_cast<int>(i), winnerSeat);
        room.broadcast(row);
    }
    json message = tagged("RESULT_MESSAGE");
    message["ROOM_MESSAGE"] = seats_[static_cast<std::size_t>(winnerSeat)].name + " won the deal";
    room.broadcast(message);
    if (!format_.spansDeals()) {
        for (const auto& result : lastResults_) {
            const std::string userId = result["userId"];
            json m = tagged(result["winner"].get<bool>() ? "WINNER" : "LOSS_GAME");
            m["PLAYER"] = userId;
            // The tag already says win or loss, so the amount is sent without its sign.
            m["VALUE"] = rupees(std::llabs(result["paise"].get<std::int64_t>()));
            room.broadcast(m);
        }
    }
    // A Pool or Deals game goes on unless this deal decided it.
    const bool gameOver = !format_.spansDeals() || decideGame(room);
    // The seed belongs to the commitment sent at the start of the deal and is given away only now,
    // when no card of this deck will be played again.
    json reveal = tagged("DECK_REVEAL");
    reveal["VALUE"] = DealDeck::hex(deck_->seed());
    room.broadcast(reveal);
    // "ROUND_FINISH" closes the players' result boards, so it waits for the end of the result pause.
    room.broadcast(ServerMessages::gameState(8));
    if (gameOver)
        room.broadcast(ServerMessages::newGameWaiting("The next game starts in " +
                                                      std::to_string(settings_.nextDealSeconds) + " seconds"));
    else
        room.broadcast(tagged("WAITING_FOR_NEXT_ROUND"));

    // Every card goes back: the table holds no cards between deals.
    for (auto& t : seats_) {
        // Only now may the hands go: the result rows and the record were built from them.
        t.hand.clear();
        t.groups.clear();
        t.inDeal = false;
        // Players who are out of a game that goes on keep showing as dropped; after the game has
        // ended all seated players show as ready.
        if (t.occupied()) t.status = t.inGame && t.eliminated ? TableSeat::kDropped : TableSeat::kPlaying;
    }
    closed_.clear();
    pile_.clear();
    pileDiscarded_.clear();
    dead_.clear();
    finish_.reset();
    // No deck means no deal: card marks no jokers without it, and checkInvariants then expects all
    // hands to be empty.
    deck_.reset();
    declarer_ = -1;
    phase_ = Phase::Result;
    deadline_ = now_ + settings_.nextDealSeconds * 1000LL;
    if (!gameOver) {
        // Comes after the phase and the deadline are set, because a rejoin or a split is accepted
        // only during the result pause.
        offerRejoins(room);
        offerSplit(room);
    }
}

void RummyTableLogic::scoreDeal(int winnerSeat) {
    if (format_.isDeals()) {
        std::vector<std::int64_t> chips;
        std::vector<int> points;
        // Keeps the seat behind each position of the gap-free lists. With seats 0, 2 and 5 dealt
        // and seat 2 winning, the winner is position 1 and the new chips go back to the right
        // seats.
        std::vector<std::size_t> dealt;
        std::size_t winner = 0;
        for (std::size_t i = 0; i < seats_.size(); ++i) {
            if (!seats_[i].inDeal) continue;
            if (static_cast<int>(i) == winnerSeat) winner = dealt.size();
            dealt.push_back(i);
            chips.push_back(seats_[i].score);
            points.push_back(seats_[i].points);
        }
        DealsScoring::settleDeal(chips, points, winner);
        for (std::size_t k = 0; k < dealt.size(); ++k) seats_[dealt[k]].score = chips[k];
        return;
    }
    const PoolScoring pool(format_);
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        TableSeat& t = seats_[i];
        if (!t.inDeal || static_cast<int>(i) == winnerSeat) continue;
        // In a Pool game points pile up over the deals and only the losers add to theirs; whoever
        // reaches the format's limit is eliminated.
        t.score += t.points;
        if (format_.isPool() && pool.eliminated(t.score)) t.eliminated = true;
    }
}

// The order decides where several hold: a player who left has usually been dropped as well and
// reads "Left", and a wrong show also sets the dropped status, so it is tested before that.
std::string RummyTableLogic::statusOf(int seatIndex, int winnerSeat) const {
    const TableSeat& t = seats_[static_cast<std::size_t>(seatIndex)];
    if (seatIndex == winnerSeat) return "WINNER";
    if (t.leaving) return "Left";
    if (t.eliminated) return "Eliminated";
    if (t.invalidShow) return "Wrong show";
    if (t.status == TableSeat::kDropped) return "Dropped";
    return "Lost";
}

void RummyTableLogic::settleDeal(TableRoom& room, int winnerSeat,
                                 const std::map<int, std::vector<DealScoring::Group>>& hands) {
    // A Pool or Deals game moves its money once, when it ends.
    const bool money = movesMoney() && !format_.spansDeals();
    // Runs first, because the result rows take each seat's new score and its status, which can
    // become "Eliminated" here.
    scoreDeal(winnerSeat);
    std::int64_t winnings = 0;
    std::vector<Settlement::Change> changes;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        TableSeat& t = seats_[i];
        if (!t.inDeal || static_cast<int>(i) == winnerSeat) continue;
        // Points times the stake per point: 25 points at 50 paise cost 1250 paise.
        const std::int64_t lost = money ? t.points * stakePaise_ : 0;
        winnings += lost;
        changes.push_back({t.userId, -lost});
    }
    // The platform's fee, rounded down to the paisa.
    const std::int64_t fee = winnings * settings_.feePercent / 100;
    const TableSeat& winner = seats_[static_cast<std::size_t>(winnerSeat)];
    // The losses, the winner's share and the fee cancel out: of 1250 paise lost, a fee of 10
    // percent takes 125 and the winner gets 1125.
    changes.push_back({winner.userId, winnings - fee});
    for (const auto& change : changes) {
        // Finds the seat because players who leave during a deal keep theirs until it is over; an
        // emptied seat would give -1 here.
        const int s = seatOf(change.userId);
        const TableSeat& t = seats_[static_cast<std::size_t>(s)];
        DealRecorder::Result row;
        row.userId = change.userId;
        row.points = t.points;
        row.winner = s == winnerSeat;
        row.paise = change.paise;
        row.score = format_.spansDeals() ? t.score : t.points;
        row.status = statusOf(s, winnerSeat);
        row.cards = json::array();
        if (auto it = hands.find(s); it != hands.end()) {
            for (std::size_t g = 0; g < it->second.size(); ++g) {
                if (g > 0) row.cards.push_back(json{{"CARD_INDEX", -1}});
                for (const auto& c : it->second[g]) row.cards.push_back(json{{"INDEX", c.id}, {"CARD_INDEX", c.face}});
            }
        }
        recorder_.addResult(row);
    }
    recorder_.setFee(fee);
    json record = recorder_.record();
    // Kept for finishDeal, which announces wins and losses from it, so it must be taken before the
    // record is moved away.
    lastResults_ = record["result"];
    lastRecord_ = record.dump();
    lastDealId_ = dealId_;
    // The game lists its deals by id, so that its closing summary can refer to them.
    if (game_) game_->addDeal(dealId_);
    if (!money) return storeRecord(room, dealId_, record);
    Settlement::Deal deal;
    deal.dealId = dealId_;
    deal.tableId = room.roomId();
    deal.changes = changes;
    deal.feePaise = fee;
    deal.record = std::move(record);
    const std::string dealId = dealId_;
    // The callback takes a copy of the id and nothing of the table, so it needs no check whether
    // the table still exists.
    settings_.settlement->settle(deal, [dealId](bool ok) {
        if (!ok) std::cerr << "rummy-room-server: the settlement of deal " << dealId << " failed\n";
    });
}

void RummyTableLogic::storeRecord(TableRoom& room, const std::string& id, const json& record) {
    // Deals without money are kept too: the score board and the hand history read them.
    if (!settings_.settlement) return;
    settings_.settlement->record(id, room.roomId(), record, [id](bool ok) {
        if (!ok) std::cerr << "rummy-room-server: the record of " << id << " was not stored\n";
    });
}

// Settles the hold with no changes, so nobody gains or loses. It is called only from the answers
// to a hold, which means a settlement is there.
void RummyTableLogic::releaseHold(TableRoom& room, const std::string& holdId) {
    Settlement::Deal none;
    none.dealId = holdId;
    none.tableId = room.roomId();
    settings_.settlement->settle(none, [](bool) {});
}

// ---- Pool and Deals games ------------------------------------------------------------------------

void RummyTableLogic::beginGame(TableRoom& room, const std::vector<int>& players) {
    // The id has a count of its own after "-g", so it differs from the id of its first deal, which
    // is built from the same room and time.
    GameLedger::Header header;
    header.gameId = room.roomId() + "-" + std::to_string(now_) + "-g" + std::to_string(++gameNumber_);
    header.table = room.roomId();
    header.gameType = gameType_;
    header.variant = variant_;
    header.variantType = variantType_;
    header.entryPaise = stakePaise_;
    game_.emplace(header);
    split_.withdraw();
    for (int i : players) {
        TableSeat& t = seats_[static_cast<std::size_t>(i)];
        t.inGame = true;
        t.eliminated = false;
        t.sitsOut = false;
        t.rejoinOffered = false;
        t.rejoinPending = false;
        // A Deals game starts each player with the format's chips, which move between the players;
        // a Pool game starts at zero and counts up.
        t.score = format_.isDeals() ? format_.startScore() : 0;
        // Only the players of the first deal belong to the game. Whoever sits down later has
        // inGame false and waits for the next one.
        game_->addPlayer(t.userId, t.name);
    }
}

// Ends the game without moving money. endGame takes the ledger out first and pays from that.
void RummyTableLogic::abandonGame() {
    if (!game_) return;
    game_.reset();
    split_.withdraw();
    // The scores stay on the board until the next game deals; ROOM_INFO keeps the last round too.
    for (auto& t : seats_) t.inGame = t.eliminated = t.sitsOut = t.rejoinOffered = t.rejoinPending = false;
}

void RummyTableLogic::nextDealOfGame(TableRoom& room) {
    // The pause is over: what it offered ends with it.
    split_.withdraw();
    for (auto& t : seats_) t.rejoinOffered = false;
    // The phase is still Result here, so an emptied seat can decide the game and open a new result
    // pause.
    freeLeavingSeats(room);
    if (!game_) return;  // the last rival's seat emptied: the game is over
    startDeal(room);
}

// Without this the next deal could start while a player's entry for rejoining is still being held,
// or while the players are voting on a split.
bool RummyTableLogic::holdsNextDeal() const {
    return split_.isOpen() ||
           std::any_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return t.rejoinPending; });
}

// Players who sit out a tie-break still count as in the game. countLeaving adds those who are on
// their way out, for the case that nobody else remains.
std::vector<int> RummyTableLogic::seatsInGame(bool countLeaving) const {
    std::vector<int> in;
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const TableSeat& t = seats_[i];
        if (t.occupied() && t.inGame && !t.eliminated && (countLeaving || !t.leaving))
            in.push_back(static_cast<int>(i));
    }
    return in;
}

std::vector<std::int64_t> RummyTableLogic::scoresInGame() const {
    std::vector<std::int64_t> scores;
    for (int i : seatsInGame(false)) scores.push_back(seats_[static_cast<std::size_t>(i)].score);
    return scores;
}

// Ends the game, payment included, if this deal decided it, and returns true then. False means
// another deal follows, possibly a tie-break.
bool RummyTableLogic::decideGame(TableRoom& room) {
    const std::vector<int> in = seatsInGame(false);
    if (in.size() <= 1) {
        // Nobody is left who stays: the best standing of those who were still in takes the prize.
        int winner = in.empty() ? -1 : in.front();
        for (int i : in.empty() ? seatsInGame(true) : std::vector<int>{}) {
            const auto& t = seats_[static_cast<std::size_t>(i)];
            const bool better =
                winner < 0 || (format_.isDeals() ? t.score > seats_[static_cast<std::size_t>(winner)].score
                                                 : t.score < seats_[static_cast<std::size_t>(winner)].score);
            if (better) winner = i;
        }
        endGame(room, winner, nullptr, nullptr);
        return true;
    }
    // A Pool game has no fixed length and ends only by elimination or a split. A Deals game is
    // decided from its last planned deal on, and again after each tie-break.
    if (!format_.isDeals() || round_ < format_.deals()) return false;
    std::vector<std::int64_t> chips;
    for (int i : in) chips.push_back(seats_[static_cast<std::size_t>(i)].score);
    // The leaders are positions in chips, not seats, so each goes through the list of seats in the
    // game. With seats 0, 2 and 3 at 120, 120 and 90, positions 0 and 1 lead, and seat 3 sits out
    // the next deal.
    const auto leaders = DealsScoring::leaders(chips);
    if (leaders.size() == 1) {
        endGame(room, in[leaders.front()], nullptr, nullptr);
        return true;
    }
    // A tie at the top: the tied play one more deal, the others watch.
    for (int i : in) seats_[static_cast<std::size_t>(i)].sitsOut = true;
    for (std::size_t k : leaders) seats_[static_cast<std::size_t>(in[k])].sitsOut = false;
    return false;
}

// Called when a seat was given up between two deals. One player left ends the game, an open split
// is checked against those still seated, and otherwise the changed field may allow a new offer.
void RummyTableLogic::afterSeatFreed(TableRoom& room) {
    if (seatsInGame(false).size() <= 1) return endGameBetweenDeals(room, -1, nullptr, nullptr);
    if (split_.isOpen()) return split_.checkSeated(room, seats_);
    offerSplit(room);
}

void RummyTableLogic::endGameBetweenDeals(TableRoom& room, int winnerSeat,
                                          const std::vector<GameLedger::Prize>* splitPrizes, const json& split) {
    // With prizes given, the players have agreed on a split and the standing does not matter;
    // without them decideGame has to find a winner, or nothing happens.
    if (splitPrizes)
        endGame(room, winnerSeat, splitPrizes, split);
    else if (!decideGame(room))
        return;
    room.broadcast(ServerMessages::newGameWaiting("The next game starts in " +
                                                  std::to_string(settings_.nextDealSeconds) + " seconds"));
    for (auto& t : seats_)
        if (t.occupied()) t.status = TableSeat::kPlaying;
    sendRoomInfo(room, nullptr);
    // Opens a full result pause of its own, so the outcome stays in view. When it is over the game
    // no longer exists, and the tick takes the table back to Waiting.
    phase_ = Phase::Result;
    deadline_ = now_ + settings_.nextDealSeconds * 1000LL;
}

void RummyTableLogic::endGame(TableRoom& room, int winnerSeat, const std::vector<GameLedger::Prize>* splitPrizes,
                              const json& split) {
    if (!game_) return;
    // Moved out before abandonGame clears the game, because the prizes, the holds and the messages
    // below are all worked out from the ledger.
    const GameLedger ledger = std::move(*game_);
    abandonGame();
    std::optional<std::string> winner;
    // A split has no single winner, so GAME_WINNER is not sent for it.
    if (!splitPrizes && winnerSeat >= 0) winner = seats_[static_cast<std::size_t>(winnerSeat)].userId;
    const auto closing = ledger.close(winner, splitPrizes, split, settings_.feePercent);
    const auto& prizes = closing.prizes;
    const auto& changes = closing.changes;
    lastGameSummary_ = closing.summary;
    if (movesMoney()) {
        Settlement::Deal deal;
        deal.dealId = ledger.gameId();
        deal.tableId = room.roomId();
        deal.changes = changes;
        deal.feePaise = closing.feePaise;
        deal.record = lastGameSummary_;
        // A game can have several holds, the entries of its start and those of paid rejoins, and
        // they are all settled together.
        deal.holdIds = ledger.holdIds();
        const std::string gameId = ledger.gameId();
        settings_.settlement->settle(deal, [gameId](bool ok) {
            if (!ok) std::cerr << "rummy-room-server: the settlement of game " << gameId << " failed\n";
        });
    } else {
        storeRecord(room, ledger.gameId(), lastGameSummary_);
    }
    if (winner) {
        json m = tagged("GAME_WINNER");
        m["PLAYER"] = *winner;
        room.broadcast(m);
    }
    for (const auto& change : changes) {
        std::int64_t won = 0;
        for (const auto& prize : prizes)
            if (prize.userId == change.userId) won += prize.paise;
        const bool prized = std::any_of(prizes.begin(), prizes.end(),
                                        [&](const GameLedger::Prize& p) { return p.userId == change.userId; });
        json m = tagged(prized ? "WINNER" : "LOSS_GAME");
        m["PLAYER"] = change.userId;
        // A winner is shown the whole prize, a loser all it paid in: a player who rejoined once at
        // an entry of 100 rupees has two entries and reads 200.
        m["VALUE"] = rupees(prized ? won : ledger.entriesOf(change.userId) * ledger.entryPaise());
        room.broadcast(m);
    }
}

void RummyTableLogic::offerRejoins(TableRoom& room) {
    if (!format_.isPool() || !game_ || !PoolScoring(format_).rejoinOpen(scoresInGame())) return;
    // Worked out from those still in the game. completeRejoin works it out again when the player
    // really comes back.
    const std::int64_t startAt = PoolScoring::rejoinScore(scoresInGame());
    for (auto& t : seats_) {
        // Bots and players who are leaving are not asked, nor is anyone whose entry is already
        // being held.
        if (!t.occupied() || t.bot || t.leaving || !t.inGame || !t.eliminated || t.rejoinPending) continue;
        t.rejoinOffered = true;
        json m = tagged("SHOW_REJOIN_BUTTON");
        m["PLAYER"] = t.userId;
        m["VALUE"] = "Rejoin the game for Rs. " + PoolSplit::rupeeText(stakePaise_) + "? You start at " +
                     std::to_string(startAt) + " points.";
        room.sendTo(t.userId, m);
    }
}

void RummyTableLogic::askedRejoin(TableRoom& room, int seatIndex) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    if (seat.rejoinPending) return;  // its entry is being held; the answer follows
    // The offer ends with the result pause, and the scores must still allow a rejoin now, not just
    // when the button was shown.
    const bool open = phase_ == Phase::Result && seat.rejoinOffered && PoolScoring(format_).rejoinOpen(scoresInGame());
    if (!open) return refuse(room, seatIndex, seat.userId, "COMMAND_REFUSED", "You cannot rejoin this game now");
    if (split_.isOpen())
        return refuse(room, seatIndex, seat.userId, "COMMAND_REFUSED", "Wait: a split is being decided");
    const std::string holdId = game_->nextRejoinHoldId();
    if (!movesMoney()) return completeRejoin(room, seatIndex, "");
    // Holds back the next deal until the settlement has answered, even if the pause runs out
    // first.
    seat.rejoinPending = true;
    std::weak_ptr<bool> alive = alive_;
    TableRoom* roomPtr = &room;
    const std::string userId = seat.userId;
    const std::string gameId = game_->gameId();
    const std::int64_t entry = stakePaise_;
    settings_.settlement->reserve(
        holdId, {{userId, entry}},
        [this, alive, roomPtr, userId, gameId, holdId, entry](bool ok, std::vector<std::string> refused) {
            if (alive.expired() || !*alive.lock()) return;
            now_ = serverClock_.nowMillis();
            const int s = seatOf(userId);
            // While the entry was being held the player may have left or the game may have ended.
            // The rejoin counts only for the same user, the same game and a result pause that is
            // still on.
            const bool wanted = s >= 0 && seats_[static_cast<std::size_t>(s)].rejoinPending && game_ &&
                                game_->gameId() == gameId && phase_ == Phase::Result;
            // Cleared whatever the answer, or holdsNextDeal would keep the table waiting for good.
            if (s >= 0) seats_[static_cast<std::size_t>(s)].rejoinPending = false;
            const bool held = ok && refused.empty();
            if (held && wanted) return completeRejoin(*roomPtr, s, holdId);
            // Held for a player no longer waiting for it (it left, or the game ended): let it go again.
            if (held) return releaseHold(*roomPtr, holdId);
            json m = tagged("COMMAND_REFUSED");
            m["PLAYER"] = userId;
            m["VALUE"] = refused.empty() ? std::string("The entry could not be held; try again")
                                         : "Your balance does not cover the entry of Rs. " +
                                               PoolSplit::rupeeText(entry) + " to rejoin";
            roomPtr->sendTo(userId, m);
        });
}

void RummyTableLogic::completeRejoin(TableRoom& room, int seatIndex, const std::string& holdId) {
    TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    // Must come before eliminated is cleared: scoresInGame leaves out eliminated players, so the
    // seat's old score does not enter the sum.
    seat.score = PoolScoring::rejoinScore(scoresInGame());
    seat.eliminated = false;
    seat.rejoinOffered = false;
    seat.status = TableSeat::kPlaying;
    // Adds another entry for the player; the hold id is empty when no money moves.
    game_->addRejoin(seat.userId, holdId);
    json m = tagged("RE_JOIN");
    m["VALUE"] = seat.name + " rejoined the game.";
    room.broadcast(m);
    sendRoomInfo(room, nullptr);
    // The rejoined score may close the door behind it, and the split follows who is in.
    if (!PoolScoring(format_).rejoinOpen(scoresInGame()))
        for (auto& t : seats_) t.rejoinOffered = false;
    offerSplit(room);
}

void RummyTableLogic::offerSplit(TableRoom& room) {
    if (game_) split_.offerTo(room, seats_, seatsInGame(false));
}

void RummyTableLogic::handleSplit(TableRoom& room, int seatIndex, const std::string& tag) {
    const TableSeat& seat = seats_[static_cast<std::size_t>(seatIndex)];
    const bool rejoining =
        std::any_of(seats_.begin(), seats_.end(), [](const TableSeat& t) { return t.rejoinPending; });
    // A snapshot of the table for the split: the seats, the prize to share, the time, whether a
    // split is possible in this phase, and whether a rejoin is still open, which would change who
    // shares.
    const PoolSplit::Table table{seats_, game_ ? game_->prizePaise(settings_.feePercent) : 0, now_,
                                 phase_ == Phase::Result && game_.has_value(), rejoining};
    auto reply = split_.command(room, tag, seat, table);
    if (!reply.refusal.empty()) return refuse(room, seatIndex, seat.userId, "COMMAND_REFUSED", reply.refusal);
    // The last consent ends the game at once with the agreed prizes.
    if (reply.agreed) endGameBetweenDeals(room, -1, &reply.agreed->prizes, reply.agreed->record);
}

// Makes one move per call, a drop, a draw, a show or a discard, and leaves the next to a later
// tick after a new pause.
void RummyTableLogic::botMove(TableRoom& room) {
    const int s = turnSeat_;
    TableSeat& seat = seats_[static_cast<std::size_t>(s)];
    // Built in the order of the hand, so a position the strategy returns is also the position in
    // the hand.
    std::vector<std::int32_t> faces;
    for (const auto& c : seat.hand) faces.push_back(c.face);
    const std::int32_t wild = scoring_.wildRank();
    if (seat.hand.size() == kHandSize) {
        // A bot drops only before its first draw of the deal, and only where the format has a
        // drop.
        if (!seat.drew && format_.allowsDrop() && Pellora::BotStrategy::dropFirstHand(faces, wild))
            return drop(room, s);
        // The same rule drawOpen enforces. A refused bot would keep the turn and try the same move
        // on the next tick.
        const bool openTakeable =
            !pile_.empty() && !(pileDiscarded_.back() && DealScoring::isJoker(pile_.back().face, wild));
        // The open card is taken if the strategy wants it, or if the closed deck is empty and
        // cannot be refilled. The test itself may reshuffle the pile, but that leaves its top card
        // where it is.
        if (openTakeable && (Pellora::BotStrategy::takeOpenCard(faces, pile_.back().face, wild) || !refillClosed()))
            return drawOpen(room, s);
        if (refillClosed()) return drawClosed(room, s);
        return;  // nothing to draw: the clock runs out as for anyone
    }
    // One search serves both decisions: it is most of what a table's step costs.
    const auto play = Pellora::BotStrategy::playAfterDraw(faces, wild);
    std::int32_t position = play.position;
    if (play.declare && position >= 0 && static_cast<std::size_t>(position) < seat.hand.size())
        return show(room, s, seat.hand[static_cast<std::size_t>(position)].id);
    // A position outside the hand falls back to the first card, so the bot always has something to
    // discard.
    if (position < 0 || static_cast<std::size_t>(position) >= seat.hand.size()) position = 0;
    discard(room, s, seat.hand[static_cast<std::size_t>(position)].id);
}

// ---- helpers -------------------------------------------------------------------------------------

int RummyTableLogic::seatOf(const std::string& userId) const {
    // Free seats have an empty user id, so an empty text would otherwise match the first of them.
    if (userId.empty()) return -1;
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].userId == userId) return static_cast<int>(i);
    return -1;
}

bool RummyTableLogic::isPlaying(int seatIndex) const {
    if (seatIndex < 0 || static_cast<std::size_t>(seatIndex) >= seats_.size()) return false;
    const TableSeat& t = seats_[static_cast<std::size_t>(seatIndex)];
    // Both parts are needed: someone who sat down during the deal has the playing status without
    // being in it, and someone who dropped is in the deal without the status.
    return t.inDeal && t.status == TableSeat::kPlaying;
}

int RummyTableLogic::playingCount() const {
    int count = 0;
    for (std::size_t i = 0; i < seats_.size(); ++i) count += isPlaying(static_cast<int>(i)) ? 1 : 0;
    return count;
}

// Looks around the table for the next seat still playing. The last one tried is fromSeat itself,
// which is therefore the answer when it is the only one playing, and also when nobody is.
int RummyTableLogic::nextPlaying(int fromSeat) const {
    const int n = static_cast<int>(seats_.size());
    for (int k = 1; k <= n; ++k) {
        // Wraps past the last seat and stays in range for a negative start too: with six seats, 5
        // leads to 0, and so does -1.
        const int s = ((fromSeat + k) % n + n) % n;
        if (isPlaying(s)) return s;
    }
    return fromSeat;
}

std::vector<DealDeck::Card>::const_iterator RummyTableLogic::findCard(const TableSeat& seat, std::int32_t id) const {
    return std::find_if(seat.hand.begin(), seat.hand.end(), [&](const auto& c) { return c.id == id; });
}

// A back hides the card's rank and suit behind -1. The joker mark needs a deck in play, because
// between deals scoring_ still holds the wild rank of the last one.
json RummyTableLogic::card(const DealDeck::Card& c) const {
    const bool back = c.face == FaceCode::kBack;
    return json{{"RANK", back ? -1 : FaceCode::rankOf(c.face)},
                {"CARD_INDEX", c.face},
                {"SUIT", back ? -1 : FaceCode::suitOf(c.face)},
                {"INDEX", c.id},
                {"JOKER", !back && deck_ && DealScoring::isJoker(c.face, scoring_.wildRank())}};
}

json RummyTableLogic::cards(const std::vector<DealDeck::Card>& hand) const {
    json list = json::array();
    for (const auto& c : hand) list.push_back(card(c));
    return list;
}

json RummyTableLogic::discardPairs(int seatIndex) const {
    json pairs = json::array();
    if (seatIndex < 0 || static_cast<std::size_t>(seatIndex) >= discardsBySeat_.size()) return pairs;
    for (int face : discardsBySeat_[static_cast<std::size_t>(seatIndex)]) pairs.push_back(json::array({face, 1}));
    return pairs;
}

// The deal number keeps growing while the turn number starts again with each deal, so "3-7" is
// turn 7 of deal 3 and no other turn of this table has that id.
std::string RummyTableLogic::turnId() const { return std::to_string(dealNumber_) + "-" + std::to_string(turnNumber_); }

std::int64_t RummyTableLogic::botThink() {
    // The distribution needs its lower bound at or below the upper one, so a maximum set below the
    // minimum counts as the minimum.
    std::uniform_int_distribution<int> pause(settings_.botThinkMinMillis,
                                             std::max(settings_.botThinkMinMillis, settings_.botThinkMaxMillis));
    return pause(random_);
}

// Returns an empty text if the table's state is consistent, or else describes the first thing
// found wrong. It changes nothing.
std::string RummyTableLogic::checkInvariants() const {
    const bool dealt = deck_.has_value();
    // A turn and the Play phase go together: somebody still playing must hold the turn, and
    // outside Play nobody may.
    if (phase_ == Phase::Play) {
        if (turnSeat_ < 0 || !isPlaying(turnSeat_)) return "no player holds the turn during play";
    } else if (turnSeat_ >= 0) {
        return "a turn is held outside play";
    }
    if (!dealt) {
        for (const auto& t : seats_)
            if (!t.hand.empty()) return "a hand holds cards between deals";
        return {};
    }
    // One counter per card id: the fuzz target checks this after every command, so it must not allocate
    // per card.
    const int total = deck_->decks() * 53;
    // Card ids run from 0, with 53 for each deck: 0 to 105 for two.
    std::vector<int> seen(static_cast<std::size_t>(total), 0);
    std::optional<std::int32_t> stray;
    auto count = [&](const DealDeck::Card& c) {
        if (c.id < 0 || c.id >= total)
            stray = c.id;
        else
            ++seen[static_cast<std::size_t>(c.id)];
    };
    // These are all the places a card can be in during a deal. A step that moves a card has to
    // take it out of one and put it into another, or it shows up below as missing or doubled.
    for (const auto& c : closed_) count(c);
    for (const auto& c : pile_) count(c);
    for (const auto& c : dead_) count(c);
    for (const auto& t : seats_)
        for (const auto& c : t.hand) count(c);
    count(joker_);
    if (finish_) count(*finish_);
    if (stray) return "card " + std::to_string(*stray) + " is not in the pack";
    for (std::size_t id = 0; id < seen.size(); ++id) {
        if (seen[id] == 0) return "card " + std::to_string(id) + " is missing";
        if (seen[id] > 1) return "card " + std::to_string(id) + " is in " + std::to_string(seen[id]) + " places";
    }
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        const auto& t = seats_[i];
        if (!isPlaying(static_cast<int>(i))) continue;
        // Only the player whose turn it is may hold 14 cards, and only between its draw and its
        // discard. Players who are out have empty hands and were skipped above.
        const std::size_t expected = static_cast<int>(i) == turnSeat_ && drawnThisTurn_ ? 14 : 13;
        if (phase_ == Phase::Play && t.hand.size() != expected) return "a hand holds " + std::to_string(t.hand.size());
    }
    return {};
}

}  // namespace roomserver
