#pragma once
#include "server/room/ExpiryQueue.h"
#include "server/room/Peer.h"
#include "server/room/Room.h"
#include "server/room/RoomChatBudget.h"
#include "server/room/RoomPropertyIndex.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "server/room/Session.h"
#include "server/room/Settlement.h"
#include "server/room/TableOffers.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

namespace roomserver {

// The room server's protocol and state, apart from the sockets: connections hand it their frames and
// their end, it answers through Peer. It is not thread-safe: a server with several event loops calls it
// under one lock (ServiceGate), and its rooms' ticks are spread over lanes, one per loop.
class RoomService {
public:
    // Makes the game logic of a new room from its name; null for a room without logic.
    using LogicFactory = std::function<std::unique_ptr<TableLogic>(const Room&)>;

    RoomService(RoomServerSettings settings, const ServerClock& clock, LogicFactory logicFactory = {});
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // The standard rooms: "rummy" hosts the table logic; "load" the load-test logic when configured.
    // `settlement` (may be null: no cash play) is what the rummy tables hold and settle stakes through,
    // unless the table settings already name one; it must outlive the service.
    static LogicFactory defaultLogicFactory(const RoomServerSettings& settings, const ServerClock& clock,
                                            std::shared_ptr<Settlement> settlement = nullptr);

    // The web API's table offers that every new table room must match; without them (no web API
    // configured) table rooms are not checked. Shared with whatever keeps them fresh.
    void setOffers(std::shared_ptr<const TableOffers> offers) { offers_ = std::move(offers); }

    void onOpen(Peer* peer);
    void onFrame(Peer* peer, std::string_view text);
    // The connection ended (any cause). The session, if any, stays resumable.
    void onClosed(Peer* peer);
    // Drives the rooms' logic clocks and expires the sessions, idle rooms and budgets that fell due. Each room
    // belongs to one of a hundred millisecond slots and is ticked every 100 ms in its slot, so the rooms'
    // once-a-second messages spread over the second instead of leaving in one burst that would hold up
    // every other connection's requests.
    // A room's tick hands it its slot's millisecond, not the clock's, so all the times a room sees keep
    // one phase: a turn a tick starts then has each of its seconds fall due exactly on a later tick of
    // the room instead of up to 100 ms before it, however late or uneven the server's timer runs.
    void tick();
    // The same for the rooms of one lane: a server with several event loops gives each loop a lane and
    // ticks it from that loop. Every lane's tick also expires what fell due.
    void setLanes(std::size_t lanes);
    void tick(std::size_t lane);
    // Whether the lane holds any room with game logic, which its ticks drive.
    bool laneHasTables(std::size_t lane) const { return lanes_.at(lane).tables > 0; }

    std::size_t sessionCount() const { return sessions_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }
    std::size_t connectionCount() const { return connections_.size(); }

private:
    // A table's game logic that throws (a message it could not write, a fault of its own) loses that one
    // reaction; the server and every other room go on. The failure is reported on the error stream.
    template <class Call>
    static void guarded(Room& room, const char* what, Call&& call);

    struct Connection {
        Session* session = nullptr;
        double tokens = 0;
        std::int64_t refilledAtMillis = 0;
    };
    struct Request {
        std::int64_t id;
        std::string op;
        const nlohmann::json& body;
    };

    bool takeToken(Connection& connection);
    void dispatch(Peer* peer, Connection& connection, const Request& request);

    void handleConnect(Peer* peer, Connection& connection, const Request& request, bool resume);
    void handleDisconnect(Peer* peer, Connection& connection, const Request& request);
    void handleLobby(Session& session, const Request& request);
    void handleGetAllRooms(Session& session, const Request& request);
    void handleLiveRoomInfo(Session& session, const Request& request);
    void handleCreateRoom(Session& session, const Request& request);
    void handleJoinRoom(Session& session, const Request& request);
    void handleJoinWithProperties(Session& session, const Request& request);
    void handleSubscribeRoom(Session& session, const Request& request);
    void handleLeaveRoom(Session& session, const Request& request);
    void handleChat(Session& session, const Request& request);

    // Shared steps.
    void reply(const Session& session, const Request& request, int result, nlohmann::json body);
    void replyError(Peer* peer, std::optional<std::int64_t> id, int result, const std::string& why);
    Room* findRoom(const nlohmann::json& body);
    void join(Session& session, Room& room, const Request& request);
    void leaveRoom(Session& session);
    void endSession(Session& session);
    void notifyLobby(const Frame& frame);
    // A lobby push where only the latest about `key` matters: a burst about one room or one user is one
    // queued frame per subscriber.
    void notifyLobbyLatest(const std::string& key, const Frame& frame);
    void relayChat(Session& session, Room& room, const Request& request, const std::string& text);
    void expire(std::int64_t now);
    void expireSession(const ExpiryQueue::Entry& entry, std::int64_t now);
    void expireRoom(const ExpiryQueue::Entry& entry, std::int64_t now);
    void expireChatBudget(const ExpiryQueue::Entry& entry, std::int64_t now);
    void expireMisses(const ExpiryQueue::Entry& entry, std::int64_t now);
    void remindSession(const Session& session);
    void remindRoom(const Room& room);
    void tickSlot(std::size_t lane, std::size_t slot, std::int64_t now);
    void removeRoom(Room& room);
    void onRoomPropertiesChanged(Room& room);
    std::int64_t newSessionId();
    std::string newRoomId();
    std::string newPrivateRoomId();
    // Lookups of room ids that do not exist: a private table's id is its code, so one user may not try
    // ids without limit. True when the user has used up its misses for now.
    bool missesExhausted(const Session& session);
    void noteMiss(const Session& session);
    Room* findRoomFor(Session& session, const Request& request);
    std::optional<Room::Properties> readProperties(const nlohmann::json& body, std::string& why) const;
    struct Refusal {
        int result;
        std::string why;
    };
    // Why this user may not create this room now, or nothing.
    std::optional<Refusal> creationRefusal(const Session& session, const std::string& name,
                                           const Room::Properties& properties) const;

    struct Misses {
        int count = 0;
        std::int64_t sinceMillis = 0;
    };

    RoomServerSettings settings_;
    std::shared_ptr<const TableOffers> offers_;
    std::unordered_map<std::string, Misses> missesByUser_;
    const ServerClock& clock_;
    LogicFactory logicFactory_;
    std::mt19937_64 random_;
    std::uint64_t roomSequence_ = 0;
    std::unordered_map<Peer*, Connection> connections_;
    std::unordered_map<std::int64_t, std::unique_ptr<Session>> sessions_;
    std::unordered_map<std::string, Session*> sessionsByUser_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::vector<Session*> lobbySubscribers_;
    // Public rooms in creation order, for the room list's pages.
    std::map<std::uint64_t, const Room*> listedRooms_;
    RoomPropertyIndex searchIndex_;
    std::unordered_map<std::string, std::size_t> roomsByCreator_;
    std::unordered_map<std::string, RoomChatBudget> chatBudgets_;
    static constexpr std::size_t kSlots = 100;
    struct Lane {
        std::vector<std::vector<Room*>> slots = std::vector<std::vector<Room*>>(kSlots);
        std::int64_t lastTickMillis = 0;
        std::size_t tables = 0;  // rooms with game logic
    };
    std::vector<Lane> lanes_;
    Lane& laneOf(const Room& room);
    std::vector<Room*>& slotOf(const Room& room);
    ExpiryQueue expiries_;
};

}  // namespace roomserver
