/*
 * Answers the JSON requests clients send over their connections, and keeps the sessions, rooms and
 * lobby listing behind them. A frame passes through onFrame, which limits and parses it, then
 * dispatch, which picks a handler by the request's op. The maps sessions_ and rooms_ own their
 * objects while the other containers hold raw pointers, so endSession and removeRoom must clear
 * those pointers before erasing the owner. Time enters through tick, which runs the table logic of
 * due rooms and then works off the expiry queue. Reminders in that queue are not withdrawn, so
 * each expiry step checks the current state again before it removes anything.
 */
#include "server/room/RoomService.h"

#include "protocol/Operation.h"
#include "protocol/Push.h"
#include "server/auth/SessionToken.h"
#include "server/room/BenchTableLogic.h"
#include "server/room/PrivateTableStart.h"
#include "server/room/ProtocolFrames.h"
#include "server/room/RummyTableLogic.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <stdexcept>

#include <algorithm>

namespace roomserver {

using nlohmann::json;
namespace Operation = protocol::Operation;
namespace Push = protocol::Push;

namespace {

// The lobby lists, and hears about, only the public tables the server's logic runs: a room any player made
// with a table's properties would otherwise pass for one, and a tagged chat in it for the table's own
// messages.
bool listedInLobby(const Room& room) { return !room.isPrivate() && room.logic() != nullptr; }

// Counted in bytes. Besides a new room's name it bounds the room id that findRoom accepts from a
// request.
constexpr std::size_t kMaxNameLength = 64;
// The refusal in handleCreateRoom spells this number out in its text, so the two have to change
// together.
constexpr int kMaxUsersLimit = 64;
constexpr std::size_t kMaxUserName = 64;
// Room ids that do not exist one user may look up in a minute: enough for typing mistakes and tables
// that closed, far too few to find a private table's code by trying.
constexpr int kMissesPerWindow = 10;
// The window starts at a user's first miss and does not slide. With a first miss at 5,000 and a
// tenth at 20,000, lookups are refused until 65,000.
constexpr std::int64_t kMissWindowMillis = 60'000;
// A rate-limited frame up to this size is parsed for its id; a longer one is refused without an id.
constexpr std::size_t kIdLookupBytes = 4 * 1024;

// A missing key, a value that is not text and a text over maxLength bytes all give nullopt, so the
// caller cannot tell them apart. An empty text is accepted; a caller that needs content checks for
// it itself.
std::optional<std::string> stringField(const json& body, const char* key, std::size_t maxLength) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > maxLength) return std::nullopt;
    return text;
}

// Only JSON integers count: 5 is read, while 5.0 and "5" give nullopt just as a missing key does.
std::optional<std::int64_t> integerField(const json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// handleCreateRoom refuses a request that sets one of these keys, while handleJoinWithProperties
// drops them from the search.
bool isServerKept(const std::string& key) { return key == "PLAYER" || key == "LOCK"; }

// Keys of the lobby's pushes where only the latest matters.
std::string propertiesKey(const Room& room) { return "properties " + room.roomId(); }
// Joining and leaving share one key per user and room, because only the user's latest state in
// that room matters.
std::string memberKey(const Room& room, const std::string& userId) { return "member " + room.roomId() + " " + userId; }
std::string lobbyKey(const std::string& userId) { return "lobby " + userId; }

}  // namespace

RoomService::RoomService(RoomServerSettings settings, const ServerClock& clock, LogicFactory logicFactory)
    : settings_(std::move(settings)),
      clock_(clock),
      logicFactory_(std::move(logicFactory)),
      random_(std::random_device{}()) {
    // Checked before anything else in the body, so the service does not start work on settings
    // that were refused.
    settings_.validate();
    // laneOf takes a remainder by the number of lanes, so at least one lane must exist before the
    // first room is made.
    setLanes(1);
    // Private tables' codes come from libsodium's random source.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

RoomService::~RoomService() = default;

// Builds the function that handleCreateRoom calls once for each new room. The settings it needs
// are copied into the closure, but the clock is kept as a pointer, so the clock must outlive the
// factory and the tables it makes.
RoomService::LogicFactory RoomService::defaultLogicFactory(const RoomServerSettings& settings, const ServerClock& clock,
                                                           std::shared_ptr<Settlement> settlement) {
    const std::int64_t keepAlive = settings.keepAliveMillis;
    const bool bench = settings.benchRooms;
    const std::int64_t interval = settings.benchIntervalMillis;
    TableSettings table = settings.table;
    // A settlement already present in the table settings wins; the argument only fills a gap.
    if (!table.settlement) table.settlement = std::move(settlement);
    const ServerClock* tableClock = &clock;
    return [keepAlive, bench, interval, table, tableClock](const Room& room) -> std::unique_ptr<TableLogic> {
        if (room.name() == "rummy") {
            auto logic = std::make_unique<RummyTableLogic>(table, keepAlive, *tableClock);
            if (room.isPrivate()) logic->setPrivateStart(std::make_unique<PrivateTableStart>(room.creatorId()));
            return logic;
        }
        // Multiplying the sequence spreads the rooms over the interval instead of giving
        // neighbours nearly equal values. With an interval of 1000, sequences 1, 2 and 3 give 919,
        // 838 and 757. The interval must not be zero, as it is the divisor.
        if (bench && room.name() == "load")
            return std::make_unique<BenchTableLogic>(static_cast<std::int64_t>(room.sequence() * 7919 % interval),
                                                     interval);
        // A room without logic is an ordinary chat room: handleChat relays its messages, ticks
        // pass it by and the lobby does not list it.
        return nullptr;
    };
}

// ---- connections ---------------------------------------------------------------------------------

void RoomService::onOpen(Peer* peer) {
    Connection connection;
    // The bucket starts full, so a new client can send its opening requests in one go before the
    // refill rate matters.
    connection.tokens = settings_.requestBurst;
    connection.refilledAtMillis = clock_.nowMillis();
    connections_[peer] = connection;
}

// Losing the socket does not end the session. It keeps its seat and subscriptions without a peer
// until it is resumed or its allowance runs out. A connection that handleDisconnect or a takeover
// has already detached carries no session, so only its own entry goes.
void RoomService::onClosed(Peer* peer) {
    auto it = connections_.find(peer);
    if (it == connections_.end()) return;
    if (Session* session = it->second.session) {
        session->peer = nullptr;
        // Must be set before remindSession, which works out the due time from it.
        session->brokenAtMillis = clock_.nowMillis();
        remindSession(*session);
    }
    connections_.erase(it);
}

// A token bucket refilled on demand, with no timer. At 10 requests a second and a burst of 20, an
// empty bucket holds 2.5 tokens after 250 ms: two frames pass, the third is refused and the half
// token stays for the next refill.
bool RoomService::takeToken(Connection& connection) {
    const std::int64_t now = clock_.nowMillis();
    // A clock that steps back counts as no time passed, so it cannot take tokens away.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, now - connection.refilledAtMillis)) / 1000.0;
    connection.tokens = std::min(settings_.requestBurst, connection.tokens + elapsed * settings_.requestsPerSecond);
    connection.refilledAtMillis = now;
    if (connection.tokens < 1.0) return false;
    connection.tokens -= 1.0;
    return true;
}

// The checks run from cheap to costly: size, token, parsing, then the fields. Only an oversized
// frame closes the connection; the other refusals answer with an error and leave it open.
void RoomService::onFrame(Peer* peer, std::string_view text) {
    auto it = connections_.find(peer);
    if (it == connections_.end()) return;
    Connection& connection = it->second;
    if (text.size() > settings_.maxFrameBytes) {
        replyError(peer, std::nullopt, Result::TooLarge, "frame too large");
        peer->close();
        return;
    }
    // Every frame costs a token before it is parsed, so a flood of large frames costs no parsing.
    if (!takeToken(connection)) {
        // A short frame is still read for its id, so the client can match the refusal to its request.
        std::optional<std::int64_t> id;
        if (text.size() <= kIdLookupBytes) {
            const json body = json::parse(text, nullptr, false);
            if (body.is_object()) id = integerField(body, "id");
        }
        replyError(peer, id, Result::RateLimited, "too many requests");
        return;
    }
    // Parsing runs with exceptions turned off. Malformed text gives a discarded value, which is
    // not an object, so it takes the same refusal as a valid array or number.
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object()) {
        replyError(peer, std::nullopt, Result::BadRequest, "frame is not a JSON object");
        return;
    }
    // Read before the op, so that every later refusal can carry the id and the client can match it
    // to its request.
    const auto id = integerField(body, "id");
    if (!id) {
        replyError(peer, std::nullopt, Result::BadRequest, "request needs an integer \"id\"");
        return;
    }
    const auto op = stringField(body, "op", 64);
    if (!op) {
        replyError(peer, id, Result::BadRequest, "request needs a text \"op\"");
        return;
    }
    dispatch(peer, connection, Request{*id, *op, body});
    // A connect or resume that succeeded ends the limits of an unauthenticated connection.
    if (connection.session) peer->markAuthenticated();
}

void RoomService::dispatch(Peer* peer, Connection& connection, const Request& request) {
    const std::string& op = request.op;
    if (op == Operation::Connect || op == Operation::Resume)
        return handleConnect(peer, connection, request, op == Operation::Resume);
    // Connect and resume are handled above this check. Every handler below it can therefore rely
    // on a session being attached to the connection.
    if (!connection.session) return replyError(peer, request.id, Result::WrongState, "connect first");
    Session& session = *connection.session;
    if (op == Operation::Disconnect) return handleDisconnect(peer, connection, request);
    if (op == Operation::JoinLobby || op == Operation::SubscribeLobby || op == Operation::LeaveLobby ||
        op == Operation::UnsubscribeLobby)
        return handleLobby(session, request);
    if (op == Operation::GetAllRooms) return handleGetAllRooms(session, request);
    if (op == Operation::GetLiveRoomInfo) return handleLiveRoomInfo(session, request);
    if (op == Operation::CreateRoom) return handleCreateRoom(session, request);
    if (op == Operation::JoinRoom) return handleJoinRoom(session, request);
    if (op == Operation::JoinRoomWithProperties) return handleJoinWithProperties(session, request);
    if (op == Operation::SubscribeRoom) return handleSubscribeRoom(session, request);
    if (op == Operation::LeaveRoom) return handleLeaveRoom(session, request);
    if (op == Operation::Chat) return handleChat(session, request);
    replyError(peer, request.id, Result::BadRequest, "unknown operation \"" + op + "\"");
}

// ---- sessions ------------------------------------------------------------------------------------

void RoomService::handleConnect(Peer* peer, Connection& connection, const Request& request, bool resume) {
    // Serves both a fresh connect and a resume, which pass the same checks of application key and
    // token. A connection carries one session at a time, so a second connect on it is refused
    // before any field is read.
    if (connection.session) return replyError(peer, request.id, Result::WrongState, "already connected");
    const auto user = stringField(request.body, "user", kMaxUserName);
    const auto auth = stringField(request.body, "auth", 512);
    const auto appKey = stringField(request.body, "appKey", 256);
    if (!user || !auth || !appKey)
        return replyError(peer, request.id, Result::BadRequest, "user, auth and appKey are needed");
    if (*appKey != settings_.apiKey) return replyError(peer, request.id, Result::AuthError, "unknown application key");
    // A valid token is not enough by itself: the user it was issued for must also be the user the
    // request names. From here on the identity is taken from the claims.
    const auto claims = SessionToken::verify(*auth, settings_.tokenSecret, clock_.nowSeconds());
    if (!claims || claims->userId != *user)
        return replyError(peer, request.id, Result::AuthError, "session token refused");

    int allowance = settings_.defaultRecoveryAllowanceSeconds;
    // Clamped as a 64-bit number before the cast, so a huge request becomes the maximum instead of
    // wrapping, and -5 becomes 0. Without the field the default applies.
    if (auto asked = integerField(request.body, "recoveryAllowance"))
        allowance = static_cast<int>(std::clamp<std::int64_t>(*asked, 0, settings_.maxRecoveryAllowanceSeconds));

    if (resume) {
        const auto sessionId = integerField(request.body, "session");
        auto it = sessionId ? sessions_.find(*sessionId) : sessions_.end();
        Session* session = it == sessions_.end() ? nullptr : it->second.get();
        // The queue is only worked off on a tick, so an expired session may still be in the map
        // and is tested here too. A session broken at 1,000 with an allowance of 30 seconds can be
        // resumed at 31,000 but not at 31,001.
        const bool expired = session && !session->peer &&
                             clock_.nowMillis() - session->brokenAtMillis > session->allowanceSeconds * 1000LL;
        // An unknown id, another user's session and an expired one get the same answer, so the
        // reply does not reveal that somebody else's session exists.
        if (!session || session->userId != claims->userId || expired) {
            if (session && expired) endSession(*session);
            return replyError(peer, request.id, Result::NotFound, "no session to resume");
        }
        if (session->peer) {
            // The old socket has not noticed its end yet: this connection takes the session over.
            connections_[session->peer].session = nullptr;
            // The old connection was detached from the session first, so when its onClosed arrives
            // it does not mark the resumed session as broken.
            session->peer->close();
        }
        // The room seat, subscriptions and lobby flags stay as they were; only the peer and the
        // allowance change. The reminder entered when the socket broke stays queued and finds the
        // session attached.
        session->peer = peer;
        session->allowanceSeconds = allowance;
        connection.session = session;
        reply(*session, request, Result::Resumed, json{{"session", session->id}});
        return;
    }

    // One session per user: a fresh connect replaces an older one.
    if (auto old = sessionsByUser_.find(claims->userId); old != sessionsByUser_.end()) {
        Session& previous = *old->second;
        if (previous.peer) {
            connections_[previous.peer].session = nullptr;
            previous.peer->close();
        }
        // Destroys the session and removes its entry from sessionsByUser_, so neither previous nor
        // old may be used after this. It has to come before the new session is registered under
        // the same user.
        endSession(previous);
    }
    auto session = std::make_unique<Session>();
    session->id = newSessionId();
    session->userId = claims->userId;
    session->peer = peer;
    session->allowanceSeconds = allowance;
    // The raw pointer is taken before ownership moves into sessions_, and stays good because the
    // move does not relocate the session itself.
    Session* raw = session.get();
    sessionsByUser_[raw->userId] = raw;
    sessions_.emplace(raw->id, std::move(session));
    connection.session = raw;
    reply(*raw, request, Result::Success, json{{"session", raw->id}});
}

void RoomService::handleDisconnect(Peer* peer, Connection& connection, const Request& request) {
    Session& session = *connection.session;
    // Sent first, while the session still has its peer. Both links between connection and session
    // are then cut, so the closing socket finds no session to keep for a resume, and endSession
    // can destroy it.
    reply(session, request, Result::Success, json::object());
    connection.session = nullptr;
    session.peer = nullptr;
    endSession(session);
    peer->close();
}

// Ends a session for good, whether by disconnect, replacement or expiry. Everything that holds a
// pointer to it is cleared first: its room, the rooms it subscribes to, the lobby list and the
// user map. The reference is dead when this returns.
void RoomService::endSession(Session& session) {
    leaveRoom(session);
    for (Room* room : session.subscribedRooms) room->removeSubscriber(&session);
    session.subscribedRooms.clear();
    // Removed before the lobby event below, so the ending session is not among those told that it
    // left.
    std::erase(lobbySubscribers_, &session);
    if (session.inLobby)
        notifyLobbyLatest(lobbyKey(session.userId), ProtocolFrames::lobbyEvent(Push::UserLeftLobby, session.userId));
    // The entry is removed only while it still points at this session, so one that belongs to
    // another session of the user would survive.
    if (auto it = sessionsByUser_.find(session.userId); it != sessionsByUser_.end() && it->second == &session)
        sessionsByUser_.erase(it);
    sessions_.erase(session.id);  // destroys the session
}

std::int64_t RoomService::newSessionId() {
    // Positive 31-bit ids fit every client's integer preference.
    std::uniform_int_distribution<std::int64_t> pick(1, 0x7fffffff);
    // Ids still in use are drawn again. The range starts at 1, so 0 is never handed out.
    std::int64_t id = pick(random_);
    while (sessions_.count(id)) id = pick(random_);
    return id;
}

// ---- lobby ---------------------------------------------------------------------------------------

void RoomService::handleLobby(Session& session, const Request& request) {
    const std::string& op = request.op;
    // Being in the lobby and subscribing to it are separate: the first makes the user visible to
    // others, the second makes the session receive the pushes. Repeating a request changes nothing
    // and sends no second event, yet it is answered with success.
    if (op == Operation::JoinLobby && !session.inLobby) {
        session.inLobby = true;
        notifyLobbyLatest(lobbyKey(session.userId), ProtocolFrames::lobbyEvent(Push::UserJoinedLobby, session.userId));
    } else if (op == Operation::LeaveLobby && session.inLobby) {
        session.inLobby = false;
        notifyLobbyLatest(lobbyKey(session.userId), ProtocolFrames::lobbyEvent(Push::UserLeftLobby, session.userId));
    } else if (op == Operation::SubscribeLobby && !session.lobbySubscribed) {
        // The flag keeps the session from entering the list twice, which would deliver every lobby
        // push to it twice.
        session.lobbySubscribed = true;
        lobbySubscribers_.push_back(&session);
    } else if (op == Operation::UnsubscribeLobby && session.lobbySubscribed) {
        session.lobbySubscribed = false;
        std::erase(lobbySubscribers_, &session);
    }
    reply(session, request, Result::Success, json::object());
}

// For news where each frame counts, such as a new room; notifyLobbyLatest is for states where a
// newer frame makes the older one pointless.
void RoomService::notifyLobby(const Frame& frame) {
    for (const Session* s : lobbySubscribers_) s->send(frame);
}

// A session waiting to be resumed stays in the list without a peer. It is skipped, so the event is
// lost to it.
void RoomService::notifyLobbyLatest(const std::string& key, const Frame& frame) {
    for (const Session* s : lobbySubscribers_)
        if (s->peer) s->peer->sendLatest(key, frame);
}

// One page of the public rooms in creation order; "from" is where the page starts and "next", present
// while rooms remain, where the following one does. A page stays far below the frame limit however many
// rooms there are, and rooms made or removed between pages never shift the ones not yet listed.
void RoomService::handleGetAllRooms(Session& session, const Request& request) {
    std::int64_t from = 0;
    if (request.body.contains("from")) {
        const auto asked = integerField(request.body, "from");
        // Negative values are refused before the cast to unsigned below, which would turn -1 into
        // a position past every room.
        if (!asked || *asked < 0)
            return reply(session, request, Result::BadRequest, json{{"error", "\"from\" must be a whole number"}});
        from = *asked;
    }
    json ids = json::array();
    // The position is a room's sequence, not a count of rooms. With pages of two and rooms 3, 5
    // and 9, the first page lists 3 and 5 and gives 9 as next. If room 9 closes meanwhile,
    // lower_bound goes on with the first room after it.
    auto it = listedRooms_.lower_bound(static_cast<std::uint64_t>(from));
    for (; it != listedRooms_.end() && ids.size() < settings_.roomsPerPage; ++it) ids.push_back(it->second->roomId());
    json body{{"rooms", std::move(ids)}};
    if (it != listedRooms_.end()) body["next"] = it->first;
    reply(session, request, Result::Success, std::move(body));
}

void RoomService::handleLiveRoomInfo(Session& session, const Request& request) {
    // A null result has already been answered by findRoomFor, so the handler only has to stop. The
    // same holds for the other callers.
    Room* room = findRoomFor(session, request);
    if (!room) return;
    reply(session, request, Result::Success,
          json{{"room", room->describe()},
               {"properties", ProtocolFrames::properties(*room)},
               {"users", room->memberIds()}});
}

// ---- rooms ---------------------------------------------------------------------------------------

Room* RoomService::findRoom(const json& body) {
    // A missing, non-text or overlong id gives the same null as an unknown one, so findRoomFor
    // counts it as a miss too.
    const auto id = stringField(body, "room", kMaxNameLength);
    if (!id) return nullptr;
    auto it = rooms_.find(*id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// A room looked up by the id a user gave: an unknown id is answered 2 and counted against the user.
Room* RoomService::findRoomFor(Session& session, const Request& request) {
    // Tested before the lookup, so even a correct id is refused until the window ends. Otherwise a
    // user could keep guessing and would still learn of a hit.
    if (missesExhausted(session)) {
        reply(session, request, Result::RateLimited,
              json{{"error", "too many lookups of rooms that do not exist; wait a minute"}});
        return nullptr;
    }
    Room* room = findRoom(request.body);
    if (!room) {
        noteMiss(session);
        reply(session, request, Result::NotFound, json{{"error", "no such room"}});
    }
    return room;
}

// Reports whether the user has used up the misses of the current window. A window that has run out
// is dropped here as well as by expireMisses, because the reminder may not have been handled yet.
// The tenth miss is still answered as not found; the lookup after it is refused.
bool RoomService::missesExhausted(const Session& session) {
    auto it = missesByUser_.find(session.userId);
    if (it == missesByUser_.end()) return false;
    if (clock_.nowMillis() - it->second.sinceMillis >= kMissWindowMillis) {
        missesByUser_.erase(it);
        return false;
    }
    return it->second.count >= kMissesPerWindow;
}

void RoomService::noteMiss(const Session& session) {
    Misses& misses = missesByUser_[session.userId];
    // A count of zero means the entry was just created by the lookup above. Only then does the
    // window start and the single reminder go into the queue; later misses just raise the count.
    if (misses.count == 0) {
        misses.sinceMillis = clock_.nowMillis();
        expiries_.add({misses.sinceMillis + kMissWindowMillis, ExpiryQueue::Kind::Misses, 0, session.userId});
    }
    ++misses.count;
}

// Reads the properties for both creating and searching, so the two follow the same limits and text
// form. The first problem refuses the whole set, and why is written only in that case.
std::optional<Room::Properties> RoomService::readProperties(const json& body, std::string& why) const {
    auto it = body.find("properties");
    if (it == body.end() || !it->is_object()) {
        why = "\"properties\" must be an object";
        return std::nullopt;
    }
    if (it->size() > settings_.maxPropertyCount) {
        why = "at most " + std::to_string(settings_.maxPropertyCount) + " properties";
        return std::nullopt;
    }
    // Measured as they go out: every push about the room carries them.
    if (it->dump(-1, ' ', false, json::error_handler_t::replace).size() > settings_.maxPropertyBytes) {
        why = "the properties take more than " + std::to_string(settings_.maxPropertyBytes) + " bytes";
        return std::nullopt;
    }
    Room::Properties properties;
    for (const auto& [key, value] : it->items()) {
        // Values are kept as text: 5 becomes "5" and true becomes "true", so a number and its
        // quoted form end up equal. Null, arrays and nested objects are refused.
        std::string text;
        if (value.is_string())
            text = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            text = value.dump();
        else {
            why = "property \"" + key + "\" must be text, a number or a flag";
            return std::nullopt;
        }
        // Lengths are in bytes. A key must not be empty, but an empty value is allowed.
        if (key.empty() || key.size() > settings_.maxPropertyKeyBytes ||
            text.size() > settings_.maxPropertyValueBytes) {
            why = "property too long";
            return std::nullopt;
        }
        properties.emplace(key, std::move(text));
    }
    return properties;
}

// The first digit is never zero, so the id keeps its length when it is read as a number. Private
// ids have nine digits, so the two kinds cannot collide. An id can come back once its room is
// gone, which is why expireRoom also compares the sequence.
std::string RoomService::newRoomId() {
    // Seven digits: short enough to type as a private table's number.
    std::uniform_int_distribution<int> pick(1'000'000, 9'999'999);
    std::string id = std::to_string(pick(random_));
    while (rooms_.count(id)) id = std::to_string(pick(random_));
    return id;
}

// randombytes_uniform gives 0 to 899,999,999 without favouring any value, so the codes run from
// 100,000,000 to 999,999,999. libsodium must have been initialised, which the constructor sees to.
std::string RoomService::newPrivateRoomId() {
    // A private table's id is the code its creator shares: nine digits from the system's secure random
    // source, so neither the public tables' ids nor the session ids say anything about it.
    auto pick = [] { return std::to_string(100'000'000 + randombytes_uniform(900'000'000)); };
    std::string id = pick();
    while (rooms_.count(id)) id = pick();
    return id;
}

// Returns the reason a user may not open this room, or nullopt if nothing here stands against it.
// The count covers rooms that still exist: an emptied room weighs on its creator until removeRoom
// takes it away.
std::optional<RoomService::Refusal> RoomService::creationRefusal(const Session& session, const std::string& name,
                                                                 const Room::Properties& properties) const {
    if (auto it = roomsByCreator_.find(session.userId);
        it != roomsByCreator_.end() && it->second >= settings_.maxRoomsPerUser)
        return Refusal{Result::RateLimited,
                       "you have " + std::to_string(it->second) + " rooms open; wait until one of them closes"};
    // A table's stake reaches every player in "ROOM_META" and the settlement: a plain decimal only. With
    // the web API's offers the stake must also be one of theirs, which the offers check says below.
    if (name == "rummy" && !offers_ && properties.count("Price") && !TableOffers::stakePaise(properties.at("Price")))
        return Refusal{Result::BadRequest, "a table's Price must be a decimal number"};
    return std::nullopt;
}

// All checks come before the first change, so a refused request leaves nothing to undo. The
// creator does not get a seat: the room starts empty and has to be joined like any other.
void RoomService::handleCreateRoom(Session& session, const Request& request) {
    const auto name = stringField(request.body, "name", kMaxNameLength);
    const auto maxUsers = integerField(request.body, "maxUsers");
    std::string why;
    const auto properties = readProperties(request.body, why);
    // The owner a client writes is not read: a room's owner is the user who made it.
    if (!name || name->empty())
        return reply(session, request, Result::BadRequest, json{{"error", "name must be a short text"}});
    if (!maxUsers || *maxUsers < 1 || *maxUsers > kMaxUsersLimit)
        return reply(session, request, Result::BadRequest, json{{"error", "maxUsers must be 1 to 64"}});
    if (!properties) return reply(session, request, Result::BadRequest, json{{"error", why}});
    for (const auto& [key, value] : *properties)
        if (isServerKept(key))
            return reply(session, request, Result::BadRequest,
                         json{{"error", "\"" + key + "\" is kept by the server"}});
    if (auto refused = creationRefusal(session, *name, *properties))
        return reply(session, request, refused->result, json{{"error", refused->why}});
    // Empty rooms that wait for their expiry count too, as they are still in the map.
    if (rooms_.size() >= settings_.maxRooms)
        return reply(session, request, Result::Full, json{{"error", "the server holds too many rooms"}});
    // A table is one the web API offers; the web API address a creator writes ("DOMAIN") is never used.
    if (offers_ && *name == "rummy")
        if (auto refused = offers_->refusal(*properties))
            return reply(session, request, Result::NotOffered,
                         json{{"error", "this table is not offered: " + *refused}});

    // Compared as text, which also covers a client that sends the number 4, since readProperties
    // has turned it into "4". The choice decides which kind of id the room gets.
    const bool isPrivate = properties->count("GameType") && properties->at("GameType") == "4";
    auto room = std::make_unique<Room>(isPrivate ? newPrivateRoomId() : newRoomId(), *name, session.userId,
                                       static_cast<int>(*maxUsers), *properties, ++roomSequence_, clock_.nowMillis());
    // Has to precede the logic factory, which reads the creator of a private rummy table from the
    // room.
    room->setCreatorId(session.userId);
    // Must be in place before the registration below: the lane's table count and the lobby listing
    // both depend on whether the room has logic.
    if (logicFactory_) room->setLogic(logicFactory_(*room));
    // Changes the room reports by itself take the same path as those after a join or leave: search
    // index, lobby, then the room's audience.
    room->setPropertyListener([this](Room& changed) { onRoomPropertiesChanged(changed); });
    // Ownership moves into rooms_ further down. The reference stays good because the room itself
    // does not move.
    Room& created = *room;
    // From here the room enters each structure that removeRoom later clears: slot, table count,
    // owner map, creator count, search index and listing. An addition on one side needs its
    // counterpart on the other.
    slotOf(created).push_back(&created);
    if (created.logic()) ++laneOf(created).tables;
    rooms_.emplace(created.roomId(), std::move(room));
    // Entered at once, since a room nobody ever joins would otherwise never get a reminder and
    // would stay forever.
    remindRoom(created);
    ++roomsByCreator_[session.userId];
    searchIndex_.add(created);
    const bool listed = listedInLobby(created);
    if (listed) listedRooms_.emplace(created.sequence(), &created);
    // The creator gets the answer before the lobby hears of the room, so a subscribed creator
    // knows the room as its own when the push arrives.
    reply(session, request, Result::Success, json{{"room", created.describe()}});
    if (listed) notifyLobby(ProtocolFrames::roomEvent(Push::RoomCreated, created));
}

void RoomService::handleJoinRoom(Session& session, const Request& request) {
    Room* room = findRoomFor(session, request);
    if (!room) return;
    // A session that already has its seat passes even when the room is full, so it can join again
    // to be brought up to date.
    if (!room->hasMember(&session) && room->full())
        return reply(session, request, Result::Full, json{{"room", room->describe()}, {"error", "the room is full"}});
    join(session, *room, request);
}

void RoomService::handleJoinWithProperties(Session& session, const Request& request) {
    std::string why;
    auto wanted = readProperties(request.body, why);
    if (!wanted) return reply(session, request, Result::BadRequest, json{{"error", why}});
    // Dropped rather than refused, so a request that names them is still matched on its remaining
    // properties.
    std::erase_if(*wanted, [](const auto& entry) { return isServerKept(entry.first); });
    // The fullest open room first, so tables fill before new ones start; the oldest among equals.
    const auto match = searchIndex_.find(*wanted);
    Room* best = match.open;
    // Tells the two failures apart: with a match but no open room the answer is Full, without any
    // match it is NotFound.
    const bool anyMatch = match.anyMatch;
    // A player already sitting at a matching table stays there.
    if (Room* own = session.room; own && RoomPropertyIndex::searchable(*own) && !own->locked() && own->matches(*wanted))
        best = own;
    if (!best)
        return reply(session, request, anyMatch ? Result::Full : Result::NotFound,
                     json{{"error", anyMatch ? "every matching room is full" : "no room matches"}});
    join(session, *best, request);
}

// Seats the session and tells everyone concerned. For a member that joins again, the seat and the
// pushes are left alone, but the answer is sent and the logic is still called, with rejoin set.
void RoomService::join(Session& session, Room& room, const Request& request) {
    const bool rejoin = room.hasMember(&session);
    if (!rejoin) {
        // A session sits in one room at a time, so the old seat is given up before the new one is
        // taken. Leaving does not delete a room, not even an emptied one, so the reference to the
        // target stays good.
        if (session.room) leaveRoom(session);
        room.addMember(&session);
        session.room = &room;
    }
    reply(session, request, Result::Success, json{{"room", room.describe()}});
    if (!rejoin) {
        if (listedInLobby(room))
            notifyLobbyLatest(memberKey(room, session.userId),
                              ProtocolFrames::userRoomEvent(Push::UserJoinedRoom, room, session.userId));
        // The number of members has changed, and the search index must follow, because it picks
        // the fullest open room.
        onRoomPropertiesChanged(room);
    }
    // Comes last, so the player is already seated and has the answer when the table's logic starts
    // to act on the join.
    if (TableLogic* logic = room.logic()) guarded(room, "join", [&] { logic->onJoin(room, session.userId, rejoin); });
}

// Gives up the session's seat, if it has one. Subscriptions are not touched, and an emptied room
// is only marked and left for expireRoom, so callers may go on using it.
void RoomService::leaveRoom(Session& session) {
    Room* room = session.room;
    if (!room) return;
    room->removeMember(&session);
    session.room = nullptr;
    if (room->memberCount() == 0) {
        // Set before remindRoom, which derives the due time from it. A room that fills and empties
        // again gets a new time and a further reminder.
        room->setEmptySince(clock_.nowMillis());
        remindRoom(*room);
    }
    if (listedInLobby(*room))
        notifyLobbyLatest(memberKey(*room, session.userId),
                          ProtocolFrames::userRoomEvent(Push::UserLeftRoom, *room, session.userId));
    onRoomPropertiesChanged(*room);
    // The seat is already gone here, so the logic sees the room without the player and gets only
    // the user id.
    if (TableLogic* logic = room->logic()) guarded(*room, "leave", [&] { logic->onLeave(*room, session.userId); });
}

// Called after each change of seats and by the room's property listener. The index is updated
// first, so the next search sees the new state. One frame is built and goes to both audiences
// under the same key.
void RoomService::onRoomPropertiesChanged(Room& room) {
    searchIndex_.update(room);
    const Frame frame = ProtocolFrames::propertyChanged(room);
    if (listedInLobby(room)) notifyLobbyLatest(propertiesKey(room), frame);
    room.sendLatestToAudience(propertiesKey(room), frame);
}

void RoomService::handleSubscribeRoom(Session& session, const Request& request) {
    Room* room = findRoomFor(session, request);
    if (!room) return;
    room->addSubscriber(&session);
    // Recorded on both sides, so whichever ends first can clear the other: endSession walks this
    // set, and removeRoom walks the room's subscribers.
    session.subscribedRooms.insert(room);
    reply(session, request, Result::Success, json{{"room", room->describe()}});
}

void RoomService::handleLeaveRoom(Session& session, const Request& request) {
    Room* room = findRoom(request.body);
    if (!room) return reply(session, request, Result::NotFound, json{{"error", "no such room"}});
    if (session.room != room)
        return reply(session, request, Result::WrongState,
                     json{{"room", room->describe()}, {"error", "not in this room"}});
    // leaveRoom only gives up the seat, so a player who asks to leave has the subscription dropped
    // here as well. The answer goes out before leaveRoom, ahead of the pushes that the leaving
    // causes.
    room->removeSubscriber(&session);
    session.subscribedRooms.erase(room);
    reply(session, request, Result::Success, json{{"room", room->describe()}});
    leaveRoom(session);
}

void RoomService::handleChat(Session& session, const Request& request) {
    const auto text = stringField(request.body, "text", settings_.maxChatBytes);
    if (!text)
        return reply(
            session, request, Result::BadRequest,
            json{{"error", "chat needs a text of at most " + std::to_string(settings_.maxChatBytes) + " bytes"}});
    // The message goes to the room the session sits in; a room named in the request is not read.
    Room* room = session.room;
    if (!room) return reply(session, request, Result::WrongState, json{{"error", "join a room first"}});
    // The sender is the authenticated user; a room with game logic hands the text to it alone.
    if (TableLogic* logic = room->logic()) {
        // Success means the text was handed over, not that the table accepted it. An error thrown
        // by the logic is logged by guarded and does not reach the client.
        reply(session, request, Result::Success, json::object());
        guarded(*room, "chat", [&] { logic->onChat(*room, session.userId, *text); });
        return;
    }
    relayChat(session, *room, request, *text);
}

// A relayed chat lands in every other member's send queue: it is charged, as the bytes that go out, to
// its sender's budget, kept per user so that a new connection does not refill it.
void RoomService::relayChat(Session& session, Room& room, const Request& request, const std::string& text) {
    const std::int64_t now = clock_.nowMillis();
    // Built before the budget is asked, because the price is the size of the finished frame and
    // not that of the text alone.
    const Frame frame = ProtocolFrames::chat(room.roomId(), session.userId, text);
    // try_emplace leaves an existing budget as it is, so the settings only shape a user's first
    // one; fresh tells the two cases apart.
    auto [budget, fresh] =
        chatBudgets_.try_emplace(session.userId, settings_.chatBytesPerSecond, settings_.chatBurstBytes, now);
    const bool taken = budget->second.take(frame->size(), now);
    // A budget is forgotten once it is full again: one reminder each, entered again while it is in use.
    if (fresh) expiries_.add({budget->second.fullAtMillis(), ExpiryQueue::Kind::ChatBudget, 0, session.userId});
    if (!taken)
        return reply(session, request, Result::RateLimited,
                     json{{"error", "you are chatting faster than the room allows; wait a moment"}});
    reply(session, request, Result::Success, json::object());
    room.sendToAudience(frame);
}

// ---- answers and time ----------------------------------------------------------------------------

void RoomService::reply(const Session& session, const Request& request, int result, json body) {
    session.send(ProtocolFrames::answer(request.id, result, std::move(body)));
}

// Writes straight to the peer, so it also works before a session exists and without an id. reply
// needs both.
void RoomService::replyError(Peer* peer, std::optional<std::int64_t> id, int result, const std::string& why) {
    peer->send(ProtocolFrames::error(id, result, why));
}

// Replaces all lanes and files the existing rooms again, since a room's lane depends on how many
// lanes there are. Zero is raised to one.
void RoomService::setLanes(std::size_t lanes) {
    const std::int64_t now = clock_.nowMillis();
    lanes_.assign(std::max<std::size_t>(lanes, 1), Lane{});
    // Each lane counts from now, so milliseconds not yet ticked under the old lanes are dropped
    // rather than made up.
    for (Lane& lane : lanes_) lane.lastTickMillis = now;
    for (const auto& [id, room] : rooms_) {
        slotOf(*room).push_back(room.get());
        if (room->logic()) ++laneOf(*room).tables;
    }
}

// The sequence is fixed for a room's life, so the same lane is found again on removal. With four
// lanes, sequence 10 belongs to lane 2.
RoomService::Lane& RoomService::laneOf(const Room& room) { return lanes_[room.sequence() % lanes_.size()]; }

// Rooms are spread over the slots by sequence, so the tables of a lane do not all tick in the same
// millisecond.
std::vector<Room*>& RoomService::slotOf(const Room& room) { return laneOf(room).slots[room.sequence() % kSlots]; }

void RoomService::tick() {
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane) tick(lane);
}

void RoomService::tick(std::size_t laneIndex) {
    // An index beyond the lanes throws std::out_of_range instead of reading past the end.
    Lane& lane = lanes_.at(laneIndex);
    const std::int64_t now = clock_.nowMillis();
    // Every slot whose millisecond passed since the lane's last tick, each at most once.
    const std::int64_t due = std::min<std::int64_t>(now - lane.lastTickMillis, static_cast<std::int64_t>(kSlots));
    // With a last tick at 1000 and now at 1003, the milliseconds 1001, 1002 and 1003 are run.
    // After a long pause only the latest kSlots milliseconds are, which touches each slot once
    // instead of repeating it for every round missed.
    for (std::int64_t ms = now - due + 1; ms <= now; ++ms)
        tickSlot(laneIndex, static_cast<std::size_t>(ms % kSlots), ms);
    // When the clock stood still or stepped back, no slot ran and the old mark stays. Moving it
    // back would run the same milliseconds a second time.
    if (due > 0) lane.lastTickMillis = now;
    // Runs after the slots, because removing a room changes the slot vectors that tickSlot walks.
    expire(now);
}

void RoomService::tickSlot(std::size_t lane, std::size_t slot, std::int64_t now) {
    // By index, without a copy: a room ends only by expiring, never from inside a tick, and an index stays
    // valid should that change.
    const std::vector<Room*>& rooms = lanes_[lane].slots[slot];
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        Room& room = *rooms[i];
        // A table without members is not ticked. The time passed on is that of the slot's
        // millisecond, which can lie slightly behind the clock.
        if (TableLogic* logic = room.logic(); logic && room.memberCount() > 0)
            guarded(room, "tick", [&] { logic->onTick(room, now); });
    }
}

// Keeps an error in one table from stopping the request or the remaining tables of a tick.
// Exceptions derived from std::exception are logged with the room and the step; other types pass
// through. The table carries on with whatever state the failed call left.
template <class Call>
void RoomService::guarded(Room& room, const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        std::cerr << "rummy-room-server: the game of room " << room.roomId() << " failed in its " << what << ": "
                  << error.what() << "\n";
    }
}

// ---- expiry --------------------------------------------------------------------------------------

void RoomService::remindSession(const Session& session) {
    // The extra millisecond matches the strict comparison in expireSession. A session broken at
    // 1,000 with 30 seconds is due at 31,001; a reminder at 31,000 would find it still within its
    // allowance and be used up for nothing.
    expiries_.add(
        {session.brokenAtMillis + session.allowanceSeconds * 1000LL + 1, ExpiryQueue::Kind::Session, session.id, {}});
}

// One millisecond is added for the same reason as in remindSession. The sequence goes along with
// the id, so that expireRoom can recognise the room.
void RoomService::remindRoom(const Room& room) {
    expiries_.add({room.emptySinceMillis() + settings_.emptyRoomLifetimeMillis + 1, ExpiryQueue::Kind::Room,
                   static_cast<std::int64_t>(room.sequence()), room.roomId()});
}

// Takes entries until none is due at now. A step that enters a new reminder while this runs must
// date it after now, or the loop would take it again at once.
void RoomService::expire(std::int64_t now) {
    while (auto entry = expiries_.popDue(now)) {
        switch (entry->kind) {
            case ExpiryQueue::Kind::Session:
                expireSession(*entry, now);
                break;
            case ExpiryQueue::Kind::Room:
                expireRoom(*entry, now);
                break;
            case ExpiryQueue::Kind::ChatBudget:
                expireChatBudget(*entry, now);
                break;
            case ExpiryQueue::Kind::Misses:
                expireMisses(*entry, now);
                break;
        }
    }
}

// A reminder that finds its session resumed, or broken again later (which entered a later reminder),
// changes nothing.
void RoomService::expireSession(const ExpiryQueue::Entry& entry, std::int64_t now) {
    auto it = sessions_.find(entry.number);
    if (it == sessions_.end()) return;
    Session& session = *it->second;
    // Destroys the session. If that empties its room, leaveRoom enters a reminder for the room,
    // which then lives out its own time.
    if (!session.peer && now - session.brokenAtMillis > session.allowanceSeconds * 1000LL) endSession(session);
}

void RoomService::expireRoom(const ExpiryQueue::Entry& entry, std::int64_t now) {
    auto it = rooms_.find(entry.name);
    if (it == rooms_.end()) return;
    Room& room = *it->second;
    // The id may have been given to a newer room since.
    if (static_cast<std::int64_t>(room.sequence()) != entry.number) return;
    // Checked afresh, as someone may have joined, or the room may have emptied again later and
    // have a newer reminder. Without members no session has its seat here, so removal leaves no
    // such pointer behind.
    if (room.memberCount() == 0 && now - room.emptySinceMillis() > settings_.emptyRoomLifetimeMillis) removeRoom(room);
}

void RoomService::expireChatBudget(const ExpiryQueue::Entry& entry, std::int64_t now) {
    auto it = chatBudgets_.find(entry.name);
    if (it == chatBudgets_.end()) return;
    // A budget that is full again says nothing more than a new one would, so it can go. One still
    // in use gets its next reminder at now + 1 at the earliest, which keeps expire from taking the
    // same entry over and over.
    if (it->second.refilledBy(now))
        chatBudgets_.erase(it);
    else
        expiries_.add({std::max(it->second.fullAtMillis(), now + 1), ExpiryQueue::Kind::ChatBudget, 0, entry.name});
}

void RoomService::expireMisses(const ExpiryQueue::Entry& entry, std::int64_t now) {
    auto it = missesByUser_.find(entry.name);
    // The user may have started a new window since this reminder was entered. That window has its
    // own reminder, so the old one leaves it alone.
    if (it != missesByUser_.end() && now - it->second.sinceMillis >= kMissWindowMillis) missesByUser_.erase(it);
}

// Takes the room out of every structure handleCreateRoom put it in, and out of its subscribers'
// sets. Callers must have made sure that it has no members, since no session's seat is cleared
// here.
void RoomService::removeRoom(Room& room) {
    for (Session* subscriber : room.subscribers()) subscriber->subscribedRooms.erase(&room);
    searchIndex_.remove(room);
    // Has no effect for a room that was never listed, such as a private one.
    listedRooms_.erase(room.sequence());
    // The entry goes with the creator's last room, so the map holds only users who have rooms
    // open.
    if (auto it = roomsByCreator_.find(room.creatorId()); it != roomsByCreator_.end() && --it->second == 0)
        roomsByCreator_.erase(it);
    std::erase(slotOf(room), &room);
    if (room.logic()) --laneOf(room).tables;
    // Destroys the room and its logic, so it has to stay the last step: the lines above still read
    // the sequence, the creator and the logic.
    rooms_.erase(room.roomId());
}

}  // namespace roomserver
