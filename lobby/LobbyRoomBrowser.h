#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/PointerHandlers.h"

class WebRequests;
struct AllRoomsResult;
struct LiveRoomInfo;

namespace engine {
class Node;
}

namespace Pellora {

class GameLobbyRow;

// The lobby's list of cash tables: the live tables of the room server, read one room at a time with the
// live-room-info request, merged with the table offers of the web API ("PRE_ROOMS"), under filter
// buttons for the kind, the seats and the variant.
//
// The server may hold thousands of tables and answers a connection's requests only within an allowance
// per second, so the walk over the rooms is paced: a few requests in flight, no more than the allowance
// a second, the rest of the walk spread over later frames. What the walk learns is kept for every room,
// whatever the filter, so a filter tap re-sorts the list at once; only the rows on screen have nodes
// (a fixed set of rows refilled as the list scrolls).
class LobbyRoomBrowser : public engine::Component, public engine::IDragHandler, public engine::IBeginDragHandler {
public:
    // The look of a filter button when it is chosen or not.
    struct Look {
        std::string picture;
        engine::Color tint;
    };

    // One table the list knows, from the room server or from the offers.
    struct Listing {
        bool preRoom = false;
        std::string room;   // live rooms
        int preRoomID = 0;  // offers
        int gameType = 1;
        int varient = 0;
        int varientType = 0;
        int seats = 0;   // the room's maximum users, or the offer's max_player
        int seated = 0;  // PLAYER, or the offer's number_of_player
        float price = 0;
        std::string priceText;  // the stake in its shortest decimal form
        nlohmann::json cellData;
        std::uint64_t version = 0;  // changes whenever the row's texts would
    };

    // Filters: the kind 1 Points, 2 Deals, 3 Pool, 4 All; seats 2 or 6 and the variant, 0 for any.
    int gameType = 1;
    int players = 0;
    int gameTypeVarient = 0;
    // The room ids of the last all-rooms answer and how far the walk has asked.
    std::vector<std::string> roomList;
    std::size_t roomCounter = 0;

    // Wired by the layout. Every filter button carries its value as its name.
    std::vector<engine::Node*> GameTypeBtn;
    std::vector<engine::Node*> PlayerTypeBtn;
    std::vector<engine::Node*> GameVarientTypeBtn;
    engine::Node* playerPanel = nullptr;
    engine::Node* dealPanel = nullptr;
    engine::Node* poolPanel = nullptr;
    engine::Node* priceTitle = nullptr;
    engine::Node* Container = nullptr;
    engine::Node* noTableFound = nullptr;
    engine::Node* InsufficientPopUp = nullptr;
    engine::Node* RowCount = nullptr;
    // The lobby's panel under the list, hidden while the list covers it: the software renderer would
    // draw it all for nothing every frame.
    engine::Node* coveredPanel = nullptr;
    // The reused rows, top to bottom.
    std::vector<GameLobbyRow*> rows;
    Look playerOn;
    Look playerOff;
    Look gameOn;
    Look gameOff;

    // Pacing of the walk: requests in flight at once, and a share of the room server's allowance per
    // connection (20 a second by default) that leaves room for the player's own requests.
    int walkWindow = 4;
    double walkRequestsPerSecond = 12;
    double walkBurst = 6;
    // Rows written a frame: each new text is drawn once into a texture, and a page of new rows at once
    // would cost a frame of its own. Rows still waiting are hidden, never shown with another table's texts.
    int rowsPerFrame = 2;
    // A walk whose answers stop coming (a lost connection) is given up after this long.
    double answerTimeoutSeconds = 10;
    static constexpr double kRefreshSeconds = 3;
    // The balance a Points table asks for, in stakes: the most a player can lose in a deal.
    static constexpr float kPointsBalanceFactor = 86;

    LobbyRoomBrowser();
    ~LobbyRoomBrowser() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;

    // Filter buttons.
    void changeGameType(engine::Node& button);
    void changeNumberOfPeople(engine::Node& button);
    void changeGameVariant(engine::Node& button);
    // Shows the panel on a kind (1 to 4) rather than the session's.
    void showKind(int kind);

    // The walk.
    void refreshList();
    void onGetAllRoom(const AllRoomsResult& answer);
    void onGetRoomInfo(const LiveRoomInfo& info);
    void onLobbyJoin();
    void getRoom();

    // The offers.
    void loadingPreRooms();
    void makeCell(const nlohmann::json& entry);

    void checkActiveTable();
    void hideLobby();
    void scrollBy(int rowCount);
    void showLowBalance();
    void closeLowBalance();

    // "POINT ", "POOL 101 ", "DEAL BEST OF 3 ": the kind's word and the variant's, each with its space.
    static std::string getGameDescription(int kind, int variant);
    // The shortest decimal text that reads back as the value, never with an exponent.
    static std::string shortestText(float value);
    // A live room as the list shows it; nothing when the room is not a public cash table for the lobby.
    // Throws std::invalid_argument, saying why, for properties that are missing or do not parse.
    static std::optional<Listing> readRoom(const LiveRoomInfo& info);
    // A table offer; throws std::invalid_argument for a malformed one.
    static Listing readPreRoom(const nlohmann::json& entry);

    // What the list shows now, in the order the tables were first seen.
    const std::vector<const Listing*>& shownListings();
    const Listing* roomListing(const std::string& roomId) const;
    std::size_t knownCount() const { return listings_.size(); }
    bool walking() const { return walking_; }
    int walksEnded() const { return walksEnded_; }
    int firstShownRow() const { return firstRow_; }
    // Lays the rows out for the list as it is now; the frame does it too.
    void refreshView();

private:
    bool passesFilter(const Listing& listing) const;
    void store(Listing listing, const std::string& key);
    void forget(const std::string& key);
    void startWalk();
    void endWalk();
    void askNext();
    void onPreRooms(const nlohmann::json& answer, bool ok);
    void refreshTick();
    void logFault(const std::string& key, const std::string& line);
    void selectKind(int kind);
    void showGroups();
    void bindRows();
    static void setLook(engine::Node* button, const Look& look);
    static int valueOf(const engine::Node& button);
    static std::string roomKey(const std::string& roomId) { return "r" + roomId; }
    static std::string preRoomKey(int id) { return "p" + std::to_string(id); }

    // Every table known, by first-seen order, and each key's place in it.
    std::map<std::uint64_t, Listing> listings_;
    std::unordered_map<std::string, std::uint64_t> order_;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t nextVersion_ = 1;
    std::vector<const Listing*> shown_;
    bool dirty_ = true;
    bool rowsPending_ = false;
    int firstRow_ = 0;
    std::vector<std::string> boundKeys_;
    std::vector<std::uint64_t> boundVersions_;

    bool walking_ = false;
    bool awaitingAll_ = false;
    bool refreshWanted_ = false;
    bool walkEnded_ = false;
    int walksEnded_ = 0;
    std::unordered_set<std::string> asked_;
    // The last fault logged for each room or offer, so a walk every few seconds does not log it again.
    std::unordered_map<std::string, std::string> faults_;
    double tokens_ = 0;
    double lastTokenTime_ = 0;
    double lastProgress_ = 0;
    int openKind_ = 0;
    bool coveredWasShown_ = false;
    float dragRemainder_ = 0;
    std::unique_ptr<WebRequests> web_;
    bool preRoomsInFlight_ = false;
};

}  // namespace Pellora
