/*
 * Plays one user at the room server: it connects, finds or opens a table, passes the game's chat
 * to brain_ and sends back what that answers, until enough deals or games are over. Everything
 * runs in callbacks on the io_context. request() numbers a message and queues it for paced
 * sending, and its answer finds the waiting callback in pending_ by that id. Chat pushes go
 * through onChat() to afterMessage(), which reports news and decides when to leave. The outcome is
 * set in end(), which takes effect once; leaving_ marks a leave under way, so that a closed
 * connection then counts as success.
 */
#include "tools/tablebot/TableBot.h"

#include "protocol/Operation.h"
#include "protocol/Push.h"
#include "protocol/ResultCode.h"
#include "roomclient/ClientConnection.h"
#include "roomclient/RoomServerWire.h"

#include <boost/asio/post.hpp>

#include <algorithm>

namespace asio = boost::asio;
using nlohmann::json;
namespace Operation = protocol::Operation;
namespace wire = roomclient::wire;

namespace {

// The game logic's sender name: no user can have it, user names being numeric.
constexpr const char* kGameSender = "game";
// Bots answer at once, far faster than a person: they keep under the room server's request allowance
// per connection (20 a second, bursts of 40) instead of being refused.
constexpr double kRequestsPerSecond = 15;
// The most tokens that can be saved up, however long the bot was quiet. An empty bucket is full
// again after 30 / 15 = 2 seconds.
constexpr double kBurst = 30;
// Result rows may follow the message that closed the last deal; this long they still count.
constexpr std::chrono::milliseconds kResultGrace{500};

// Tenths are cut off, not rounded: 1250 ms gives "1.2", 3000 ms gives "3".
std::string secondsText(std::chrono::milliseconds time) {
    const auto ms = time.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000)
                          : std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100);
}

int resultOf(const json& frame) {
    const auto it = frame.find("result");
    return it != frame.end() && it->is_number_integer() ? it->get<int>() : -1;
}

}  // namespace

// brain_ reads the member session_, because the parameter has been moved from; session_ must
// therefore stay declared before brain_ in the class. A user 17 without a shown name plays as "Bot
// 17". The bucket starts full, so the first 30 requests go out without waiting.
TableBot::TableBot(asio::io_context& io, Settings settings, WebApiSignIn::Session session)
    : io_(io),
      settings_(std::move(settings)),
      session_(std::move(session)),
      brain_(session_.userId, session_.displayName.empty() ? "Bot " + session_.userId : session_.displayName),
      watchdog_(io),
      grace_(io),
      pacer_(io),
      tokens_(kBurst),
      refilled_(std::chrono::steady_clock::now()) {
    brain_.setRequestSeat(settings_.deals > 0 || settings_.games > 0);
    brain_.setDropPlan(settings_.dropPlan);
    brain_.setRejoin(settings_.rejoin);
    brain_.setSplit(settings_.split);
}

TableBot::~TableBot() {
    if (connection_) connection_->abort();
}

// The bot must already be owned by a shared_ptr, or shared_from_this() throws. joined is called
// once, at the join or else from end(), so a caller waiting for it is released even when the bot
// fails; ended comes after it.
void TableBot::start(std::function<void()> joined, std::function<void()> ended) {
    joined_ = std::move(joined);
    ended_ = std::move(ended);
    // The connection's handlers hold the bot weakly: the bot owns the connection, and a strong
    // pointer in its handlers would let the two keep each other alive.
    std::weak_ptr<TableBot> weak = shared_from_this();
    roomclient::BeastRoomServerClientOptions options;
    options.connectTimeout = settings_.timeout;
    roomclient::ClientConnection::Handlers handlers;
    handlers.onOpen = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->request(wire::connectRequest(self->session_.userId, self->session_.token, self->settings_.appKey, 120),
                      [self](int result, const json& frame) {
                          if (result != protocol::ResultCode::Success)
                              return self->end(Outcome::Failed, "connect answered " + std::to_string(result) + ": " +
                                                                    wire::text(frame, "error"));
                          self->findTable();
                      });
    };
    handlers.onFrame = [weak](const std::string& text) {
        if (auto self = weak.lock()) self->onFrame(text);
    };
    handlers.onClosed = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Dropped first, so that end() below finds no connection and neither sends nor closes on
        // it.
        self->connection_.reset();
        if (self->outcome_ != Outcome::Running) return;
        if (self->leaving_)
            self->end(Outcome::Done);
        else
            self->end(Outcome::Failed, "the room server closed the connection");
    };
    connection_ = roomclient::ClientConnection::create(io_, settings_.endpoint, settings_.tls, options, handlers);
    armWatchdog();
    connection_->start();
}

// The bot's own refusals come first and the brain's after them, so the list is not in order of
// time.
std::vector<std::string> TableBot::protocolErrors() const {
    std::vector<std::string> all = refusals_;
    all.insert(all.end(), brain_.protocolErrors().begin(), brain_.protocolErrors().end());
    return all;
}

// Without a connection the message is dropped and its answer callback never runs. Otherwise the
// order of calls is the order of sending, which leave() relies on.
void TableBot::request(json body, Answer answer) {
    if (!connection_) return;
    const std::int64_t id = nextId_++;
    body["id"] = id;
    pending_[id] = std::move(answer);
    outbox_.push_back(body.dump());
    drainOutbox();
}

// A token bucket: the time since the last call earns 15 tokens a second up to kBurst, and each
// message costs one. With a full bucket and 32 messages queued, 30 go at once and 2 stay for the
// timer.
void TableBot::drainOutbox() {
    const auto now = std::chrono::steady_clock::now();
    tokens_ = std::min(kBurst, tokens_ + std::chrono::duration<double>(now - refilled_).count() * kRequestsPerSecond);
    refilled_ = now;
    while (!outbox_.empty() && tokens_ >= 1 && connection_) {
        tokens_ -= 1;
        connection_->send(std::move(outbox_.front()));
        outbox_.pop_front();
    }
    // One timer wait at a time is enough, since its handler drains whatever has been queued by
    // then.
    if (outbox_.empty() || pacing_) return;
    pacing_ = true;
    // Waits just until one whole token is there: with 0.4 left that is 0.6 / 15 = 0.04 seconds.
    pacer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>((1 - tokens_) / kRequestsPerSecond)));
    pacer_.async_wait([weak = std::weak_ptr<TableBot>(shared_from_this())](const boost::system::error_code& ec) {
        auto self = weak.lock();
        if (!self) return;
        self->pacing_ = false;
        if (!ec) self->drainOutbox();
    });
}

void TableBot::onFrame(const std::string& text) {
    // With exceptions turned off, text that cannot be parsed gives a discarded value, which is not
    // an object and so ends in the same branch as an array or a number.
    const json frame = json::parse(text, nullptr, false);
    if (!frame.is_object()) {
        refuse("the room server sent a frame that is not JSON");
        return;
    }
    if (frame.contains("push")) {
        if (wire::text(frame, "push") == protocol::Push::Chat) onChat(frame);
        return;
    }
    const auto idIt = frame.find("id");
    if (idIt == frame.end() || !idIt->is_number_integer()) {
        refuse("the room server could not read a request: " + wire::text(frame, "error"));
        return;
    }
    const auto it = pending_.find(idIt->get<std::int64_t>());
    if (it == pending_.end()) return;
    // Taken out of pending_ before it is called, because an answer may itself call request() and
    // change the map. A second answer with the same id then finds nothing and is ignored.
    Answer answer = std::move(it->second);
    pending_.erase(it);
    answer(resultOf(frame), frame);
}

void TableBot::onChat(const json& frame) {
    if (wire::text(frame, "sender") != kGameSender) return;
    // Until the brain has joined there is no room id to compare with, so the game's messages are
    // let through whatever their room; they include the "ROOM_META" that makes the join.
    if (brain_.joined() && wire::text(frame, "room") != brain_.roomId()) return;
    // The replies are queued before afterMessage() can decide to leave, so they go out ahead of
    // the leave requests.
    send(brain_.onMessage(wire::text(frame, "text")));
    afterMessage();
}

// A refused chat is recorded as a protocol error and does not end the bot. The text is cut to 60
// characters in that message.
void TableBot::send(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        request(wire::chatRequest(text), [self = shared_from_this(), text](int result, const json& frame) {
            if (result != protocol::ResultCode::Success)
                self->refuse("chat " + text.substr(0, 60) + " answered " + std::to_string(result) + ": " +
                             wire::text(frame, "error"));
        });
    }
}

// Finding, creating and joining can go round in a circle while other bots fill the tables. No step
// of it puts the watchdog back, so the whole search shares the one timeout armed in start().
void TableBot::findTable() {
    request(wire::joinWithPropertiesRequest(settings_.properties),
            [self = shared_from_this()](int result, const json&) {
                // No table with these properties, or all of them full: this bot opens the next one.
                if (result == protocol::ResultCode::NotFound || result == protocol::ResultCode::Full)
                    return self->createTable();
                if (result != protocol::ResultCode::Success)
                    return self->end(Outcome::Failed, "joining a table answered " + std::to_string(result));
                // The table's "ROOM_META" confirms the seat at the table.
            });
}

void TableBot::createTable() {
    request(wire::createRoomRequest("rummy", "game", settings_.seats, settings_.properties),
            [self = shared_from_this()](int result, const json& frame) {
                if (result != protocol::ResultCode::Success)
                    return self->end(Outcome::Failed, "creating a table answered " + std::to_string(result));
                self->joinRoom(wire::roomData(frame, "").id);
            });
}

void TableBot::joinRoom(const std::string& roomId) {
    request(wire::roomRequest(Operation::JoinRoom, roomId), [self = shared_from_this()](int result, const json&) {
        // Filled by others between its creation and this join: look again.
        if (result == protocol::ResultCode::Full) return self->findTable();
        if (result != protocol::ResultCode::Success)
            self->end(Outcome::Failed, "joining the new table answered " + std::to_string(result));
    });
}

void TableBot::afterMessage() {
    const auto& errors = brain_.protocolErrors();
    // The counters brainErrorsShown_ and reportedDeals_ remember how far the brain's lists have
    // been told, so each entry is logged once however many messages follow.
    for (; brainErrorsShown_ < errors.size(); ++brainErrorsShown_) say("protocol error: " + errors[brainErrorsShown_]);
    if (brain_.joined() && !reportedJoin_) reportJoin();
    const auto& deals = brain_.finishedDeals();
    for (; reportedDeals_ < deals.size(); ++reportedDeals_) reportDeal(deals[reportedDeals_]);
    // Any step of the game puts the watchdog back: the join, a deal's start or end, a turn.
    const int progress =
        brain_.turnsSeen() + brain_.dealsStarted() * 2 + static_cast<int>(deals.size()) * 3 + (brain_.joined() ? 1 : 0);
    // Only a change of the sum counts, not its size. One deal finished, a second started and 5
    // turns seen after the join give 5 + 4 + 3 + 1 = 13; the next turn makes 14 and restarts the
    // timeout. Messages that move none of the counters let it run on.
    if (progress != progressMark_) {
        progressMark_ = progress;
        armWatchdog();
    }
    if (outcome_ != Outcome::Running || leaving_) return;
    if (settings_.deals == 0 && brain_.joined()) return leave();
    const bool done = settings_.games > 0 ? brain_.gamesEnded() >= settings_.games
                                          : settings_.deals > 0 && static_cast<int>(deals.size()) >= settings_.deals;
    if (done && !brain_.dealRunning()) {
        // Set for the length of the grace so that further messages do not start it again; they
        // still reach the brain. The timer's handler clears it because leave() returns at once
        // while it is set.
        leaving_ = true;
        grace_.expires_after(kResultGrace);
        grace_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
            if (ec) return;
            // Rows that came in the grace were added to the last deal; its line is written once, here.
            self->leaving_ = false;
            self->leave();
        });
    }
}

void TableBot::reportJoin() {
    reportedJoin_ = true;
    say("joined table " + brain_.roomId() + " " + brain_.roomMeta().dump());
    if (settings_.results)
        *settings_.results << json{{"event", "joined"},
                                   {"bot", session_.userId},
                                   {"room", brain_.roomId()},
                                   {"meta", brain_.roomMeta()}}
                                  .dump()
                           << std::endl;
    if (joined_) std::exchange(joined_, nullptr)();
}

// Gives one log line such as "deal 2 at table 41 ended by WINNER; 17 won 0 points; 23 34 points;
// 17 +80; 23 -80". Rows that arrive later are missing from it, since a deal is logged only once.
void TableBot::reportDeal(const DealRecord& deal) {
    std::string line = "deal " + std::to_string(deal.number) + " at table " + deal.roomId + " ended by " + deal.endedBy;
    if (!deal.declarer.empty()) line += ", show by " + deal.declarer;
    for (const auto& row : deal.rows)
        line += "; " + row.player + (row.winner ? " won" : "") + " " + row.points + " points";
    for (const auto& amount : deal.amounts) line += "; " + amount.player + (amount.won ? " +" : " -") + amount.value;
    say(line);
}

// The order matters: the brain's farewell goes to the game while the bot is still in the room,
// then the room is left, then the session ends. The watchdog stays armed, so a server that never
// answers ends the bot as failed.
void TableBot::leave() {
    if (leaving_ || outcome_ != Outcome::Running) return;
    leaving_ = true;
    writeDeals();
    if (settings_.deals > 0 || settings_.games > 0) send(brain_.leave());
    request(wire::roomRequest(Operation::LeaveRoom, brain_.roomId()), [](int, const json&) {});
    request(wire::request(Operation::Disconnect), [self = shared_from_this()](int, const json&) {
        // The server closes the connection after this answer; onClosed ends the bot.
        if (self->connection_) self->connection_->close();
    });
}

// Called from both leave() and end(), so a bot that fails still writes the deals it finished; the
// flag keeps them from being written twice.
void TableBot::writeDeals() {
    if (!settings_.results || dealsWritten_) return;
    dealsWritten_ = true;
    // The final form of each deal, rows that arrived late included.
    for (const auto& deal : brain_.finishedDeals()) {
        json line = deal.toJson(session_.userId);
        line["event"] = "deal";
        *settings_.results << line.dump() << std::endl;
    }
}

// The first call decides the outcome. It is set before anything else, so a handler or timer that
// comes in during the clean-up finds the bot no longer running and changes nothing.
void TableBot::end(Outcome outcome, const std::string& failure) {
    if (outcome_ != Outcome::Running) return;
    outcome_ = outcome;
    failure_ = failure;
    if (!failure.empty()) say((outcome == Outcome::NoDeal ? "gave up: " : "failed: ") + failure);
    writeDeals();
    watchdog_.cancel();
    grace_.cancel();
    pacer_.cancel();
    if (connection_) {
        // Ends the session at once rather than leaving a seat held for the recovery allowance.
        if (!leaving_) connection_->send(json{{"id", nextId_++}, {"op", Operation::Disconnect}}.dump());
        connection_->close();
    }
    // Each callback is emptied before it is called, so neither can run twice. They come last, when
    // the bot has nothing more to do with its own members.
    if (joined_) std::exchange(joined_, nullptr)();
    if (ended_) std::exchange(ended_, nullptr)();
}

// Setting a new expiry cancels the wait before it, whose handler then gets an error code and
// returns. Only the latest wait can reach onWatchdog().
void TableBot::armWatchdog() {
    watchdog_.expires_after(settings_.timeout);
    watchdog_.async_wait([weak = std::weak_ptr<TableBot>(shared_from_this())](const boost::system::error_code& ec) {
        if (ec) return;
        if (auto self = weak.lock()) self->onWatchdog();
    });
}

// The checks go from the most specific state to the general one. A table where no deal ever
// started gives NoDeal, which the caller can tell from a failure.
void TableBot::onWatchdog() {
    const auto seconds = secondsText(settings_.timeout);
    if (leaving_) return end(Outcome::Failed, "leaving the table took longer than " + seconds + " s");
    if (!brain_.joined()) return end(Outcome::Failed, "no ROOM_META from the table within " + seconds + " s");
    if (brain_.dealsStarted() == 0)
        return end(Outcome::NoDeal, "the table sent no START_DEAL within " + seconds + " s of the game request");
    end(Outcome::Failed,
        "the game made no progress for " + seconds + " s (deal " + std::to_string(brain_.dealsStarted()) + ")");
}

// Records the problem and lets the bot play on; protocolErrors() hands it out later.
void TableBot::refuse(const std::string& what) {
    refusals_.push_back(what);
    say("protocol error: " + what);
}

void TableBot::say(const std::string& line) const {
    if (settings_.log) *settings_.log << "bot " << session_.userId << ": " << line << std::endl;
}
