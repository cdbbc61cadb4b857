/*
 * Checks the room-server link's decisions one by one against a client that only records the calls
 * it gets. Each test builds a LinkRig, asks for connections or sends, plays the server by calling
 * the listener with result codes, and then compares recorded calls, connection state, stored
 * session id and reported losses. No answer comes by itself, so an attempt stays open until the
 * test gives one. Retries after two seconds and the thirty-second watchdog run on virtual time,
 * which moves only when a test advances it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/TableCommands.h"
#include "link/ChatMessage.h"
#include "link/Tags.h"
#include "tests/connection/LinkRig.h"

using engine::Reachability;
using Pellora::RoomServerLink;
using State = RoomConnectionState;

namespace {

const char* kIndicator = "RoomServerLink/ConnectionImage";
const char* kIndicatorWord = "RoomServerLink/ConnectionLabel";

TEST(RoomServerLinkTest, NetworkChangesOpenNothingBeforeStartConnectionThenAFreshConnectIsMade) {
    LinkRig rig;
    // Goes through loss, mobile data, loss and local network, and ends on a usable network so that
    // the connect below is not held back. Half a second each gives the link time to notice every
    // change.
    for (auto reach : {Reachability::NotReachable, Reachability::ViaCarrierDataNetwork, Reachability::NotReachable,
                       Reachability::ViaLocalAreaNetwork}) {
        rig.h.platform().reachability = reach;
        rig.h.advance(0.5);
    }
    EXPECT_EQ(rig.client->count("connect"), 0u);
    EXPECT_EQ(rig.client->count("initialize"), 0u);
    EXPECT_EQ(rig.recoverRequests, 0);
    EXPECT_EQ(rig.state(), State::NoConnected);

    rig.link->startConnection();
    // The order counts as much as the calls: the client is initialised and told the recovery
    // allowance before connect goes out with the user id and the token from the rig's source.
    const std::vector<std::string> expected = {"registerListener", "initialize app-key 127.0.0.1 4000",
                                               "setRecoveryAllowance 120", "registerListener",
                                               "connect 1001 token-1001"};
    EXPECT_EQ(rig.client->calls(), expected);
    EXPECT_EQ(rig.state(), State::Connecting);
    EXPECT_TRUE(rig.link->makingConnection);
    // startConnection itself raises the recover request; the four network changes before it raised
    // none.
    EXPECT_EQ(rig.recoverRequests, 1);

    // An attempt under way: further requests wait for its result.
    ListnerDelegate::makeConnection();
    // Together with the makeConnection above this makes two more requests. Neither may start a
    // second connect or cut off the attempt that is still waiting.
    rig.link->startConnection();
    EXPECT_EQ(rig.client->count("connect"), 1u);
    EXPECT_EQ(rig.client->count("disconnect"), 0u);
}

TEST(RoomServerLinkTest, ConnectResultsDecideTheStateTheSessionIdAndWhatIsJoined) {
    struct Case {
        // The table fixes what each code leads to: 0 is a new session, which is stored and
        // followed by a join; 8 is connected with nothing stored or joined; 9 can be resumed and
        // is retried; 1, 2 and 10 end the session and count as one loss.
        int result;
        const char* screen;
        State state;
        int storedSession;  // -1: nothing stored
        std::string join;   // the call after connect, or empty
        int losses;
        bool retries;
    };
    const std::vector<Case> cases = {
        {0, "RummyLobby", State::Connected, 4242, "joinLobby", 0, false},
        {0, "GameScene", State::Connected, 4242, "joinRoom 77", 0, false},
        {8, "GameScene", State::Connected, -1, "", 0, false},
        {9, "RummyLobby", State::Recoverable, -1, "", 0, true},
        {1, "RummyLobby", State::NotRecoverable, -1, "", 1, false},
        {2, "GameScene", State::NotRecoverable, -1, "", 1, false},
        {10, "RummyLobby", State::NotRecoverable, -1, "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("result " + std::to_string(c.result) + " on " + c.screen);
        // A new rig for each row, so calls, losses and stored values start from nothing.
        LinkRig rig;
        // Set for the lobby rows too, which shows that the screen decides and not the mere
        // presence of a table id.
        rig.h.prefs().SetString(Tags::TABLE_ID, "77");
        rig.h.open(c.screen);
        // Each row offers the same session id, 4242, so a missing key afterwards means that the
        // link chose not to store it.
        rig.connectWith(c.result, 4242);

        EXPECT_EQ(rig.state(), c.state);
        EXPECT_FALSE(rig.link->makingConnection);
        EXPECT_EQ(rig.h.prefs().HasKey(Tags::SESSION_ID), c.storedSession >= 0);
        if (c.storedSession >= 0) {
            EXPECT_EQ(rig.h.prefs().GetInt(Tags::SESSION_ID), c.storedSession);
        }
        // If connect is still the last call, nothing was joined.
        EXPECT_EQ(rig.client->last(), c.join.empty() ? "connect 1001 token-1001" : c.join);
        EXPECT_EQ(rig.losses, c.losses);
        EXPECT_TRUE(rig.h.log().contains("Connection status " + std::to_string(c.result)));

        // Just past the two-second retry, so a row that should retry has done so once and the
        // others had their chance to do it wrongly.
        rig.h.advance(2.1);
        EXPECT_EQ(rig.client->count("resumeSession"), c.retries ? 1u : 0u);
    }
}

TEST(RoomServerLinkTest, TheLobbyIsSubscribedOnlyAfterASuccessfulJoinAndAnnouncedOnlyAfterASuccessfulSubscribe) {
    LinkRig rig;
    int lobbyJoins = 0;
    auto joined = ListnerDelegate::onLobbyJoin.subscribe([&] { ++lobbyJoins; });
    rig.connectWith(0, 5);

    // A failed answer comes first and then a successful one on the same rig, so the counts show
    // that only the second moved the chain on. The subscribe step below is tested the same way.
    rig.listener().onJoinLobbyDone({4});
    EXPECT_EQ(rig.client->count("subscribeLobby"), 0u);
    rig.listener().onJoinLobbyDone({0});
    EXPECT_EQ(rig.client->count("subscribeLobby"), 1u);

    rig.listener().onSubscribeLobbyDone({5});
    EXPECT_EQ(lobbyJoins, 0);
    rig.listener().onSubscribeLobbyDone({0});
    EXPECT_EQ(lobbyJoins, 1);
}

TEST(RoomServerLinkTest, ASecondRecoverableResultWithinTwoSecondsLeavesExactlyOneReconnect) {
    LinkRig rig;
    rig.connectWith(0, 777);
    rig.listener().onConnectDone(9);
    rig.h.advance(1.0);
    // The second result arrives at 1.0 s and starts the wait again, which moves the retry from 2.0
    // s to 3.0 s.
    rig.listener().onConnectDone(9);
    EXPECT_TRUE(rig.h.log().contains("Try to connect"));

    rig.h.advance(1.5);  // 2.5 s after the first, 1.5 s after the second
    EXPECT_EQ(rig.client->count("resumeSession"), 0u);
    // Now 3.1 s after the first result: the restarted retry has fired, and the one first due at
    // 2.0 s has not added a second resume.
    rig.h.advance(0.6);
    EXPECT_EQ(rig.client->count("resumeSession"), 1u);
    // 777 is the id stored by the first connect; the resume sends it together with the user id.
    EXPECT_EQ(rig.client->last(), "resumeSession 777 1001");
    EXPECT_EQ(rig.state(), State::Reconnecting);
    EXPECT_TRUE(rig.link->makingConnection);
    EXPECT_TRUE(rig.h.log().contains("Reconnecting....."));

    // While the resume has no answer, no further retry may be made.
    rig.h.advance(5);
    EXPECT_EQ(rig.client->count("resumeSession"), 1u);
    rig.listener().onConnectDone(8);
    EXPECT_EQ(rig.state(), State::Connected);
    EXPECT_EQ(rig.client->count("joinLobby"), 1u);  // only after the first connect
    EXPECT_EQ(rig.losses, 0);
}

TEST(RoomServerLinkTest, LosingTheNetworkReportsTheLossKeepsTheSessionResumableAndRegainingItResumes) {
    LinkRig rig;
    rig.connectWith(0, 31);
    rig.listener().onConnectDone(9);

    rig.h.platform().reachability = Reachability::NotReachable;
    rig.h.advance(0.05);
    // Losing the network is reported at once, without waiting for the pending retry.
    EXPECT_EQ(rig.losses, 1);
    // The field follows the network: 0 for none here, 1 for mobile data further down.
    EXPECT_EQ(rig.link->InternetConnectionType, 0);

    rig.h.advance(2.0);  // the retry finds no network
    EXPECT_EQ(rig.client->count("resumeSession"), 0u);
    EXPECT_TRUE(rig.h.log().contains("Show popUp"));
    EXPECT_EQ(rig.losses, 2);
    // A retry without a network reports a second loss but keeps the session resumable. Ending it
    // here would leave nothing to resume when the network returns.
    EXPECT_EQ(rig.state(), State::Recoverable);

    rig.h.platform().reachability = Reachability::ViaCarrierDataNetwork;
    rig.h.advance(0.05);
    EXPECT_EQ(rig.link->InternetConnectionType, 1);
    // One step after the network returns the resume is already out; it does not wait for another
    // two-second delay.
    EXPECT_EQ(rig.client->last(), "resumeSession 31 1001");
    EXPECT_EQ(rig.state(), State::Reconnecting);
    rig.h.advance(3);
    // Three more seconds show that no older retry was left over to send a second resume.
    EXPECT_EQ(rig.client->count("resumeSession"), 1u);
}

TEST(RoomServerLinkTest, SwitchingFromWifiToMobileDataWhileConnectedReportsTheLossOnce) {
    LinkRig rig;
    rig.connectWith(0, 9);
    // Taken after the connect and its lobby join, so any call the network switch causes would make
    // the number grow.
    const auto callsBefore = rig.client->calls().size();

    rig.h.platform().reachability = Reachability::ViaCarrierDataNetwork;
    rig.h.advance(1);
    // The changed network stays in place for a whole second of steps, yet only the change itself
    // is reported. The link also leaves state and client alone, as no connect result has arrived.
    EXPECT_EQ(rig.losses, 1);
    EXPECT_EQ(rig.state(), State::Connected);
    EXPECT_EQ(rig.client->calls().size(), callsBefore);
}

TEST(RoomServerLinkTest, TheWatchdogGivesUpAfterThirtySecondsAndTheNextRequestReplacesTheSilentAttempt) {
    LinkRig rig;
    std::vector<std::pair<std::string, int>> statuses;
    auto watch = ListnerDelegate::onInternetConnectionStatus.subscribe(
        [&](const std::string& text, int number) { statuses.emplace_back(text, number); });
    rig.link->startConnection();

    // Stops just short of the thirty-second limit; the 0.2 s added below brings it to 30.1 s.
    rig.h.advance(29.9);
    EXPECT_EQ(rig.losses, 0);
    ASSERT_FALSE(statuses.empty());
    // The text carries the waiting time, 0.02 after the first step, and goes out with the number
    // -1 for as long as the attempt runs.
    EXPECT_EQ(statuses.front(), std::make_pair(std::string("Connecting 0.02"), -1));
    EXPECT_EQ(statuses.back().second, -1);

    rig.h.advance(0.2);
    EXPECT_EQ(rig.losses, 1);
    EXPECT_FALSE(rig.link->makingConnection);
    EXPECT_EQ(rig.link->connectionWaitingTimer, 0);
    // Only the waiting has ended: the state is still Connecting because the client never answered.
    // That mix of Connecting with makingConnection false is what makes the next request close the
    // old attempt first.
    EXPECT_EQ(rig.state(), State::Connecting);
    const auto reported = statuses.size();
    rig.h.advance(1);
    // Once the watchdog has given up it falls silent: no more status texts and no second loss.
    EXPECT_EQ(statuses.size(), reported);
    EXPECT_EQ(rig.losses, 1);

    // The player asks again: the unanswered attempt is closed, then a fresh one starts.
    ListnerDelegate::makeConnection();
    EXPECT_EQ(rig.client->last(), "disconnect");
    EXPECT_EQ(rig.client->count("connect"), 1u);
    // The new connect is sent from the answer to the disconnect, not from the request, so the
    // count goes from 1 to 2 only here.
    rig.listener().onDisconnectDone(0);
    EXPECT_EQ(rig.client->count("connect"), 2u);
    EXPECT_EQ(rig.state(), State::Connecting);
    EXPECT_TRUE(rig.link->makingConnection);
    rig.listener().onConnectDone(0);
    EXPECT_EQ(rig.state(), State::Connected);
}

TEST(RoomServerLinkTest, LeavingARoomStoresSessionZeroSoTheNextResumeUsesIt) {
    LinkRig rig;
    std::vector<std::string> left;
    auto leave = ListnerDelegate::onRoomLeft.subscribe([&](const RoomResult& r) { left.push_back(r.room.id); });
    rig.connectWith(0, 321);
    EXPECT_EQ(rig.h.prefs().GetInt(Tags::SESSION_ID), 321);

    rig.listener().onLeaveRoomDone({0, {"55", "rummy", "game", 6}});
    // Leaving a room overwrites the stored id with 0 and does not remove the key, so the next
    // resume still finds a value to send.
    EXPECT_EQ(rig.h.prefs().GetInt(Tags::SESSION_ID), 0);
    EXPECT_EQ(left, std::vector<std::string>{"55"});

    rig.listener().onConnectDone(9);
    rig.h.advance(2.1);
    // The resume takes its id from the stored value, so it sends 0 and not the 321 of the first
    // connect.
    EXPECT_EQ(rig.client->last(), "resumeSession 0 1001");
}

TEST(RoomServerLinkTest, TheIndicatorShowsGreenYellowAndRedAndKeepsItsPictureWhileAnAttemptRuns) {
    LinkRig rig;
    // The picture and the word are read after a short step of time, which lets the indicator catch
    // up with the state; the same is done after each result below.
    rig.h.advance(0.05);
    EXPECT_EQ(rig.h.sprite(kIndicator), "red") << "not connected yet";
    EXPECT_EQ(rig.h.text(kIndicatorWord), "Offline");
    rig.connectWith(0, 1);
    rig.h.advance(0.05);
    EXPECT_EQ(rig.h.sprite(kIndicator), "green");
    EXPECT_EQ(rig.h.text(kIndicatorWord), "Online");
    rig.listener().onConnectDone(9);
    rig.h.advance(0.05);
    EXPECT_EQ(rig.h.sprite(kIndicator), "yellow");
    EXPECT_EQ(rig.h.text(kIndicatorWord), "Reconnecting\u2026");
    // With the 0.05 s above this is 2.05 s after the result, so the retry has just fired.
    rig.h.advance(2.0);  // resuming now
    EXPECT_EQ(rig.state(), State::Reconnecting);
    // Reconnecting keeps the yellow picture that Recoverable had set, so the player sees no
    // flicker between retries.
    EXPECT_EQ(rig.h.sprite(kIndicator), "yellow");
    EXPECT_EQ(rig.h.text(kIndicatorWord), "Reconnecting\u2026");
    // A refused resume ends the attempt, and with it the yellow picture.
    rig.listener().onConnectDone(2);
    rig.h.advance(0.05);
    EXPECT_EQ(rig.h.sprite(kIndicator), "red");
    EXPECT_EQ(rig.h.text(kIndicatorWord), "Offline");
}

TEST(RoomServerLinkTest, EveryCallbackReachesItsEventAndChatGoesUnchangedToTheHub) {
    LinkRig rig;
    rig.connectWith(0, 1);
    std::vector<std::string> seen;
    // Holds the subscriptions to the end of the test. It is declared after seen, which the
    // handlers write to, so the handlers go first.
    std::vector<engine::Subscription> subs;
    subs.push_back(
        Pellora::GameController::onRecivedMassage.subscribe([&](const std::string& sender, const ChatMessage& message) {
            seen.push_back("chat " + sender + " " + message.text() + " tag=" + message.tag());
        }));
    auto room = [&](const char* name) {
        // The name is captured by value because this handler runs long after the call to room()
        // has returned; seen lives in the test and can be captured by reference.
        return [&seen, name](const RoomResult& r) {
            seen.push_back(std::string(name) + " " + std::to_string(r.result) + " " + r.room.id);
        };
    };
    subs.push_back(ListnerDelegate::onRoomJoinDone.subscribe(room("join")));
    subs.push_back(ListnerDelegate::onRoomSubscribeDone.subscribe(room("subscribe")));
    subs.push_back(ListnerDelegate::onRoomCreatedDone.subscribe(room("create")));
    subs.push_back(ListnerDelegate::onGetRoomInfo.subscribe([&](const LiveRoomInfo& info) {
        seen.push_back("info " + info.room.id + " max=" + std::to_string(info.room.maxUsers) +
                       " Verient=" + info.properties.at("Verient"));
    }));
    subs.push_back(ListnerDelegate::onGetAllRoom.subscribe(
        [&](const AllRoomsResult& all) { seen.push_back("all " + std::to_string(all.roomIds.size())); }));
    subs.push_back(ListnerDelegate::onLobbyLeft.subscribe([&] { seen.push_back("lobbyLeft"); }));
    subs.push_back(ListnerDelegate::onRefreshLobby.subscribe([&] { seen.push_back("refresh"); }));

    const std::string text = R"({"TAG":"TURN","PLAYER":"1002"})";
    const roomclient::RoomData data{"12", "rummy", "game", 6};
    auto& l = rig.listener();
    l.onChatReceived({"game", text, "12"});
    l.onJoinRoomDone({0, data});
    // A result other than 0 is passed on as it came, with no filtering by the link.
    l.onSubscribeRoomDone({3, data});
    l.onCreateRoomDone({0, data});
    l.onGetLiveRoomInfoDone({0, data, {{"Verient", "3"}}, {"1001"}});
    l.onGetAllRoomsDone({0, {"12", "13"}});
    l.onLeaveLobbyDone({0});
    // From here on there are six notices about rooms, users and properties. Each raises the same
    // refresh event, which gives the six refresh entries at the end of the expected list.
    l.onRoomCreated(data);
    l.onUserJoinedRoom(data, "1002");
    l.onUserLeftRoom(data, "1002");
    l.onUserJoinedLobby("1003");
    l.onUserLeftLobby("1003");
    l.onRoomPropertyChanged(data, {{"PLAYER", "2"}}, {});

    const std::vector<std::string> expected = {"chat game " + text + " tag=TURN",
                                               "join 0 12",
                                               "subscribe 3 12",
                                               "create 0 12",
                                               "info 12 max=6 Verient=3",
                                               "all 2",
                                               "lobbyLeft",
                                               "refresh",
                                               "refresh",
                                               "refresh",
                                               "refresh",
                                               "refresh",
                                               "refresh"};
    // Comparing the whole list also fixes the order, so each event has to be raised within its
    // callback and just once.
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(rig.h.log().contains("onJoinRoomDone 0"));

    // The two callbacks below are accepted without any effect that could be seen, not even a line
    // in the log.
    const auto lines = rig.h.log().lines.size();
    l.onSendChatDone(0);
    l.onUpdatePeersReceived("x");
    EXPECT_EQ(rig.h.log().lines.size(), lines);
}

TEST(RoomServerLinkTest, APendingRetryIsDroppedWhenThePlayerResumedFirst) {
    LinkRig rig;
    rig.connectWith(0, 64);
    // The retry becomes due 2.0 s from here, while the player's own request comes after 0.5 s.
    rig.listener().onConnectDone(9);
    rig.h.advance(0.5);
    ListnerDelegate::makeConnection();  // the pop-up's reconnect, before the retry is due
    EXPECT_EQ(rig.client->last(), "resumeSession 64 1001");
    rig.listener().onConnectDone(8);

    // Runs to 3.5 s, well past the time of the first retry. A retry that still fired would show as
    // a second resume, or as a pop-up and a loss.
    rig.h.advance(3);
    EXPECT_EQ(rig.client->count("resumeSession"), 1u);
    EXPECT_EQ(rig.losses, 0);
    EXPECT_FALSE(rig.h.log().contains("Show popUp"));
    EXPECT_EQ(rig.state(), State::Connected);
}

TEST(RoomServerLinkTest, ClientErrorsAreLoggedAndNeverLeaveTheLinkWaitingForNothing) {
    LinkRig rig;
    // Names the calls the recording client refuses. The link has to catch the error, log it and
    // end the attempt; otherwise makingConnection would stay true and block later requests.
    rig.client->failing = {"initialize"};
    rig.link->startConnection();
    EXPECT_TRUE(rig.h.log().contains("ex initialize refused"));
    EXPECT_EQ(rig.state(), State::NotRecoverable);
    EXPECT_FALSE(rig.link->makingConnection);
    EXPECT_EQ(rig.losses, 1);

    rig.client->failing.clear();
    ListnerDelegate::makeConnection();
    // An end like this is not final: the next request goes through to connect, with no disconnect
    // in between.
    EXPECT_EQ(rig.client->last(), "connect 1001 token-1001");
    EXPECT_EQ(rig.state(), State::Connecting);

    // A resume the client refuses needs a fresh connection next time.
    rig.listener().onConnectDone(0);
    rig.listener().onConnectDone(9);
    rig.client->failing = {"resumeSession", "disconnect", "joinLobby"};
    rig.h.advance(2.1);
    EXPECT_TRUE(rig.h.log().contains("ex resumeSession refused"));
    // After a refused resume the state is not Recoverable, which would only repeat the same
    // failing call every two seconds.
    EXPECT_EQ(rig.state(), State::NotRecoverable);
    EXPECT_EQ(rig.losses, 2);

    // The client refuses disconnect as well, and both ways of closing have to keep that error from
    // the caller.
    EXPECT_NO_THROW(rig.link->disconnect());
    EXPECT_TRUE(rig.h.log().contains("disconnect refused"));
    EXPECT_NO_THROW(rig.link->Close());

    // A session id the stored integer cannot hold is not stored cut down to someone else's.
    rig.client->failing.clear();
    // 2 to the power of 40 is 1099511627776, far above 2147483647, the largest 32-bit integer. The
    // connect still counts as successful.
    rig.connectWith(0, std::int64_t{1} << 40);
    EXPECT_EQ(rig.h.prefs().GetInt(Tags::SESSION_ID), 0);
    EXPECT_EQ(rig.state(), State::Connected);
}

TEST(RoomServerLinkTest, TableSendsAndRoomJoinsReachTheClient) {
    LinkRig rig;
    int serverRecoveries = 0;
    auto recover = Pellora::GameController::onReConnectServer.subscribe([&] { ++serverRecoveries; });
    rig.connectWith(0, 3);

    TableCommands::sendSortDone();
    EXPECT_EQ(rig.client->last(), R"(sendChat {"TAG":"SORT_DONE"})");
    rig.link->sendMsg("hello");
    EXPECT_EQ(rig.client->last(), "sendChat hello");
    TableCommands::joinGame("908172");
    EXPECT_EQ(rig.client->last(), "joinRoom 908172");

    rig.client->failing = {"sendChat", "joinRoom"};
    TableCommands::dropGame();
    // A send that fails asks the app to recover its server connection; the refused join below is
    // only written to the log.
    EXPECT_EQ(serverRecoveries, 1);
    EXPECT_NO_THROW(TableCommands::joinGame("1"));
    EXPECT_TRUE(rig.h.log().contains("joinGame 1: joinRoom refused"));
}

TEST(RoomServerLinkTest, ALaterLinkRemovesItselfAndNeverTouchesItsClient) {
    LinkRig rig;
    auto second = std::make_unique<RecordingRoomServerClient>();
    // Kept apart from the client because the client goes away with the link that owns it, and its
    // calls still have to be read after that.
    const auto journal = second->journal();
    RoomServerLinkLayout::build(rig.h.engine().createRoot("Again"), std::move(second));
    // Gives the second link a frame in which to remove itself before the check that the first is
    // still the instance.
    rig.h.frame();
    EXPECT_EQ(RoomServerLink::getInstance(), rig.link);
    rig.link->startConnection();
    // Empty means not even a listener was registered, so the second client took no part in the
    // connection started above.
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(rig.client->count("connect"), 1u);
}

TEST(RoomServerLinkTest, QuittingClosesTheConnectionAndNothingReconnectsForTheGonePlayer) {
    LinkRig rig;
    rig.connectWith(0, 3);
    rig.listener().onConnectDone(9);  // a retry is pending
    rig.h.engine().applicationQuit();
    EXPECT_EQ(rig.client->last(), "disconnect");
    // The state changes to NoConnected when the answer to the disconnect arrives.
    rig.listener().onDisconnectDone(0);
    EXPECT_EQ(rig.state(), State::NoConnected);
    EXPECT_TRUE(rig.h.log().contains("DisConnection status  0"));

    rig.h.platform().reachability = Reachability::ViaCarrierDataNetwork;
    // Covers both ways back to a connection, the retry due after two seconds and the changed
    // network; after quitting, neither may lead to a call or a loss.
    rig.h.advance(3);
    EXPECT_EQ(rig.client->count("connect"), 1u);
    EXPECT_EQ(rig.client->count("resumeSession"), 0u);
    EXPECT_EQ(rig.losses, 0);

    // The next player to sign in starts afresh.
    rig.link->startConnection();
    EXPECT_EQ(rig.client->last(), "connect 1001 token-1001");
}

}  // namespace

TEST(RoomServerLinkTest, TheRoomServerIsReachedInPlainTextOnlyOnThisMachine) {
    // A bare host name gets the wss scheme put in front, while a loopback address is passed on as
    // written. Plain ws is accepted for this machine only; even an address in a private network is
    // refused with it.
    struct Case {
        const char* ipAddress;
        const char* initialised;  // nullptr: refused before the client is touched
    };
    for (const Case& c : {Case{"127.0.0.1", "initialize app-key 127.0.0.1 4000"},
                          Case{"ws://localhost", "initialize app-key ws://localhost 4000"},
                          Case{"rooms.example.in", "initialize app-key wss://rooms.example.in 4000"},
                          Case{"wss://rooms.example.in", "initialize app-key wss://rooms.example.in 4000"},
                          Case{"ws://rooms.example.in", nullptr}, Case{"ws://10.0.0.7", nullptr}}) {
        SCOPED_TRACE(c.ipAddress);
        // Each row needs its own rig because a refused address leaves a state, a loss and a log
        // line behind.
        LinkRig rig;
        rig.session->ipAddress = c.ipAddress;
        rig.link->startConnection();
        if (c.initialised) {
            // count gets the whole recorded call here, arguments included, so the address handed
            // to the client is checked along with the call.
            EXPECT_EQ(rig.client->count(c.initialised), 1u);
            EXPECT_EQ(rig.state(), State::Connecting);
            continue;
        }
        EXPECT_EQ(rig.client->count("initialize"), 0u);
        EXPECT_EQ(rig.client->count("connect"), 0u);
        // The refusal ends like any other failed attempt, with a logged reason, NotRecoverable and
        // one loss, so the link is not left waiting.
        EXPECT_TRUE(rig.h.log().contains("must use wss://"));
        EXPECT_EQ(rig.state(), State::NotRecoverable);
        EXPECT_EQ(rig.losses, 1);
    }
}
