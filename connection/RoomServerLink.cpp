/*
 * Runs the room-server connection as a state machine driven from three sides: requests from the
 * app, callbacks of the client, and checks made on the fixed step. An attempt begins in
 * freshConnect or resume, which set the state and then arm the watchdog; onConnectDone ends it and
 * chooses between joining, a delayed resume and giving up. The make-connection step decides by the
 * current state alone, so each path has to leave a state from which the next request can go on.
 * Room results are repackaged as the app's own types before ListnerDelegate passes them to the
 * screens.
 */
#include "connection/RoomServerLink.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>

#include "account/SessionTokenStore.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "connection/RoomClientAdapter.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ServerAddress.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/Tags.h"

using engine::Debug;

namespace Pellora {

namespace {

RoomDescription describe(const roomclient::RoomData& room) {
    return RoomDescription{room.id, room.name, room.owner, room.maxUsers};
}

RoomResult roomResult(const roomclient::RoomEvent& event) { return RoomResult{event.result, describe(event.room)}; }

void logResult(const char* callback, int result) { Debug::Log(std::string(callback) + " " + std::to_string(result)); }

// Seconds with two decimals: the fixed steps add up in float, and "0.060000002" helps nobody.
std::string seconds(float value) {
    // The watchdog stops counting just past 30, so the text is about five characters, such as
    // "30.00"; snprintf would cut a longer one to fit.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

// The default source runs only when a fresh connect asks for the token, so it reads the store as
// it is at that moment. Without a node there is no engine to ask, and the token is empty.
RoomServerLink::RoomServerLink(std::unique_ptr<roomclient::RoomServerClient> client)
    : client_(std::move(client)),
      tokenSource_([this] { return hasNode() ? SessionTokenStore::tokenIn(engine()) : std::string(); }) {}

// Defined here because the header only forward-declares RoomClientAdapter, and unique_ptr needs
// the complete type to delete it.
RoomServerLink::~RoomServerLink() = default;

// Takes effect at the next fresh connect; a resume sends the stored session id and no token.
void RoomServerLink::setSessionTokenSource(TokenSource source) { tokenSource_ = std::move(source); }

// ---- state --------------------------------------------------------------------------------------

RoomConnectionState RoomServerLink::connectionState() const {
    // GameManager's copy wins while one exists, so a state written there by other code also steers
    // the link.
    const GameManager* session = GameManager::getInstance();
    return session ? session->connectionState : ownState_;
}

// Writes both copies, so the link still knows the last state it set if the GameManager goes away.
void RoomServerLink::setState(RoomConnectionState state) {
    ownState_ = state;
    if (GameManager* session = GameManager::getInstance()) session->connectionState = state;
}

// Throws instead of returning null, so a link built without a client fails inside its callers' try
// blocks and ends as a log entry.
roomclient::RoomServerClient& RoomServerLink::requireClient() const {
    if (!client_) throw std::logic_error("no room-server client was given to the link");
    return *client_;
}

std::string RoomServerLink::userName() const {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

// A source that throws does not stop the attempt: the connect goes ahead with empty text, and the
// refusal comes back as an ordinary connect result.
std::string RoomServerLink::sessionToken() const {
    try {
        return tokenSource_ ? tokenSource_() : std::string();
    } catch (const std::exception& error) {
        Debug::Log(std::string("no session token: ") + error.what());
        return {};
    }
}

// Reads what onConnectDone saved. The value 0 means no session to resume: it is stored after
// leaving a room and for an id that does not fit.
std::int64_t RoomServerLink::storedSessionId() const { return engine().prefs().GetInt(Tags::SESSION_ID); }

bool RoomServerLink::hasNetwork() const {
    return engine().platform().internetReachability() != engine::Reachability::NotReachable;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void RoomServerLink::Awake() {
    // A duplicate stops here with adapter_ still null, which is how OnDestroy tells it from the
    // real instance.
    if (!claimInstance()) return;
    if (client_) {
        client_->registerListener(this);
        adapter_ = std::make_unique<RoomClientAdapter>(engine(), *client_);
    }
}

void RoomServerLink::OnEnable() {
    // Lets other code ask for a connect or resume through the hub without holding the link.
    listen(ListnerDelegate::onMakeInternetConnection, [this] { onMakeInternetConnection(); });
}

void RoomServerLink::OnApplicationQuit() { Close(); }

void RoomServerLink::OnDestroy() {
    // The seams first, so nothing reaches a client that is going away; then the client, which stops
    // its network thread and drops whatever it had still queued for us.
    // A copy that removed itself never touched its client.
    if (adapter_) {
        adapter_.reset();
        client_->registerListener(nullptr);
    }
    client_.reset();
}

// ---- operations ---------------------------------------------------------------------------------

void RoomServerLink::startConnection() {
    // Set first, because the make-connection step returns at once without it. A connected link is
    // left alone: in that state the step would raise internetDisconnect.
    credentialAvailable = true;
    if (connectionState() != RoomConnectionState::Connected) onMakeInternetConnection();
}

// Picks the action from the current state: a recoverable session is resumed, a closed or lost one
// gets a fresh connect, and a running attempt is left to finish unless it timed out. Exceptions
// end here as a log entry, so callers such as the network check and the hub's event never see
// them.
void RoomServerLink::onMakeInternetConnection() {
    try {
        if (!credentialAvailable) return;
        switch (connectionState()) {
            case RoomConnectionState::Recoverable:
                resume();
                break;
            case RoomConnectionState::NoConnected:
            case RoomConnectionState::NotRecoverable:
                freshConnect();
                break;
            case RoomConnectionState::Connecting:
            case RoomConnectionState::Reconnecting:
                // An attempt is under way; only one the watchdog gave up on is replaced.
                if (attemptTimedOut_) abandonTimedOutAttempt();
                break;
            case RoomConnectionState::Connected:
                ListnerDelegate::internetDisconnect();
                break;
        }
        // Reached even when a running attempt was merely left alone, but skipped when starting one
        // threw.
        GameController::recoverAppConnection();
    } catch (const std::exception& error) {
        Debug::Log(std::string("ex ") + error.what());
    }
}

void RoomServerLink::freshConnect() {
    setState(RoomConnectionState::Connecting);
    // A Reconnect still pending would fire during this attempt, find the state no longer
    // Recoverable and raise internetDisconnect for nothing.
    cancelReconnect();
    try {
        const GameManager* session = GameManager::getInstance();
        if (!session) throw std::logic_error("no game session holds the room server's address");
        roomclient::RoomServerClient& client = requireClient();
        // The room server's address comes from the web API: only this machine may be reached in plain text.
        client.initialize(session->api_key, engine::ServerAddress::secureRoomHost(session->ipAddress), session->port);
        client.setRecoveryAllowance(kRecoveryAllowanceSeconds);
        // Registered before connect, so the result of this attempt cannot arrive without a
        // listener.
        client.registerListener(this);
        client.connect(userName(), sessionToken());
    } catch (...) {
        // No attempt is under way, so nothing would ever leave Connecting: say so and let the next
        // request start afresh.
        setState(RoomConnectionState::NotRecoverable);
        ListnerDelegate::internetDisconnect();
        // Rethrown for the make-connection step to log; this also skips armWatchdog, so no timer
        // runs for an attempt that never began.
        throw;
    }
    armWatchdog();
}

// Continues the old session by its stored id and the same user name. If the call throws, the state
// becomes NotRecoverable, so the next request makes a fresh connect instead of trying the same
// resume again.
void RoomServerLink::resume() {
    setState(RoomConnectionState::Reconnecting);
    cancelReconnect();
    try {
        requireClient().resumeSession(storedSessionId(), userName());
    } catch (...) {
        setState(RoomConnectionState::NotRecoverable);
        ListnerDelegate::internetDisconnect();
        throw;
    }
    armWatchdog();
}

// Replaces a stuck attempt in two steps: disconnect now, connect when onDisconnectDone arrives.
// That callback sets NoConnected, so the repeated make-connection step lands in freshConnect. The
// timeout flag is cleared first, so a second request made while the old attempt is closing does
// not disconnect again.
void RoomServerLink::abandonTimedOutAttempt() {
    attemptTimedOut_ = false;
    Debug::Log("Abandoning the unanswered connection attempt");
    try {
        // Set before the call, so the flag is already there however soon the disconnect callback
        // comes.
        connectWhenClosed_ = true;
        requireClient().disconnect();
    } catch (...) {
        connectWhenClosed_ = false;
        // No callback can be counted on now, so the state is moved out of Connecting by hand; the
        // next request then goes straight to freshConnect.
        setState(RoomConnectionState::NotRecoverable);
        throw;
    }
}

// Target of the delayed call. Network and state are checked again because both can change during
// the two seconds of waiting; if either no longer fits, the user is told instead.
void RoomServerLink::Reconnect() {
    if (hasNetwork() && connectionState() == RoomConnectionState::Recoverable) {
        try {
            resume();
            Debug::Log("Reconnecting.....");
        } catch (const std::exception& error) {
            Debug::Log(std::string("ex ") + error.what());
        }
        // A failed resume has already raised internetDisconnect, so going on would raise it twice.
        return;
    }
    Debug::Log("Show popUp");
    ListnerDelegate::internetDisconnect();
}

void RoomServerLink::Close() {
    // The player is gone (log-out, quit): nothing may reconnect for them until the next start.
    credentialAvailable = false;
    // Must be cleared before the disconnect below, or onDisconnectDone would take it as a request
    // to connect again.
    connectWhenClosed_ = false;
    attemptTimedOut_ = false;
    cancelReconnect();
    disarmWatchdog();
    try {
        if (client_) client_->disconnect();
    } catch (...) {
        // Closing an unconnected client has nothing to undo.
    }
}

// Unlike Close, keeps credentialAvailable, so a later make-connection request can connect again
// without startConnection.
void RoomServerLink::disconnect() {
    if (!client_) return;
    try {
        client_->disconnect();
    } catch (const std::exception& error) {
        Debug::Log(std::string("disconnect: ") + error.what());
    }
}

// A message that cannot be sent is logged and dropped; the caller is not told and nothing is
// queued for later.
void RoomServerLink::sendMsg(const std::string& msg) {
    try {
        requireClient().sendChat(msg);
    } catch (const std::exception& error) {
        Debug::Log(std::string("sendMsg: ") + error.what());
    }
}

// Without a network no attempt is made and only the event goes out. A switch between networks,
// such as 2 to 1, runs the make-connection step, whose effect depends on the current state.
void RoomServerLink::changeInternetConnection() {
    if (InternetConnectionType <= 0)
        ListnerDelegate::internetDisconnect();
    else
        onMakeInternetConnection();
}

// ---- timers -------------------------------------------------------------------------------------

void RoomServerLink::armWatchdog() {
    // Each attempt gets the full 30 seconds, and a timeout of the one before must not let a
    // request abandon the new one.
    connectionWaitingTimer = 0;
    makingConnection = true;
    attemptTimedOut_ = false;
}

// Leaves attemptTimedOut_ alone, since stepWatchdog disarms and then sets it.
void RoomServerLink::disarmWatchdog() {
    makingConnection = false;
    connectionWaitingTimer = 0;
}

// Cancelling first keeps at most one call pending; a repeated Recoverable result restarts the two
// seconds.
void RoomServerLink::scheduleReconnect() {
    cancelReconnect();
    Invoke(kReconnectCall, kReconnectDelaySeconds, [this] { Reconnect(); });
}

void RoomServerLink::cancelReconnect() {
    if (hasNode()) CancelInvoke(kReconnectCall);
}

// The order matters: a timeout is noted before the network check, so a network change in the same
// step can already replace the stuck attempt, and the indicator comes last to show the state the
// other two left.
void RoomServerLink::FixedUpdate() {
    stepWatchdog();
    watchNetwork();
    showIndicator();
}

void RoomServerLink::stepWatchdog() {
    if (!makingConnection) return;
    connectionWaitingTimer += static_cast<float>(engine::Engine::kFixedStep);
    ListnerDelegate::internetStatus("Connecting " + seconds(connectionWaitingTimer), -1);
    if (connectionWaitingTimer > kWatchdogSeconds) {
        // Disarming makes the timeout fire once instead of on each later step. The state stays
        // Connecting or Reconnecting, so a late result is still accepted, and only a new request
        // abandons the attempt.
        disarmWatchdog();
        attemptTimedOut_ = true;
        ListnerDelegate::internetDisconnect();
    }
}

// Polls the network and acts only on a change. The type starts at 0, so on a device with a local
// network the first step sees 0 become 2 and runs the make-connection step, which does nothing
// until the user is known. Starting without a network is no change and raises no event.
void RoomServerLink::watchNetwork() {
    const engine::Reachability reach = engine().platform().internetReachability();
    const std::int32_t before = InternetConnectionType;
    if (reach == engine::Reachability::NotReachable && InternetConnectionType != 0)
        InternetConnectionType = 0;
    else if (reach == engine::Reachability::ViaCarrierDataNetwork && InternetConnectionType != 1)
        InternetConnectionType = 1;
    else if (reach == engine::Reachability::ViaLocalAreaNetwork && InternetConnectionType != 2)
        InternetConnectionType = 2;
    if (InternetConnectionType != before) changeInternetConnection();
}

void RoomServerLink::showIndicator() {
    const RoomConnectionState state = connectionState();
    // The light keeps its last colour through an attempt; the word beside it says what is going on.
    if (ConnectionImage && ConnectionImage->image()) {
        switch (state) {
            case RoomConnectionState::Recoverable:
                ConnectionImage->image()->sprite = "yellow";
                break;
            case RoomConnectionState::Connected:
                ConnectionImage->image()->sprite = "green";
                break;
            case RoomConnectionState::NotRecoverable:
                ConnectionImage->image()->sprite = "red";
                break;
            default:
                break;
        }
    }
    switch (state) {
        case RoomConnectionState::Connected:
            Nodes::setText(ConnectionLabel, "Online");
            break;
        case RoomConnectionState::Connecting:
            Nodes::setText(ConnectionLabel, "Connecting\u2026");
            break;
        // Waiting for the delayed call and the resume itself share one word, so the text does not
        // flicker between retries.
        case RoomConnectionState::Recoverable:
        case RoomConnectionState::Reconnecting:
            Nodes::setText(ConnectionLabel, "Reconnecting\u2026");
            break;
        case RoomConnectionState::NotRecoverable:
            Nodes::setText(ConnectionLabel, "Offline");
            break;
        // NoConnected changes neither light nor word, so the layout's red and "Offline" stay until
        // the first attempt.
        default:
            break;
    }
}

// ---- connection callbacks -----------------------------------------------------------------------

void RoomServerLink::onConnectDone(int result) {
    // Any result ends the wait, including one that comes after the watchdog gave up; clearing the
    // timeout mark then keeps it from outliving its attempt.
    disarmWatchdog();
    attemptTimedOut_ = false;
    Debug::Log("Connection status " + std::to_string(result));
    switch (result) {
        case roomclient::ResultCode::Success:
            setState(RoomConnectionState::Connected);
            cancelReconnect();
            try {
                // The state is already Connected here, so a failure to read or store the id is
                // only logged and the join still follows. With a 32-bit int, 2147483647 is stored
                // as it is, while 2147483648 becomes 0.
                const std::int64_t id = requireClient().currentSessionId();
                // A session id that does not fit the stored integer could only resume someone else's.
                const bool fits = id >= 0 && id <= std::numeric_limits<int>::max();
                if (!fits) Debug::Log("session id out of range: " + std::to_string(id));
                engine().prefs().SetInt(Tags::SESSION_ID, fits ? static_cast<int>(id) : 0);
            } catch (const std::exception& error) {
                Debug::Log(std::string("ex ") + error.what());
            }
            joinAfterConnect();
            break;
        // The session goes on under its stored id, so nothing is saved and no join is sent.
        case roomclient::ResultCode::Resumed:
            setState(RoomConnectionState::Connected);
            cancelReconnect();
            break;
        case roomclient::ResultCode::Recoverable:
            Debug::Log("Try to connect");
            // Set before scheduling, because Reconnect resumes only from this state. A lost link
            // goes Recoverable, waits two seconds, turns Reconnecting, and on another Recoverable
            // result starts the round again; the rounds are not counted.
            setState(RoomConnectionState::Recoverable);
            scheduleReconnect();
            break;
        default:
            // Any other result rules out a resume: the pending retry is dropped, the user is told,
            // and the next request connects afresh.
            setState(RoomConnectionState::NotRecoverable);
            cancelReconnect();
            ListnerDelegate::internetDisconnect();
            break;
    }
}

void RoomServerLink::joinAfterConnect() {
    try {
        // On the table screen the player goes straight back to the stored table; elsewhere the
        // lobby is joined, and onJoinLobbyDone carries on from there.
        if (engine().activeScreen() == kTableScreen)
            requireClient().joinRoom(engine().prefs().GetString(Tags::TABLE_ID));
        else
            requireClient().joinLobby();
    } catch (const std::exception& error) {
        Debug::Log(std::string("ex ") + error.what());
    }
}

void RoomServerLink::onDisconnectDone(int result) {
    // Must come before the repeated request below, which decides by this state and would otherwise
    // find the abandoned attempt still running.
    setState(RoomConnectionState::NoConnected);
    Debug::Log("DisConnection status  " + std::to_string(result));
    if (connectWhenClosed_) {
        // Cleared before the call, so a later ordinary disconnect does not start a connection.
        connectWhenClosed_ = false;
        onMakeInternetConnection();
    }
}

// ---- chat, lobby, zone and room callbacks ------------------------------------------------------

void RoomServerLink::onSendChatDone(int) {}

void RoomServerLink::onChatReceived(const roomclient::ChatEvent& event) {
    GameController::chatRecived(event.sender, event.text);
}

// First half of entering the lobby: screens hear lobbyJoin only after the subscription asked for
// here succeeds too. A failure in either half is logged and raises no event.
void RoomServerLink::onJoinLobbyDone(const roomclient::LobbyEvent& event) {
    logResult("onJoinLobbyDone", event.result);
    if (event.result != roomclient::ResultCode::Success) return;
    try {
        requireClient().subscribeLobby();
    } catch (const std::exception& error) {
        Debug::Log(std::string("ex ") + error.what());
    }
}

void RoomServerLink::onSubscribeLobbyDone(const roomclient::LobbyEvent& event) {
    logResult("onSubscribeLobbyDone", event.result);
    if (event.result == roomclient::ResultCode::Success) ListnerDelegate::lobbyJoin();
}

void RoomServerLink::onLeaveLobbyDone(const roomclient::LobbyEvent& event) {
    logResult("onLeaveLobbyDone", event.result);
    ListnerDelegate::lobbyLeft();
}

void RoomServerLink::onUnsubscribeLobbyDone(const roomclient::LobbyEvent& event) {
    logResult("onUnSubscribeLobbyDone", event.result);
}

// Failed requests are passed on as well, so listeners must look at the result before using the
// room; the same holds for the other room results below.
void RoomServerLink::onCreateRoomDone(const roomclient::RoomEvent& event) {
    logResult("onCreateRoomDone", event.result);
    ListnerDelegate::roomCreatedDone(roomResult(event));
}

void RoomServerLink::onGetAllRoomsDone(const roomclient::AllRoomsEvent& event) {
    logResult("onGetAllRoomsDone", event.result);
    ListnerDelegate::getAllRoom(AllRoomsResult{event.result, event.roomIds});
}

void RoomServerLink::onJoinRoomDone(const roomclient::RoomEvent& event) {
    ListnerDelegate::roomJoinDone(roomResult(event));
    logResult("onJoinRoomDone", event.result);
}

void RoomServerLink::onSubscribeRoomDone(const roomclient::RoomEvent& event) {
    logResult("onSubscribeRoomDone", event.result);
    ListnerDelegate::roomSubscribeDone(roomResult(event));
}

void RoomServerLink::onLeaveRoomDone(const roomclient::RoomEvent& event) {
    logResult("onLeaveRoomDone", event.result);
    // Cleared before the event, so a listener that reacts by reading the stored id finds no
    // session.
    engine().prefs().SetInt(Tags::SESSION_ID, 0);
    ListnerDelegate::roomleft(roomResult(event));
}

void RoomServerLink::onGetLiveRoomInfoDone(const roomclient::LiveRoomInfoEvent& event) {
    logResult("onGetLiveRoomInfoDone", event.result);
    ListnerDelegate::getRoomInfoDone(LiveRoomInfo{event.result, describe(event.room), event.properties});
}

// ---- notifications -----------------------------------------------------------------------------

void RoomServerLink::onRoomCreated(const roomclient::RoomData& room) {
    Debug::Log("onRoomCreated " + room.id);
    // The event carries no data: listeners learn only that something changed and must fetch the
    // rooms themselves. The other notifications below work the same way.
    ListnerDelegate::refreshLobby();
}

void RoomServerLink::onUserJoinedRoom(const roomclient::RoomData& room, const std::string& userId) {
    Debug::Log("onUserJoinedRoom " + room.id + " " + userId);
    ListnerDelegate::refreshLobby();
}

void RoomServerLink::onUserLeftRoom(const roomclient::RoomData& room, const std::string& userId) {
    Debug::Log("onUserLeftRoom " + room.id + " " + userId);
    ListnerDelegate::refreshLobby();
}

void RoomServerLink::onUserJoinedLobby(const std::string& userId) {
    Debug::Log("onUserJoinedLobby " + userId);
    ListnerDelegate::refreshLobby();
}

void RoomServerLink::onUserLeftLobby(const std::string& userId) {
    Debug::Log("onUserLeftLobby " + userId);
    ListnerDelegate::refreshLobby();
}

// Our client always reports the form that carries the locked properties, so every change refreshes.
void RoomServerLink::onRoomPropertyChanged(const roomclient::RoomData& room, const roomclient::RoomProperties&,
                                           const roomclient::RoomProperties&) {
    Debug::Log("onUserChangeRoomProperty " + room.id);
    ListnerDelegate::refreshLobby();
}

void RoomServerLink::onUpdatePeersReceived(const std::string&) {}

}  // namespace Pellora
