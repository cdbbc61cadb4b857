/*
 * Runs the app's room-server link end to end against a room server in the same process:
 * connecting, joining, chat, resuming after a cut, expiry, a server restart and refused tokens.
 * Two clocks are in play. The harness's virtual time drives the link's timers, and a manual clock
 * drives the server's; neither moves unless a test advances it. until() runs frames so that
 * network answers posted to the main thread are handled there. A second client, the peer, shows
 * what another player in the same room sees and hears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/UserController.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "connection/TableCommands.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/Tags.h"
#include "roomclient/BeastRoomServerClient.h"
#include "server/auth/SessionToken.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "tests/support/Harness.h"
#include "tests/support/PostSignal.h"

using namespace std::chrono_literals;
using State = RoomConnectionState;

namespace {

// The server's settings and token() must use the same secret, or every connect in these tests
// would be refused.
const std::string kSecret = "link-test-secret-0123456789abcdef";
const std::string kApiKey = "link-test-app-key";
const std::string kUser = "5001";
const std::string kPeer = "6001";

// A second player sharing the test's main thread.
struct PeerListener : roomclient::RoomServerListener {
    // Answers are kept in order of arrival: tests wait for a list to grow and then read its last
    // entry.
    std::vector<int> connects;
    std::vector<roomclient::RoomEvent> created, joined;
    std::vector<roomclient::LiveRoomInfoEvent> infos;
    std::vector<roomclient::ChatEvent> chats;
    void onConnectDone(int r) override { connects.push_back(r); }
    void onCreateRoomDone(const roomclient::RoomEvent& e) override { created.push_back(e); }
    void onJoinRoomDone(const roomclient::RoomEvent& e) override { joined.push_back(e); }
    void onGetLiveRoomInfoDone(const roomclient::LiveRoomInfoEvent& e) override { infos.push_back(e); }
    void onChatReceived(const roomclient::ChatEvent& e) override { chats.push_back(e); }
};

// The real room server on 127.0.0.1 (port 0), the real client inside the link, and the app headless in
// virtual time. Network answers are taken in with zero-length frames, so no timer of the link moves
// unless the test advances time itself.
class RoomServerLinkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.tokenSecret = kSecret;
        settings.apiKey = kApiKey;
        settings.tickMillis = 20;
        // Leaves room for tests that ask again and again, such as usersIn called inside until().
        settings.requestBurst = 1000;
        // Has to run before the session record is filled in below, because it sets port to the one
        // the server really got.
        startServer(0);

        h.registerScreen("RummyLobby", [](engine::Node&) {});
        h.registerScreen("GameScene", [](engine::Node&) {});
        session = &h.engine().createRoot("Session").addComponent<GameManager>();
        session->api_key = kApiKey;
        session->ipAddress = "127.0.0.1";
        session->port = port;
        h.engine().createRoot("User").addComponent<UserController>().ConnectionId = kUser;

        auto real = std::make_unique<roomclient::BeastRoomServerClient>(signal.poster(h.engine().mainThread()));
        // The link takes ownership of the client in the next statement; this plain pointer remains
        // for reading the session id and cutting the socket.
        client = real.get();
        link = &RoomServerLinkLayout::build(h.engine().createRoot("Boot"), std::move(real));
        link->setSessionTokenSource([this] { return token(kUser, kSecret); });
        h.advance(0.05);  // the link has seen the device's network before the player is known

        losses = ListnerDelegate::onInternetDisconnected.subscribe([this] { ++lossCount; });
        lobby = ListnerDelegate::onLobbyJoin.subscribe([this] { ++lobbyJoins; });
        joins = ListnerDelegate::onRoomJoinDone.subscribe([this](const RoomResult& r) { roomJoins.push_back(r); });
        chats = Pellora::GameController::onRecivedMassage.subscribe(
            [this](const std::string& sender, const ChatMessage& m) { received.emplace_back(sender, m.tag()); });
    }

    void TearDown() override {
        // The peer goes first, while the harness and the listener it reports to still exist. The
        // link is closed only if its node is still in the tree, since link is a plain pointer.
        peer.reset();
        if (h.engine().find("RoomServerLink")) link->Close();
    }

    void startServer(int wanted) {
        // Works on a copy, so the wanted port does not stay behind in settings. Passing 0 takes
        // any free port, and passing an earlier port lets a restarted server be found where the
        // link still looks for it.
        auto s = settings;
        s.port = wanted;
        server = std::make_unique<roomserver::RoomServer>(s, clock);
        port = server->port();
        server->start();
    }

    std::string token(const std::string& user, const std::string& secret) const {
        // The hour is counted on the server's manual clock, not on the machine's. Tokens are
        // issued at each request, so one made after a test has moved that clock on is still valid.
        return SessionToken::issue(user, clock.nowSeconds() + 3600, secret);
    }

    // Runs frames of no length until the condition holds or the real-time deadline passes.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds deadline = 5s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (true) {
            // Counted before the frame, so an answer posted while the frame or the check runs is
            // seen as new by the wait below and is not slept through.
            const long seen = signal.count();
            h.frame(0);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            // Waits in slices of at most 50 ms and never past the deadline, so a condition that
            // changes without a post is still looked at again soon.
            signal.waitForPost(seen, std::min(end, std::chrono::steady_clock::now() + 50ms));
        }
    }

    bool connected() const { return session->connectionState == State::Connected; }

    void connectPeer() {
        peer = std::make_unique<roomclient::BeastRoomServerClient>(signal.poster(h.engine().mainThread()));
        peer->initialize(kApiKey, "127.0.0.1", port);
        peer->registerListener(&peerEvents);
        peer->connect(kPeer, token(kPeer, kSecret));
        // ASSERT returns from this function only. Functions that return a value, such as peerRoom,
        // cannot use it and use EXPECT instead.
        ASSERT_TRUE(until([&] { return !peerEvents.connects.empty(); }));
        ASSERT_EQ(peerEvents.connects.back(), 0);
    }

    // The peer opens a plain chat room (chat is relayed to everyone in it) and sits there.
    std::string peerRoom() {
        connectPeer();
        peer->createRoom("chat", "game", 6, {});
        EXPECT_TRUE(until([&] { return !peerEvents.created.empty(); }));
        // The id comes from the server's answer, so the join has to wait until the room has been
        // created.
        const std::string id = peerEvents.created.back().room.id;
        peer->joinRoom(id);
        EXPECT_TRUE(until([&] { return !peerEvents.joined.empty(); }));
        return id;
    }

    std::vector<std::string> usersIn(const std::string& room) {
        // Remembers how many answers there were, so that the wait ends on the answer to this
        // request and not on one from an earlier call. Without any answer the result is an empty
        // list.
        const auto before = peerEvents.infos.size();
        peer->getLiveRoomInfo(room);
        EXPECT_TRUE(until([&] { return peerEvents.infos.size() > before; }));
        return peerEvents.infos.empty() ? std::vector<std::string>{} : peerEvents.infos.back().users;
    }

    bool peerHeard(const std::string& sender, const std::string& text) const {
        return std::any_of(peerEvents.chats.begin(), peerEvents.chats.end(),
                           [&](const roomclient::ChatEvent& c) { return c.sender == sender && c.text == text; });
    }

    // On the table screen with TABLE_ID set: connects and waits for the room join.
    void sitAtTable(const std::string& room) {
        // The table id and the screen must be in place before connecting, because the link looks
        // at them when the connect succeeds to choose between the lobby and the stored room.
        h.prefs().SetString(Tags::TABLE_ID, room);
        h.open("GameScene");
        link->startConnection();
        ASSERT_TRUE(until([&] { return !roomJoins.empty(); }));
        ASSERT_EQ(roomJoins.back().result, 0);
        ASSERT_EQ(roomJoins.back().room.id, room);
    }

    // Members are destroyed in reverse order, and the order here relies on it: the peer goes
    // before the listener it points to, the harness before the signal its client posts through,
    // and the server before its clock.
    roomserver::RoomServerSettings settings;
    roomserver::ManualClock clock;
    std::unique_ptr<roomserver::RoomServer> server;
    int port = 0;

    PostSignal signal;
    Harness h;
    GameManager* session = nullptr;
    roomclient::BeastRoomServerClient* client = nullptr;
    Pellora::RoomServerLink* link = nullptr;

    PeerListener peerEvents;
    std::unique_ptr<roomclient::BeastRoomServerClient> peer;

    int lossCount = 0;
    int lobbyJoins = 0;
    std::vector<RoomResult> roomJoins;
    std::vector<std::pair<std::string, std::string>> received;
    // Declared after the counters and lists that their handlers write to, so the subscriptions are
    // gone before those are.
    engine::Subscription losses, lobby, joins, chats;
};

TEST_F(RoomServerLinkServerTest, ConnectsStoresTheSessionIdAndJoinsAndSubscribesTheLobby) {
    link->startConnection();
    // The lobby event comes last in the chain of connect, join and subscribe, so waiting for it
    // covers all three.
    ASSERT_TRUE(until([&] { return lobbyJoins == 1; }));
    EXPECT_TRUE(connected());
    EXPECT_GT(h.prefs().GetInt(Tags::SESSION_ID), 0);
    EXPECT_EQ(h.prefs().GetInt(Tags::SESSION_ID), client->currentSessionId());
    h.advance(0.05);
    EXPECT_EQ(h.sprite("RoomServerLink/ConnectionImage"), "green");
    EXPECT_EQ(lossCount, 0);
}

TEST_F(RoomServerLinkServerTest, OnTheTableScreenJoinsTheStoredRoomAndRelaysChatBothWays) {
    const std::string room = peerRoom();
    sitAtTable(room);
    // A stored table on the table screen replaces the lobby join; it does not come on top of it.
    EXPECT_EQ(lobbyJoins, 0);
    // Users are listed in the order they joined: the peer opened the room and sat down first.
    EXPECT_EQ(usersIn(room), (std::vector<std::string>{kPeer, kUser}));

    TableCommands::sendSortDone();
    ASSERT_TRUE(until([&] { return peerHeard(kUser, R"({"TAG":"SORT_DONE"})"); }));
    peer->sendChat(R"({"TAG":"HELLO","VALUE":"1"})");
    // The received list holds sender and tag, so this match shows that the JSON sent by the peer
    // was also parsed on the way in.
    const auto hello = std::make_pair(kPeer, std::string("HELLO"));
    ASSERT_TRUE(until([&] { return std::find(received.begin(), received.end(), hello) != received.end(); }));
}

TEST_F(RoomServerLinkServerTest, ACutSocketIsResumedAfterTheTwoSecondRetryWithThePlayerStillInItsRoom) {
    const std::string room = peerRoom();
    sitAtTable(room);
    const int sessionId = h.prefs().GetInt(Tags::SESSION_ID);

    client->abortConnectionForTest();
    // The frames run here have no length, so the two-second retry has used up no virtual time when
    // the wait ends.
    ASSERT_TRUE(until([&] { return session->connectionState == State::Recoverable; }));
    // 1.9 s is just short of the retry and 1.9 + 0.2 = 2.1 s just past it, which pins the delay
    // from both sides.
    h.advance(1.9);
    EXPECT_EQ(session->connectionState, State::Recoverable);
    h.advance(0.2);
    EXPECT_EQ(session->connectionState, State::Reconnecting);
    ASSERT_TRUE(until([&] { return connected(); }));

    // An unchanged id is what tells a resumed session from a new one, which would bring a new id
    // and another room join.
    EXPECT_EQ(client->currentSessionId(), sessionId);
    EXPECT_EQ(h.prefs().GetInt(Tags::SESSION_ID), sessionId);
    EXPECT_EQ(roomJoins.size(), 1u);  // the resumed session is still in the room, nothing is joined again
    EXPECT_EQ(usersIn(room), (std::vector<std::string>{kPeer, kUser}));
    TableCommands::sendSortDone();
    ASSERT_TRUE(until([&] { return peerHeard(kUser, R"({"TAG":"SORT_DONE"})"); }));
    EXPECT_EQ(lossCount, 0);
}

TEST_F(RoomServerLinkServerTest, AfterTheAllowanceRanOutTheResumeFailsAndReconnectingMakesANewSession) {
    const std::string room = peerRoom();
    sitAtTable(room);
    const int oldSession = h.prefs().GetInt(Tags::SESSION_ID);

    client->abortConnectionForTest();
    ASSERT_TRUE(until([&] { return session->connectionState == State::Recoverable; }));
    // The server may see the cut a moment after the client does; moving on past the allowance at every
    // look makes its clock pass the allowance whenever that was.
    ASSERT_TRUE(until([&] {
        // The added second takes each step past the allowance, so a single step is enough once the
        // server has noticed the cut.
        clock.advanceSeconds(Pellora::RoomServerLink::kRecoveryAllowanceSeconds + 1);
        return usersIn(room) == std::vector<std::string>{kPeer};
    }));

    // Lets the two-second retry fire. Its resume meets a session the server has already dropped,
    // and only that refusal counts as a loss, not the cut itself.
    h.advance(2.1);
    ASSERT_TRUE(until([&] { return session->connectionState == State::NotRecoverable; }));
    EXPECT_EQ(lossCount, 1);

    ListnerDelegate::makeConnection();  // the connection pop-up's reconnect
    ASSERT_TRUE(until([&] { return roomJoins.size() == 2; }));
    EXPECT_TRUE(connected());
    EXPECT_EQ(roomJoins.back().result, 0);
    // A different id proves that a new session was made, and the second room join follows from it.
    EXPECT_NE(h.prefs().GetInt(Tags::SESSION_ID), oldSession);
    EXPECT_EQ(h.prefs().GetInt(Tags::SESSION_ID), client->currentSessionId());
    EXPECT_EQ(usersIn(room), (std::vector<std::string>{kPeer, kUser}));
}

TEST_F(RoomServerLinkServerTest, AServerRestartEndsTheSessionAndAReconnectGetsAFreshOne) {
    link->startConnection();
    ASSERT_TRUE(until([&] { return lobbyJoins == 1; }));
    const int oldSession = h.prefs().GetInt(Tags::SESSION_ID);

    // startServer overwrites port, while the session record keeps the old value. The new server
    // must therefore listen on the same port for the link's retries to reach it.
    const int samePort = port;
    server.reset();
    ASSERT_TRUE(until([&] { return session->connectionState == State::Recoverable; }));
    // While the server is down every retry finds the session still resumable on our side.
    h.advance(2.1);
    // The failed retry puts the link back into Recoverable, from where it tries again; no loss is
    // reported as long as the server has not refused the session.
    ASSERT_TRUE(until([&] { return session->connectionState == State::Recoverable; }));
    EXPECT_EQ(lossCount, 0);

    startServer(samePort);
    // The next retry reaches a server that knows nothing of the old session, so the resume is
    // refused and the link stops retrying.
    h.advance(2.1);
    ASSERT_TRUE(until([&] { return session->connectionState == State::NotRecoverable; }));
    EXPECT_EQ(lossCount, 1);

    ListnerDelegate::makeConnection();
    ASSERT_TRUE(until([&] { return lobbyJoins == 2; }));
    EXPECT_TRUE(connected());
    EXPECT_NE(h.prefs().GetInt(Tags::SESSION_ID), oldSession);
}

TEST_F(RoomServerLinkServerTest, ForgedOrBorrowedTokensAreRefusedAndNothingIsStored) {
    struct Case {
        const char* what;
        std::function<std::string()> token;
    };
    const std::vector<Case> cases = {
        {"signed with another secret", [this] { return token(kUser, "not-the-server-secret-0123456789"); }},
        {"issued to another user", [this] { return token(kPeer, kSecret); }},
        {"no token", [] { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One link serves all the cases and the count carries over, so each round compares with
        // its own starting value: exactly one loss for each refused token.
        const int before = lossCount;
        // Set before the connection is requested, so that this round's attempt carries the token
        // of its case.
        link->setSessionTokenSource(c.token);
        ListnerDelegate::makeConnection();
        link->startConnection();
        ASSERT_TRUE(until([&] { return session->connectionState == State::NotRecoverable; }));
        EXPECT_EQ(lossCount, before + 1);
        EXPECT_FALSE(h.prefs().HasKey(Tags::SESSION_ID));
        EXPECT_EQ(lobbyJoins, 0);
        EXPECT_TRUE(h.log().contains("Connection status 1"));
        h.advance(0.05);
        EXPECT_EQ(h.sprite("RoomServerLink/ConnectionImage"), "red");
    }
}

}  // namespace
