#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/SingleInstance.h"
#include "link/RoomConnectionState.h"
#include "roomclient/RoomServerClient.h"
#include "roomclient/RoomServerListener.h"

namespace engine {
class Node;
}

class RoomClientAdapter;

namespace Pellora {

// The app's one connection to the room server, for the whole run. It connects once the signed-in user
// is known, resumes a broken session by its id, watches the device's network and a watchdog on every
// attempt, keeps GameManager::connectionState, shows the connection indicator, and turns every callback
// of the room-server client into an event of ListnerDelegate or, for room chat, of the hub. It never
// reads the chat texts it passes on.
//
// The client is given by whoever creates the link (the real one in the app, a recording one in unit
// tests) and is owned by it; its callbacks must arrive on the main thread. While the link lives the
// client also serves RoomChat and RoomOperations, so the table's sends and the screens' room requests
// reach it.
class RoomServerLink : public engine::SingleInstance<RoomServerLink>, public roomclient::RoomServerListener {
public:
    static constexpr float kWatchdogSeconds = 30;
    static constexpr double kReconnectDelaySeconds = 2;
    static constexpr int kRecoveryAllowanceSeconds = 120;
    static constexpr const char* kTableScreen = "GameScene";
    static constexpr const char* kReconnectCall = "Reconnect";

    // Gives the authentication data of a fresh connect: the signed-in player's session token.
    using TokenSource = std::function<std::string()>;

    explicit RoomServerLink(std::unique_ptr<roomclient::RoomServerClient> client);
    ~RoomServerLink() override;

    // The connection indicator and the word beside it, set by the layout.
    engine::Node* ConnectionImage = nullptr;
    engine::Node* ConnectionLabel = nullptr;
    // The device's last seen network: 0 none, 1 mobile data, 2 local network.
    std::int32_t InternetConnectionType = 0;
    // Seconds since the current connect or resume attempt began.
    float connectionWaitingTimer = 0;
    // The watchdog is armed: an attempt awaits its result.
    bool makingConnection = false;
    // The signed-in user is known; nothing connects before.
    bool credentialAvailable = false;

    // Replaces where the session token is read from. The default reads the engine's session-token
    // store; a source that is empty or throws gives empty text, which the room server refuses.
    void setSessionTokenSource(TokenSource source);
    roomclient::RoomServerClient* client() const { return client_.get(); }

    void startConnection();
    void onMakeInternetConnection();
    void Reconnect();
    void Close();
    void disconnect();
    void sendMsg(const std::string& msg);
    void changeInternetConnection();

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Connection.
    void onConnectDone(int result) override;
    void onDisconnectDone(int result) override;
    // Chat.
    void onSendChatDone(int result) override;
    void onChatReceived(const roomclient::ChatEvent& event) override;
    // Lobby.
    void onJoinLobbyDone(const roomclient::LobbyEvent& event) override;
    void onSubscribeLobbyDone(const roomclient::LobbyEvent& event) override;
    void onLeaveLobbyDone(const roomclient::LobbyEvent& event) override;
    void onUnsubscribeLobbyDone(const roomclient::LobbyEvent& event) override;
    // Zone.
    void onCreateRoomDone(const roomclient::RoomEvent& event) override;
    void onGetAllRoomsDone(const roomclient::AllRoomsEvent& event) override;
    // Room.
    void onJoinRoomDone(const roomclient::RoomEvent& event) override;
    void onSubscribeRoomDone(const roomclient::RoomEvent& event) override;
    void onLeaveRoomDone(const roomclient::RoomEvent& event) override;
    void onGetLiveRoomInfoDone(const roomclient::LiveRoomInfoEvent& event) override;
    // Notifications.
    void onRoomCreated(const roomclient::RoomData& room) override;
    void onUserJoinedRoom(const roomclient::RoomData& room, const std::string& userId) override;
    void onUserLeftRoom(const roomclient::RoomData& room, const std::string& userId) override;
    void onUserJoinedLobby(const std::string& userId) override;
    void onUserLeftLobby(const std::string& userId) override;
    void onRoomPropertyChanged(const roomclient::RoomData& room, const roomclient::RoomProperties& properties,
                               const roomclient::RoomProperties& lockedProperties) override;
    // Update.
    void onUpdatePeersReceived(const std::string& data) override;

    RoomConnectionState connectionState() const;

private:
    void setState(RoomConnectionState state);
    roomclient::RoomServerClient& requireClient() const;
    std::string userName() const;
    std::string sessionToken() const;
    std::int64_t storedSessionId() const;
    bool hasNetwork() const;

    void freshConnect();
    void resume();
    void abandonTimedOutAttempt();
    void armWatchdog();
    void disarmWatchdog();
    void joinAfterConnect();
    void scheduleReconnect();
    void cancelReconnect();

    void stepWatchdog();
    void watchNetwork();
    void showIndicator();

    std::unique_ptr<roomclient::RoomServerClient> client_;
    std::unique_ptr<RoomClientAdapter> adapter_;
    TokenSource tokenSource_;
    // Used only when no GameManager exists to hold the state.
    RoomConnectionState ownState_ = RoomConnectionState::NoConnected;
    // The watchdog ran out on the attempt under way: the next make-connection request abandons it.
    bool attemptTimedOut_ = false;
    // A make-connection request is waiting for the abandoned attempt's disconnect to finish.
    bool connectWhenClosed_ = false;
};

}  // namespace Pellora
