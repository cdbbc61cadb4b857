/*
 * Keeps one link to the room server and turns its frames into listener callbacks. Public calls
 * check the state on the caller's thread, then post work to a network thread that owns the
 * connection, the outstanding requests and the timer; results return through the poster. A link
 * starts with open and startConnection, and requests are accepted once onHelloAnswer has set
 * Connected. Answers are matched by id in takeFrame, while onClosed decides whether the session
 * may be resumed. initialize must come before connect, and connect before resumeSession.
 */
#include "roomclient/BeastRoomServerClient.h"

#include "protocol/Operation.h"
#include "protocol/Push.h"
#include "roomclient/ClientConnection.h"
#include "roomclient/ClientFrameReader.h"
#include "roomclient/RoomServerWire.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <nlohmann/json.hpp>

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace roomclient {

namespace asio = boost::asio;
using nlohmann::json;
namespace Operation = protocol::Operation;
namespace Push = protocol::Push;

namespace {

// initialize leads from Uninitialised to Idle, open to Connecting and a good hello answer to
// Connected. Broken means the link was lost but the session may still be resumed; Idle follows
// other losses, a refused hello or a finished disconnect. open accepts just these two.
enum class State { Uninitialised, Idle, Connecting, Connected, Broken, Closing };

const char* describe(State state) {
    switch (state) {
        case State::Uninitialised:
            return "the client is not initialised";
        case State::Idle:
            return "the client is not connected";
        case State::Connecting:
            return "a connect or resume is under way";
        case State::Connected:
            return "the client is connected";
        case State::Broken:
            return "the connection is broken";
        case State::Closing:
            return "the client is disconnecting";
    }
    return "unknown state";
}

// A request waiting for its answer; a room list being fetched page by page keeps the ids so far.
struct Outstanding {
    json body;
    std::vector<std::string> rooms;
};

// The listener is set and read on the main thread only; posted tasks reach it through this slot so a
// task that runs after the client died does nothing.
struct ListenerSlot {
    RoomServerListener* listener = nullptr;
};

}  // namespace

struct BeastRoomServerClient::Impl {
    Impl(Poster p, BeastRoomServerClientOptions o) : poster(std::move(p)), options(std::move(o)) {
        network = std::thread([this] { io.run(); });
    }

    ~Impl() {
        // Callback tasks already given to the poster share the slot and not this object, so
        // emptying it first makes the late ones do nothing.
        slot->listener = nullptr;
        asio::post(io, [this] {
            ++generation;
            if (auto old = std::move(connection)) old->abort();
        });
        work.reset();
        io.stop();
        // Handlers on the network thread use a bare this, so the thread has to end before the
        // members are destroyed.
        if (network.joinable()) network.join();
    }

    // ---- main thread -------------------------------------------------------------------------

    void require(bool ok, State current) const {
        if (!ok) throw std::logic_error(std::string("room server: ") + describe(current));
    }

    void requireConnected() const {
        const State current = state.load();
        require(current == State::Connected, current);
    }

    void open(bool resume, std::int64_t resumedSession, const std::string& user, const std::string& auth) {
        const State current = state.load();
        require(current == State::Idle || current == State::Broken, current);
        // Set before the work is posted, so a second connect made right after this one is refused.
        state = State::Connecting;
        // Copied here, so the network thread does not read target while a later initialize may be
        // writing it.
        Endpoint endpoint = target;
        json hello = resume ? wire::resumeRequest(resumedSession, user, auth, appKey, allowanceSeconds)
                            : wire::connectRequest(user, auth, appKey, allowanceSeconds);
        asio::post(io, [this, endpoint, hello = std::move(hello), resume]() mutable {
            startConnection(endpoint, std::move(hello), resume);
        });
    }

    void request(json body) {
        // A refusal here throws in the caller; if the link breaks after this check, sendRequest
        // reports ConnectionError through the callback instead.
        requireConnected();
        asio::post(io, [this, body = std::move(body)]() mutable { sendRequest(std::move(body)); });
    }

    // ---- network thread ----------------------------------------------------------------------

    void deliver(std::function<void(RoomServerListener&)> call) {
        // The task holds its own share of the slot and looks at the listener when it runs, so a
        // listener removed after posting is not called.
        poster([slot = slot, call = std::move(call)] {
            if (slot->listener) call(*slot->listener);
        });
    }

    void startConnection(const Endpoint& endpoint, json hello, bool resume) {
        // Each link has its own number, copied into its handlers as gen. If link 1 reports its
        // close after link 2 has begun, 1 no longer equals generation and the report is dropped,
        // so it cannot reset the new connection.
        ++generation;
        if (auto old = std::move(connection)) old->abort();
        resuming = resume;
        pending.clear();
        // Ids go on counting from one link to the next, so an answer cannot match a request from
        // another link.
        helloId = nextId++;
        hello["id"] = helloId;
        if (endpoint.tls && !tlsContext) tlsContext = makeTlsContext();
        ClientConnection::Handlers handlers;
        const std::uint64_t gen = generation;
        handlers.onOpen = [this, gen, frame = hello.dump()] {
            if (gen == generation) connection->send(frame);
        };
        handlers.onFrame = [this, gen](const std::string& frame) {
            if (gen == generation && gen != condemned) onFrame(frame);
        };
        handlers.onClosed = [this, gen] {
            if (gen == generation) onClosed();
        };
        connection = ClientConnection::create(io, endpoint, tlsContext.get(), options, std::move(handlers));
        // connection is assigned before start, because onOpen sends the hello through it.
        connection->start();
        // A server that takes the socket but never answers the connect must not hold us forever.
        helloTimer.expires_after(options.connectTimeout);
        helloTimer.async_wait([this, gen](boost::system::error_code ec) {
            // expires_after cancels an earlier wait, which then ends here with ec set. A negative
            // helloId means the hello has been answered, so the link is left alone.
            if (ec || gen != generation || helloId < 0 || !connection) return;
            if (auto current = connection) current->abort();
        });
    }

    std::shared_ptr<asio::ssl::context> makeTlsContext() {
        auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        // The platform's certificate store is loaded first and caFile adds to it; verify_peer
        // makes the handshake fail when the server's certificate does not check against them.
        ctx->set_default_verify_paths();
        if (!options.caFile.empty()) ctx->load_verify_file(options.caFile);
        ctx->set_verify_mode(asio::ssl::verify_peer);
        return ctx;
    }

    void sendRequest(json body, std::vector<std::string> roomsSoFar = {}) {
        // The state is tested again because this runs later than the caller's check, and also for
        // each further page of a room list.
        if (!connection || state.load() != State::Connected) {
            fail(ResultCode::ConnectionError, Outstanding{std::move(body), std::move(roomsSoFar)});
            return;
        }
        const std::int64_t id = nextId++;
        body["id"] = id;
        connection->send(body.dump());
        // The body stays with the entry because an answer is told apart by its op, and the next
        // page of a room list is made from it.
        pending.emplace(id, Outstanding{std::move(body), std::move(roomsSoFar)});
    }

    // Whatever a server sends, the client neither stops nor guesses: a frame it cannot take is logged and
    // ends the link, which reports as any broken link does (9 with a session), so the app resumes.
    void onFrame(const std::string& text) {
        try {
            takeFrame(ClientFrameReader::read(text));
        } catch (const std::exception& error) {
            dropLink(error.what());
        }
    }

    void takeFrame(ClientFrameReader::Frame frame) {
        if (frame.isPush) {
            onPush(frame.push, frame.body);
            return;
        }
        if (frame.id == helloId) {
            onHelloAnswer(frame.result, frame.body);
            return;
        }
        auto it = pending.find(frame.id);
        if (it == pending.end()) return;  // an answer to nothing outstanding changes nothing
        // Only a successful page is gathered; a failed one goes on to answer with its code and the
        // ids collected so far.
        const bool roomListPage =
            it->second.body.value("op", "") == Operation::GetAllRooms && frame.result == ResultCode::Success;
        if (roomListPage) {
            takeRoomListPage(frame, it);
            return;
        }
        // Moved out before the erase, which destroys the entry and ends the iterator.
        Outstanding request = std::move(it->second);
        pending.erase(it);
        answer(frame.result, frame.body, std::move(request));
    }

    void dropLink(const std::string& why) {
        log("room server: refused a frame from the server and closed the link: " + why);
        condemned = generation;  // frames already on their way from this socket are not read
        // The abort is posted because this runs inside the connection's own frame handler; the
        // captured pointer keeps the connection alive until then.
        if (auto current = connection) asio::post(io, [current] { current->abort(); });
    }

    void log(const std::string& line) {
        if (!options.log) {
            std::cerr << line << std::endl;
            return;
        }
        poster([log = options.log, line] { log(line); });
    }

    // A page of the room list that says more rooms remain asks for the next one; the caller hears once,
    // with every id, when the last page (or the most the client keeps) has come. The page is read whole
    // before the request leaves the outstanding ones, so a page refused still answers its caller (10).
    void takeRoomListPage(const ClientFrameReader::Frame& frame, std::map<std::int64_t, Outstanding>::iterator it) {
        std::vector<std::string> ids = ClientFrameReader::roomIds(frame.body);
        const auto next = ClientFrameReader::nextPage(frame.body);
        const std::int64_t from = it->second.body.value("from", std::int64_t{0});
        // Starting at 0, a next of 50 is accepted; if the page from 50 again says 50, it is
        // refused, as the same page would be asked for without end.
        if (next && *next <= from) throw std::invalid_argument("\"next\" does not move the room list forward");
        Outstanding request = std::move(it->second);
        pending.erase(it);
        for (std::string& id : ids) {
            // With a limit of 100 and 80 ids held, a page of 50 adds 20 and no further page is
            // asked for.
            if (request.rooms.size() >= options.maxRoomIds) break;
            request.rooms.push_back(std::move(id));
        }
        if (!next || request.rooms.size() >= options.maxRoomIds) {
            answer(frame.result, frame.body, std::move(request));
            return;
        }
        json body = std::move(request.body);
        body.erase("id");
        body["from"] = *next;
        sendRequest(std::move(body), std::move(request.rooms));
    }

    void onHelloAnswer(int result, const json& frame) {
        // A resumed link keeps the session id it had, so just a fresh connect reads one from the
        // frame.
        if (result == ResultCode::Success) sessionId = ClientFrameReader::session(frame);
        helloId = -1;
        if (result == ResultCode::Success || result == ResultCode::Resumed) {
            state = State::Connected;
        } else {
            state = State::Idle;
            // Otherwise the close that follows would reach onClosed and report onConnectDone a
            // second time.
            ++generation;  // whatever the old socket still reports is stale now
            if (connection) connection->close();
        }
        deliver([result](RoomServerListener& l) { l.onConnectDone(result); });
    }

    // The outcome depends on where the link stood: Closing finishes the disconnect, Connected with
    // a session becomes Broken, a resume cut off within the allowance goes back to Broken, and the
    // rest ends in Idle with ConnectionError.
    void onClosed() {
        const State before = state.load();
        connection.reset();
        const bool wasOpen = before == State::Connected;
        // Requests are failed first, so their callbacks are posted ahead of the one about the
        // link.
        failAllPending();
        if (before == State::Closing) {
            finishDisconnect();
            return;
        }
        int code = ResultCode::ConnectionError;
        if (wasOpen && sessionId > 0) {
            // Set when a working link breaks and not when a resume fails, so the allowance runs
            // from the first loss. With 120 seconds, a resume that fails after 50 stays
            // recoverable; one that fails after 130 ends in Idle.
            brokenAt = std::chrono::steady_clock::now();
            code = ResultCode::Recoverable;
        } else if (before == State::Connecting && resuming && withinAllowance()) {
            code = ResultCode::Recoverable;
        }
        state = code == ResultCode::Recoverable ? State::Broken : State::Idle;
        deliver([code](RoomServerListener& l) { l.onConnectDone(code); });
    }

    bool withinAllowance() const {
        // The comparison is strict, so an allowance of 0 makes a failed resume final.
        return std::chrono::steady_clock::now() - brokenAt < std::chrono::seconds(allowanceSeconds);
    }

    void startDisconnect() {
        // disconnect has set this already, but a hello answer handled in between may have put
        // Connected over it.
        state = State::Closing;
        if (connection && state.load() == State::Closing) {
            json body = wire::request(Operation::Disconnect);
            body["id"] = nextId++;
            connection->send(body.dump());
            connection->close();  // the server answers and closes; our close follows the queued frame
            return;
        }
        // With no connection there is no close to wait for.
        finishDisconnect();
    }

    void finishDisconnect() {
        ++generation;
        if (auto old = std::move(connection)) old->abort();
        failAllPending();
        sessionId = 0;
        state = State::Idle;
        deliver([](RoomServerListener& l) { l.onDisconnectDone(ResultCode::Success); });
    }

    void failAllPending() {
        auto stale = std::move(pending);
        pending.clear();
        for (auto& [id, request] : stale) fail(ResultCode::ConnectionError, std::move(request));
    }

    // The empty object takes the place of a server frame, so a local failure runs through the same
    // callbacks as an answer.
    void fail(int code, Outstanding request) { answer(code, json::object(), std::move(request)); }

    // Turns one answer (or a local failure) into the matching callback.
    void answer(int result, const json& frame, Outstanding request) {
        const json& requestBody = request.body;
        // The callback is chosen by the op of the stored request; the server's frame is not
        // consulted for it.
        const std::string op = requestBody.value("op", "");
        if (op == Operation::Chat) {
            deliver([result](RoomServerListener& l) { l.onSendChatDone(result); });
        } else if (op == Operation::JoinLobby || op == Operation::SubscribeLobby) {
            const LobbyEvent event{result};
            if (op == Operation::JoinLobby)
                deliver([event](RoomServerListener& l) { l.onJoinLobbyDone(event); });
            else
                deliver([event](RoomServerListener& l) { l.onSubscribeLobbyDone(event); });
        } else if (op == Operation::GetAllRooms) {
            AllRoomsEvent event{result, std::move(request.rooms)};
            deliver([event = std::move(event)](RoomServerListener& l) { l.onGetAllRoomsDone(event); });
        } else if (op == Operation::GetLiveRoomInfo) {
            LiveRoomInfoEvent event;
            event.result = result;
            event.room = wire::roomData(frame, requestBody.value("room", ""));
            event.properties = wire::properties(frame, "properties");
            event.users = wire::stringList(frame, "users");
            deliver([event = std::move(event)](RoomServerListener& l) { l.onGetLiveRoomInfoDone(event); });
        } else {
            answerRoomOperation(op, RoomEvent{result, wire::roomData(frame, requestBody.value("room", ""))});
        }
    }

    void answerRoomOperation(const std::string& op, RoomEvent event) {
        using Callback = void (RoomServerListener::*)(const RoomEvent&);
        // Both ways of joining report through onJoinRoomDone, so the listener cannot tell them
        // apart by the callback.
        static const std::map<std::string, Callback> callbacks = {
            {Operation::CreateRoom, &RoomServerListener::onCreateRoomDone},
            {Operation::JoinRoom, &RoomServerListener::onJoinRoomDone},
            {Operation::JoinRoomWithProperties, &RoomServerListener::onJoinRoomDone},
            {Operation::SubscribeRoom, &RoomServerListener::onSubscribeRoomDone},
            {Operation::LeaveRoom, &RoomServerListener::onLeaveRoomDone},
        };
        auto it = callbacks.find(op);
        if (it == callbacks.end()) return;
        deliver([event = std::move(event), callback = it->second](RoomServerListener& l) { (l.*callback)(event); });
    }

    // The fields are read here, on the network thread and inside onFrame's try, so a push that
    // throws while being read drops the link and posts no event. A kind that matches no branch is
    // ignored.
    void onPush(const std::string& kind, const json& frame) {
        if (kind == Push::Chat) {
            ChatEvent event{wire::text(frame, "sender"), wire::text(frame, "text"), wire::text(frame, "room")};
            deliver([event = std::move(event)](RoomServerListener& l) { l.onChatReceived(event); });
            return;
        }
        const RoomData room = wire::roomData(frame, "");
        const std::string user = wire::text(frame, "user");
        if (kind == Push::RoomCreated) {
            deliver([room](RoomServerListener& l) { l.onRoomCreated(room); });
        } else if (kind == Push::UserJoinedRoom) {
            deliver([room, user](RoomServerListener& l) { l.onUserJoinedRoom(room, user); });
        } else if (kind == Push::UserLeftRoom) {
            deliver([room, user](RoomServerListener& l) { l.onUserLeftRoom(room, user); });
        } else if (kind == Push::UserJoinedLobby) {
            deliver([user](RoomServerListener& l) { l.onUserJoinedLobby(user); });
        } else if (kind == Push::UserLeftLobby) {
            deliver([user](RoomServerListener& l) { l.onUserLeftLobby(user); });
        } else if (kind == Push::RoomPropertyChanged) {
            RoomProperties props = wire::properties(frame, "properties");
            RoomProperties locked = wire::properties(frame, "locked");
            deliver([room, props = std::move(props), locked = std::move(locked)](RoomServerListener& l) {
                l.onRoomPropertyChanged(room, props, locked);
            });
        }
    }

    Poster poster;
    BeastRoomServerClientOptions options;
    std::shared_ptr<ListenerSlot> slot = std::make_shared<ListenerSlot>();

    // Main-thread configuration.
    std::string appKey;
    Endpoint target;
    // In seconds; sent with each hello and also used to judge a failed resume.
    int allowanceSeconds = 120;
    std::string userName;
    std::string authData;

    // Written by both threads: the main one in open, initialize and disconnect, the network one as
    // the link changes.
    std::atomic<State> state{State::Uninitialised};
    std::atomic<std::int64_t> sessionId{0};

    // Network-thread state.
    asio::io_context io;
    // Keeps io.run from returning while no work is queued, which would end the network thread.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::shared_ptr<asio::ssl::context> tlsContext;
    std::shared_ptr<ClientConnection> connection;
    asio::steady_timer helloTimer{io};
    std::map<std::int64_t, Outstanding> pending;
    std::int64_t nextId = 1;
    // The id of the hello awaiting its answer, or -1 once it has been answered.
    std::int64_t helloId = -1;
    // Grows with each link and again when one is given up. The first link gets 1, so condemned at
    // 0 matches none.
    std::uint64_t generation = 0;
    std::uint64_t condemned = 0;  // the generation whose socket sent a frame we refused
    bool resuming = false;
    std::chrono::steady_clock::time_point brokenAt{};

    std::thread network;  // last: starts after every member above exists
};

BeastRoomServerClient::BeastRoomServerClient(Poster poster, BeastRoomServerClientOptions options)
    : impl_(std::make_unique<Impl>(std::move(poster), std::move(options))) {}

BeastRoomServerClient::~BeastRoomServerClient() = default;

void BeastRoomServerClient::initialize(const std::string& appKey, const std::string& host, int port) {
    const State current = impl_->state.load();
    impl_->require(current == State::Uninitialised || current == State::Idle || current == State::Broken, current);
    if (port <= 0 || port > 65535) throw std::invalid_argument("room server: port out of range");
    impl_->appKey = appKey;
    impl_->target = Endpoint::parse(host, port, impl_->options.tls);
    // A Broken client may be pointed at another endpoint and stays Broken, so it can still resume.
    if (current == State::Uninitialised) impl_->state = State::Idle;
}

void BeastRoomServerClient::setRecoveryAllowance(int seconds) {
    if (seconds < 0) throw std::invalid_argument("room server: negative recovery allowance");
    impl_->allowanceSeconds = seconds;
}

void BeastRoomServerClient::registerListener(RoomServerListener* listener) { impl_->slot->listener = listener; }

void BeastRoomServerClient::connect(const std::string& userName, const std::string& authData) {
    // open throws when the state does not allow a connect, so the stored name and data change only
    // for an accepted one.
    impl_->open(false, 0, userName, authData);
    impl_->userName = userName;
    impl_->authData = authData;
}

void BeastRoomServerClient::resumeSession(std::int64_t sessionId, const std::string& userName) {
    // An empty authData counts as no earlier connect.
    if (impl_->authData.empty()) throw std::logic_error("room server: resume needs an earlier connect");
    impl_->open(true, sessionId, userName, impl_->authData);
}

std::int64_t BeastRoomServerClient::currentSessionId() const {
    if (impl_->state.load() == State::Uninitialised) throw std::logic_error("room server: not initialised");
    return impl_->sessionId.load();
}

void BeastRoomServerClient::disconnect() {
    const State current = impl_->state.load();
    impl_->require(current != State::Uninitialised, current);
    // Set at once on this thread, so requests made after this call are refused before the network
    // thread has acted.
    impl_->state = State::Closing;
    asio::post(impl_->io, [impl = impl_.get()] { impl->startDisconnect(); });
}

void BeastRoomServerClient::joinLobby() { impl_->request(wire::request(Operation::JoinLobby)); }

void BeastRoomServerClient::subscribeLobby() { impl_->request(wire::request(Operation::SubscribeLobby)); }

// Further pages are fetched by takeRoomListPage, so the caller gets a single callback for the
// whole list.
void BeastRoomServerClient::getAllRooms() { impl_->request(wire::request(Operation::GetAllRooms)); }

void BeastRoomServerClient::getLiveRoomInfo(const std::string& roomId) {
    impl_->request(wire::roomRequest(Operation::GetLiveRoomInfo, roomId));
}

void BeastRoomServerClient::createRoom(const std::string& name, const std::string& owner, int maxUsers,
                                       const RoomProperties& properties) {
    impl_->request(wire::createRoomRequest(name, owner, maxUsers, properties));
}

void BeastRoomServerClient::joinRoom(const std::string& roomId) {
    impl_->request(wire::roomRequest(Operation::JoinRoom, roomId));
}

void BeastRoomServerClient::joinRoomWithProperties(const RoomProperties& properties) {
    impl_->request(wire::joinWithPropertiesRequest(properties));
}

void BeastRoomServerClient::subscribeRoom(const std::string& roomId) {
    impl_->request(wire::roomRequest(Operation::SubscribeRoom, roomId));
}

void BeastRoomServerClient::leaveRoom(const std::string& roomId) {
    impl_->request(wire::roomRequest(Operation::LeaveRoom, roomId));
}

void BeastRoomServerClient::sendChat(const std::string& text) { impl_->request(wire::chatRequest(text)); }

void BeastRoomServerClient::abortConnectionForTest() {
    // The abort runs where the connection lives and leaves generation alone, so the close is
    // handled as a real break would be.
    asio::post(impl_->io, [impl = impl_.get()] {
        if (auto current = impl->connection) current->abort();
    });
}

}  // namespace roomclient
