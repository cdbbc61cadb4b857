/*
 * Keeps a filtered list of tables from two sources and shows part of it in a few reused rows. Live
 * rooms come from a walk: refreshList asks for all ids, onGetAllRoom drops the vanished rooms, and
 * getRoom asks for the details within a request allowance until endWalk. Offers come in one web
 * answer through onPreRooms. Both sources change the list through store and forget, which mark it
 * dirty; Update then calls refreshView, which rebuilds shown_ and binds the rows. shown_ points
 * into listings_, so it must be rebuilt after a removal before it is read.
 */
#include "lobby/LobbyRoomBrowser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "account/PrefKeys.h"
#include "account/WebOperations.h"
#include "account/WebRequests.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/MessageFields.h"
#include "link/RoomOperations.h"
#include "link/RoomResults.h"
#include "lobby/GameLobbyRow.h"

using engine::Debug;
using engine::Node;

namespace Pellora {
namespace {

constexpr int kSuccess = 0;
constexpr int kRateLimited = 6;
// The filter value for all kinds, the same 4 that GameScript::playCashGame puts in the session.
constexpr int kAllKinds = 4;
constexpr const char* kPlayer = "PLAYER";
constexpr const char* kLock = "LOCK";
constexpr const char* kPreRoomIndex = "PRE_ROOM_INDEX";
constexpr const char* kTableScreen = "GameScene";

// The result points into the properties of info and is valid only as long as info is; null means
// the key is missing.
const std::string* property(const LiveRoomInfo& info, const char* key) {
    const auto it = info.properties.find(key);
    return it == info.properties.end() ? nullptr : &it->second;
}

// Throws instead of falling back to a default, so one unreadable field keeps the whole table out
// of the list. onGetRoomInfo and makeCell catch it.
int integer(const std::string& text, const std::string& what) {
    const auto value = MessageFields::parseInt32(text);
    if (!value) throw std::invalid_argument(what + " \"" + text + "\" is not a whole number");
    return *value;
}

float stake(const std::string& text, const std::string& what) {
    const auto value = MessageFields::parseAmount(text);
    // The finite test is needed beside the comparison: for infinity and for NaN, "<= 0" is false,
    // so both would pass as a stake.
    if (!value || !std::isfinite(*value) || *value <= 0)
        throw std::invalid_argument(what + " \"" + text + "\" is not an amount above 0");
    return *value;
}

// Kinds and variants the tables are made with; anything else would show a row without a name.
void checkKind(int kind, int variant) {
    // The pair is checked, not each value alone: a deal with Pool_101 is refused although both
    // values are known.
    const bool known = (kind == Game::POINT && variant == Game::NONE) ||
                       (kind == Game::DEAL &&
                        (variant == Game::Best_of_2 || variant == Game::Best_of_3 || variant == Game::Best_of_6)) ||
                       (kind == Game::POOL && (variant == Game::Pool_101 || variant == Game::Pool_201));
    if (!known)
        throw std::invalid_argument("kind " + std::to_string(kind) + " with variant " + std::to_string(variant) +
                                    " is no table of ours");
}

void checkSeats(int seats, int seated) {
    // An empty table and a full one both pass, so 0 of 6 and 6 of 6 are fine while 7 of 6 throws.
    if (seats < 2 || seats > 6) throw std::invalid_argument("a table of " + std::to_string(seats) + " seats");
    if (seated < 0 || seated > seats)
        throw std::invalid_argument(std::to_string(seated) + " players at " + std::to_string(seats) + " seats");
}

}  // namespace

LobbyRoomBrowser::LobbyRoomBrowser() : web_(std::make_unique<WebRequests>()) {}
// Defaulted here, where WebRequests is a complete type, as the unique_ptr needs that to delete it.
LobbyRoomBrowser::~LobbyRoomBrowser() = default;

// ---- reading ------------------------------------------------------------------------------------

std::string LobbyRoomBrowser::getGameDescription(int kind, int variant) {
    // Each part ends in a space, so a pool table of 101 reads "POOL 101 " with a trailing one.
    // Values without a match add nothing.
    std::string title;
    if (kind == Game::POINT) title = "POINT ";
    if (kind == Game::DEAL) title = "DEAL ";
    if (kind == Game::POOL) title = "POOL ";
    if (variant == Game::Best_of_2) title += "BEST OF 2 ";
    if (variant == Game::Best_of_3) title += "BEST OF 3 ";
    if (variant == Game::Best_of_6) title += "BEST OF 6 ";
    if (variant == Game::Pool_101) title += "101 ";
    if (variant == Game::Pool_201) title += "201 ";
    return title;
}

std::string LobbyRoomBrowser::shortestText(float value) {
    char buffer[64];
    // Gives the fewest digits that read back as the same float, so 0.1f becomes "0.1" and 100000
    // stays "100000". The buffer has room for the largest float, which has 39 digits.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

// There are three outcomes: a listing, nullopt for a room that does not belong in this list, and
// an exception for one that cannot be read. onGetRoomInfo forgets the room in the last two cases
// but logs only the exception.
std::optional<LobbyRoomBrowser::Listing> LobbyRoomBrowser::readRoom(const LiveRoomInfo& info) {
    // Tested before the required properties, so such a room is passed over quietly even when it
    // lacks some of them.
    if (property(info, kLock) || property(info, kPreRoomIndex)) return std::nullopt;
    for (const char* key : {Game::Verient, Game::VerientType, Game::Price, Game::GameType})
        if (!property(info, key)) throw std::invalid_argument(std::string("no ") + key);
    Listing listing;
    listing.gameType = integer(*property(info, Game::GameType), Game::GameType);
    // Leaves before the kind, stake and seats are checked, so rooms of other game types cause no
    // log lines.
    if (listing.gameType != Game::CASH) return std::nullopt;
    if (info.room.id.empty()) throw std::invalid_argument("a room without an id");
    listing.room = info.room.id;
    listing.varient = integer(*property(info, Game::Verient), Game::Verient);
    listing.varientType = integer(*property(info, Game::VerientType), Game::VerientType);
    checkKind(listing.varient, listing.varientType);
    listing.price = stake(*property(info, Game::Price), Game::Price);
    listing.priceText = shortestText(listing.price);
    listing.seats = info.room.maxUsers;
    const std::string* seated = property(info, kPlayer);
    // A missing PLAYER property counts as an empty table, but one that is present and not a number
    // throws.
    listing.seated = seated ? integer(*seated, kPlayer) : 0;
    checkSeats(listing.seats, listing.seated);
    return listing;
}

// Has no quiet way out as readRoom does: an offer is either read whole or throws.
LobbyRoomBrowser::Listing LobbyRoomBrowser::readPreRoom(const nlohmann::json& entry) {
    if (!entry.is_object()) throw std::invalid_argument("an offer that is not an object");
    Listing listing;
    listing.preRoom = true;
    listing.preRoomID = integer(MessageFields::text(entry, "id"), "id");
    listing.gameType = integer(MessageFields::text(entry, "game_type"), "game_type");
    listing.varient = integer(MessageFields::text(entry, "game_veriant"), "game_veriant");
    listing.varientType = integer(MessageFields::text(entry, "veriant_type"), "veriant_type");
    checkKind(listing.varient, listing.varientType);
    listing.price = stake(MessageFields::text(entry, "price"), "price");
    listing.priceText = shortestText(listing.price);
    listing.seats = integer(MessageFields::text(entry, "max_player"), "max_player");
    listing.seated = integer(MessageFields::text(entry, "number_of_player"), "number_of_player");
    checkSeats(listing.seats, listing.seated);
    // The raw record is kept because a tap on the row reads the session's fields from it.
    listing.cellData = entry;
    return listing;
}

// ---- showing and hiding -------------------------------------------------------------------------

void LobbyRoomBrowser::Awake() {
    roomList.clear();
    Nodes::setShown(dealPanel, false);
    Nodes::setShown(poolPanel, false);
}

void LobbyRoomBrowser::OnEnable() {
    // Read before the panel is hidden, so that OnDisable shows it again only if it was showing at
    // this moment.
    coveredWasShown_ = coveredPanel && coveredPanel->activeSelf();
    Nodes::setShown(coveredPanel, false);
    Nodes::setShown(noTableFound, false);
    Nodes::setShown(InsufficientPopUp, false);
    listen(ListnerDelegate::onGetAllRoom, [this](const AllRoomsResult& answer) { onGetAllRoom(answer); });
    listen(ListnerDelegate::onGetRoomInfo, [this](const LiveRoomInfo& info) { onGetRoomInfo(info); });
    listen(ListnerDelegate::onRefreshLobby, [this] { refreshList(); });
    listen(ListnerDelegate::onLobbyJoin, [this] { onLobbyJoin(); });
    const GameManager* session = GameManager::getInstance();
    // A kind given to showKind goes before the session's kind. It is used once and then cleared,
    // so the next plain showing follows the session again.
    int kind = openKind_ ? openKind_ : (session ? session->Varient : 0);
    openKind_ = 0;
    // A session without a kind yet opens on the filter the panel had, with its button lit.
    if (kind < 1 || kind > kAllKinds) kind = gameType;
    // Comes after the listeners, because choosing the kind sends the request whose answers they
    // receive.
    selectKind(kind);
    InvokeRepeating("refreshList", kRefreshSeconds, kRefreshSeconds, [this] { refreshTick(); });
    loadingPreRooms();
}

void LobbyRoomBrowser::OnDisable() {
    if (coveredWasShown_) Nodes::setShown(coveredPanel, true);
    coveredWasShown_ = false;
    CancelInvoke();
    web_->cancelAll();
    // The cancelled request cannot be relied on to clear this. Left set, it would make
    // loadingPreRooms return at once from then on.
    preRoomsInFlight_ = false;
    walking_ = false;
    awaitingAll_ = false;
    refreshWanted_ = false;
    // With nothing asked for, onGetRoomInfo ignores answers that still come in. The listings stay,
    // so the next showing starts with the tables already known.
    asked_.clear();
}

void LobbyRoomBrowser::showKind(int kind) {
    // Set before the node is activated, because OnEnable reads it.
    openKind_ = kind;
    node().setActive(true);
}

void LobbyRoomBrowser::hideLobby() { node().setActive(false); }

void LobbyRoomBrowser::checkActiveTable() {
    if (!engine().hasScreen(kTableScreen)) {
        Debug::Log("room list: the table screen is not in this build");
        return;
    }
    // Written only after the screen is known to exist, so a missing screen leaves the stored value
    // alone.
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
    engine().loadScreen(kTableScreen);
}

// ---- filters ------------------------------------------------------------------------------------

int LobbyRoomBrowser::valueOf(const Node& button) {
    // The node's name carries the filter value: a button named "2" stands for 2, and a name that
    // is not a number for 0. Renaming such a node in the layout changes what it filters.
    const auto value = MessageFields::parseInt32(button.name());
    return value ? *value : 0;
}

void LobbyRoomBrowser::setLook(Node* button, const Look& look) {
    if (!button || !button->image()) return;
    button->image()->sprite = look.picture;
    button->image()->tint = look.tint;
}

// Goes through the button instead of setting gameType, so the looks, the other filters and the
// refresh follow as they do on a tap. The first button with the value wins, and without one the
// filter stays as it was.
void LobbyRoomBrowser::selectKind(int kind) {
    for (Node* button : GameTypeBtn)
        if (button && valueOf(*button) == kind) {
            changeGameType(*button);
            return;
        }
}

void LobbyRoomBrowser::changeGameType(Node& button) {
    gameType = valueOf(button);
    for (Node* other : GameTypeBtn) setLook(other, gameOff);
    // The narrower filters are cleared with the kind, since a pool variant left over from before
    // would match no deal table.
    players = 0;
    gameTypeVarient = 0;
    for (Node* other : PlayerTypeBtn) setLook(other, playerOff);
    for (Node* other : GameVarientTypeBtn) setLook(other, playerOff);
    // Lit after the loop that turns the whole group off; the other way round it would go dark
    // again.
    setLook(&button, gameOn);
    showGroups();
    firstRow_ = 0;
    dirty_ = true;
    // Applies the new filter at once to the tables already known, while refreshList asks for fresh
    // ones that arrive later.
    refreshView();
    refreshList();
}

void LobbyRoomBrowser::showGroups() {
    // Outside the three kinds, which includes the 4 for all of them, no narrower filter is
    // offered. Otherwise Points shows the seat choice, Pool the seats and its variants, and Deals
    // only its variants.
    if (gameType < Game::POINT || gameType > Game::POOL) {
        Nodes::setShown(playerPanel, false);
        Nodes::setShown(dealPanel, false);
        Nodes::setShown(poolPanel, false);
        return;
    }
    Nodes::setText(priceTitle, gameType == Game::POINT ? "Entry Fee (Rs/Pt)" : "Entry Fee (Rs.)");
    Nodes::setShown(playerPanel, gameType != Game::DEAL);
    Nodes::setShown(poolPanel, gameType == Game::POOL);
    Nodes::setShown(dealPanel, gameType == Game::DEAL);
}

namespace {

// Seat and variant buttons toggle: the chosen one again clears the filter.
int toggle(Node& button, const std::vector<Node*>& group, int current, int value, const LobbyRoomBrowser::Look& on,
           const LobbyRoomBrowser::Look& off, void (*look)(Node*, const LobbyRoomBrowser::Look&)) {
    // The whole group goes dark first, so a second tap on the chosen button can return with none
    // lit. With 2 chosen, a tap on 2 gives 0 and a tap on 6 lights that button and gives 6. A
    // button of value 0 stays lit when tapped again.
    for (Node* other : group) look(other, off);
    if (current == value && value != 0) return 0;
    look(&button, on);
    return value;
}

}  // namespace

void LobbyRoomBrowser::changeNumberOfPeople(Node& button) {
    players = toggle(button, PlayerTypeBtn, players, valueOf(button), playerOn, playerOff, &setLook);
    firstRow_ = 0;
    dirty_ = true;
    refreshView();
    refreshList();
}

void LobbyRoomBrowser::changeGameVariant(Node& button) {
    gameTypeVarient =
        toggle(button, GameVarientTypeBtn, gameTypeVarient, valueOf(button), playerOn, playerOff, &setLook);
    firstRow_ = 0;
    dirty_ = true;
    refreshView();
    refreshList();
}

// An offer is matched by kind and seats only and may be empty or full. A live room under a chosen
// kind needs at least one player and one free seat, so at six seats 1 to 5 players pass. Under all
// kinds every live room passes.
bool LobbyRoomBrowser::passesFilter(const Listing& listing) const {
    if (listing.preRoom)
        return (gameType == kAllKinds || listing.varient == gameType) && (players == 0 || players == listing.seats);
    if (gameType == kAllKinds) return true;
    // A filtered list offers tables that are filling: neither empty nor full.
    return listing.varient == gameType && (gameTypeVarient == 0 || gameTypeVarient == listing.varientType) &&
           (players == 0 || players == listing.seats) && listing.seated != 0 && listing.seated != listing.seats;
}

// ---- the walk -----------------------------------------------------------------------------------

void LobbyRoomBrowser::refreshList() {
    // Lobby notices and the timer come far more often than a walk over many rooms ends: one walk at a
    // time, and the next right after it when something asked for one meanwhile.
    if (walking_) {
        refreshWanted_ = true;
        return;
    }
    try {
        engine().service<RoomOperations>().getAllRooms();
    } catch (const std::exception& error) {
        Debug::Log(std::string("room list: ") + error.what());
        return;
    }
    // Set only after the request went out: if it throws, walking_ stays false and the next tick
    // can try again.
    walking_ = true;
    awaitingAll_ = true;
    // The silence limit in Update counts from here.
    lastProgress_ = engine().time();
}

void LobbyRoomBrowser::onLobbyJoin() { refreshList(); }

void LobbyRoomBrowser::refreshTick() {
    // A walk over many rooms outlasts the refresh; the offers keep its pace rather than the walk's.
    if (walking_) loadingPreRooms();
    // With no walk running this starts one, and its end loads the offers. During a walk it only
    // notes that another is wanted.
    refreshList();
}

void LobbyRoomBrowser::logFault(const std::string& key, const std::string& line) {
    // The last line is remembered per key, so a room that stays unreadable is logged once and not
    // on each refresh. It is logged again when its message changes, and a new key starts with an
    // empty line.
    std::string& last = faults_[key];
    if (last == line) return;
    last = line;
    Debug::Log(line);
}

void LobbyRoomBrowser::onGetAllRoom(const AllRoomsResult& answer) {
    // Only the first answer after this list's own request counts; another one would restart a walk
    // that is already under way.
    if (!awaitingAll_) return;
    awaitingAll_ = false;
    if (answer.result != kSuccess) {
        Debug::Log("room list: all rooms refused with " + std::to_string(answer.result));
        endWalk();
        return;
    }
    // Serves twice: it drops repeated ids, so no room is asked for twice, and it shows which
    // listed rooms are gone.
    std::unordered_set<std::string> live;
    roomList.clear();
    for (const std::string& id : answer.roomIds)
        if (live.insert(id).second) roomList.push_back(id);
    // The keys are collected first, because forget erases from listings_ and must not do so while
    // a loop runs over it.
    std::vector<std::string> gone;
    for (const auto& [order, listing] : listings_)
        if (!listing.preRoom && !live.count(listing.room)) gone.push_back(roomKey(listing.room));
    for (const std::string& key : gone) forget(key);
    // Drops the remembered faults of rooms that are gone, so the map does not keep growing. It
    // takes a key that starts with 'r' as that letter followed by the room id, so it depends on
    // the form of roomKey.
    for (auto it = faults_.begin(); it != faults_.end();)
        it = it->first[0] == 'r' && !live.count(it->first.substr(1)) ? faults_.erase(it) : std::next(it);
    roomCounter = 0;
    asked_.clear();
    startWalk();
}

void LobbyRoomBrowser::startWalk() {
    lastProgress_ = engine().time();
    getRoom();
}

void LobbyRoomBrowser::getRoom() {
    // Until the new ids arrive, roomList can still hold those of the walk before, so nothing may
    // be asked yet.
    if (!walking_ || awaitingAll_) return;
    askNext();
    // Both tests are needed: the last ids can be asked while answers are still due, and a
    // rate-limited answer puts its id back on the list. An empty list ends the walk at once.
    if (roomCounter >= roomList.size() && asked_.empty()) endWalk();
}

void LobbyRoomBrowser::askNext() {
    const double now = engine().time();
    // Time earns tokens up to walkBurst and each request costs one. At 10 requests per second, for
    // example, 0.25 seconds add 2.5 tokens: two requests go out and 0.5 is kept for the next call.
    tokens_ = std::min(walkBurst, tokens_ + (now - lastTokenTime_) * walkRequestsPerSecond);
    lastTokenTime_ = now;
    // Three limits hold together: ids must be left, fewer than walkWindow answers may be
    // outstanding, and a whole token must be there.
    while (roomCounter < roomList.size() && static_cast<int>(asked_.size()) < walkWindow && tokens_ >= 1.0) {
        const std::string& id = roomList[roomCounter++];
        try {
            engine().service<RoomOperations>().getLiveRoomInfo(id);
        } catch (const std::exception& error) {
            Debug::Log(std::string("room list: ") + error.what());
            // After a failed send the remaining ids are skipped, so the walk ends as soon as the
            // answers already asked for are in.
            roomCounter = roomList.size();
            break;
        }
        asked_.insert(id);
        tokens_ -= 1.0;
    }
}

// Reached when a walk is finished, refused or has gone silent. The flags are cleared before
// refreshList is called, which would otherwise only note the wish again.
void LobbyRoomBrowser::endWalk() {
    walking_ = false;
    awaitingAll_ = false;
    asked_.clear();
    // From now on an empty list may show the "no table" notice; before this it only means that
    // nothing has been loaded yet.
    walkEnded_ = true;
    ++walksEnded_;
    // Needed even when no listing changed, since the notice depends on walkEnded_.
    dirty_ = true;
    loadingPreRooms();
    if (refreshWanted_) {
        refreshWanted_ = false;
        refreshList();
    }
}

void LobbyRoomBrowser::onGetRoomInfo(const LiveRoomInfo& info) {
    // Other screens ask about rooms too; only the answers to this walk's requests are the list's.
    if (!asked_.erase(info.room.id)) return;
    lastProgress_ = engine().time();
    if (info.result == kRateLimited) {
        // Over the server's allowance: ask again later, at the end of the walk.
        roomList.push_back(info.room.id);
        // Puts the allowance below zero, which pauses the walk. With a window of 4 and 2 requests
        // per second, a positive count drops to -4 and needs 2.5 seconds to reach 1 again. Further
        // refusals lengthen the pause.
        tokens_ = std::min(tokens_, 0.0) - walkWindow;
    } else if (info.result == kSuccess) {
        // Only a success changes the listing. A result other than the two handled here leaves it
        // as it was.
        try {
            if (auto listing = readRoom(info))
                store(std::move(*listing), roomKey(info.room.id));
            else
                forget(roomKey(info.room.id));
        } catch (const std::exception& error) {
            // Rows never show a half-read table.
            logFault(roomKey(info.room.id), std::string("Ex ") + error.what() + " (room " + info.room.id + ")");
            forget(roomKey(info.room.id));
        }
    }
    // Uses the place this answer freed at once instead of waiting for the next frame.
    getRoom();
}

void LobbyRoomBrowser::Update() {
    if (walking_) {
        // Measures silence, not the length of the walk: each answer to the walk moves
        // lastProgress_ on, so a long walk goes on as long as answers keep coming.
        if (engine().time() - lastProgress_ > answerTimeoutSeconds) {
            Debug::Log("room list: the room server stopped answering the walk");
            endWalk();
        } else {
            // Called each frame because tokens come back with time, and there may be no answer due
            // that would send the next request.
            getRoom();
        }
    }
    // refreshView binds the rows itself, so bindRows runs alone only to finish rows that an
    // earlier frame had no budget for.
    if (dirty_)
        refreshView();
    else if (rowsPending_)
        bindRows();
}

// ---- the offers ---------------------------------------------------------------------------------

void LobbyRoomBrowser::loadingPreRooms() {
    // One request at a time. Each of the three handlers clears the flag, as the offers would
    // otherwise not be loaded again.
    if (preRoomsInFlight_) return;
    preRoomsInFlight_ = true;
    WebRequests::Handlers handlers;
    handlers.networkError = [this](const std::string& error) {
        preRoomsInFlight_ = false;
        Debug::Log("room list: offers not loaded: " + error);
    };
    handlers.unreadable = [this] { preRoomsInFlight_ = false; };
    handlers.answer = [this](const WebAnswer& answer) {
        preRoomsInFlight_ = false;
        onPreRooms(answer.data(), answer.isOk());
    };
    web_->post(engine(), WebOperations::PRE_ROOMS(), std::move(handlers));
}

void LobbyRoomBrowser::onPreRooms(const nlohmann::json& data, bool ok) {
    // An answer that is not ok or not an array leaves this empty, and all offers are then removed.
    // A network error or an unreadable answer does not come this far, so the known offers stay.
    std::unordered_set<int> offered;
    std::vector<nlohmann::json> entries;
    if (ok && data.is_array())
        for (const nlohmann::json& entry : data) {
            const auto id =
                entry.is_object() ? MessageFields::parseInt32(MessageFields::text(entry, "id")) : std::nullopt;
            // A readable id alone counts as offered here; makeCell looks at the other fields and
            // forgets the offer if one of them is bad.
            if (id) offered.insert(*id);
            entries.push_back(entry);
        }
    std::vector<std::string> gone;
    for (const auto& [order, listing] : listings_)
        if (listing.preRoom && !offered.count(listing.preRoomID)) gone.push_back(preRoomKey(listing.preRoomID));
    for (const std::string& key : gone) forget(key);
    for (const nlohmann::json& entry : entries) makeCell(entry);
}

void LobbyRoomBrowser::makeCell(const nlohmann::json& entry) {
    try {
        Listing listing = readPreRoom(entry);
        const std::string key = preRoomKey(listing.preRoomID);
        store(std::move(listing), key);
    } catch (const std::exception& error) {
        // An offer whose id reads loses its row; one without is logged under its text.
        std::string key = entry.dump();
        if (entry.is_object())
            if (const auto id = MessageFields::parseInt32(MessageFields::text(entry, "id"))) key = preRoomKey(*id);
        logFault(key, std::string("Ex ") + error.what() + " (offer " + entry.dump() + ")");
        forget(key);
    }
}

// ---- the list -----------------------------------------------------------------------------------

void LobbyRoomBrowser::store(Listing listing, const std::string& key) {
    const auto known = order_.find(key);
    if (known == order_.end()) {
        // A new key takes the next place number and keeps it through later updates. A table that
        // was forgotten and comes back gets a new one.
        listing.version = nextVersion_++;
        order_.emplace(key, nextOrder_);
        listings_.emplace(nextOrder_++, std::move(listing));
        dirty_ = true;
        return;
    }
    Listing& kept = listings_.at(known->second);
    const bool same = kept.varient == listing.varient && kept.varientType == listing.varientType &&
                      kept.seats == listing.seats && kept.seated == listing.seated &&
                      kept.priceText == listing.priceText && kept.gameType == listing.gameType;
    // The version tells bindRows whether the row has to be written again. Going from 3 to 4
    // players gives a new one, while an unchanged table keeps its version and costs no work.
    listing.version = same ? kept.version : nextVersion_++;
    // Assigned in place, so the pointers to this listing in shown_ stay valid.
    kept = std::move(listing);
    if (!same) dirty_ = true;
}

void LobbyRoomBrowser::forget(const std::string& key) {
    const auto known = order_.find(key);
    if (known == order_.end()) return;
    listings_.erase(known->second);
    order_.erase(known);
    // shown_ may still point to the erased listing; being dirty makes refreshView rebuild it
    // before it is read again.
    dirty_ = true;
}

const LobbyRoomBrowser::Listing* LobbyRoomBrowser::roomListing(const std::string& roomId) const {
    const auto known = order_.find(roomKey(roomId));
    // Null when the room is not listed, for instance when it was forgotten after its row was
    // drawn. The pointer lasts only until the listing is forgotten, so callers use it at once.
    return known == order_.end() ? nullptr : &listings_.at(known->second);
}

const std::vector<const LobbyRoomBrowser::Listing*>& LobbyRoomBrowser::shownListings() {
    if (dirty_) refreshView();
    return shown_;
}

void LobbyRoomBrowser::refreshView() {
    dirty_ = false;
    shown_.clear();
    for (const auto& [order, listing] : listings_)
        if (passesFilter(listing)) shown_.push_back(&listing);
    const int visible = static_cast<int>(rows.size());
    // The last position that still fills the rows: 30 tables in 6 rows give 24, and fewer tables
    // than rows give 0. The clamp below also pulls the view back when the list has shrunk.
    const int last = std::max(0, static_cast<int>(shown_.size()) - visible);
    firstRow_ = std::clamp(firstRow_, 0, last);
    bindRows();
    Nodes::setShown(noTableFound, walkEnded_ && shown_.empty());
    if (RowCount) {
        const std::size_t count = shown_.size();
        // With 20 tables, 8 rows and firstRow_ 5 this reads "6–13 of 20 tables". The minimum
        // matters for short lists, where 3 tables read "1–3 of 3 tables"; an empty list gives an
        // empty text.
        std::string text;
        if (count > 0)
            text = std::to_string(firstRow_ + 1) + "\u2013" +
                   std::to_string(std::min<std::size_t>(count, firstRow_ + rows.size())) + " of " +
                   std::to_string(count) + (count == 1 ? " table" : " tables");
        Nodes::setText(RowCount, text);
    }
}

void LobbyRoomBrowser::bindRows() {
    // For each slot, the table and version it was last written with; new slots start with an empty
    // key.
    boundKeys_.resize(rows.size());
    boundVersions_.resize(rows.size(), 0);
    // At most this many rows are written in one call; rowsPending_ makes Update go on with the
    // rest in the next frame.
    int budget = rowsPerFrame;
    rowsPending_ = false;
    for (std::size_t slot = 0; slot < rows.size(); ++slot) {
        GameLobbyRow* row = rows[slot];
        if (!row) continue;
        const std::size_t index = static_cast<std::size_t>(firstRow_) + slot;
        if (index >= shown_.size()) {
            row->node().setActive(false);
            // Without a key, the slot is written afresh when a table comes back to it.
            boundKeys_[slot].clear();
            continue;
        }
        const Listing& listing = *shown_[index];
        const std::string key = listing.preRoom ? preRoomKey(listing.preRoomID) : roomKey(listing.room);
        // Only a row given another table, or whose table changed, is written again.
        if (boundKeys_[slot] == key && boundVersions_[slot] == listing.version) {
            // An up-to-date row uses none of the budget.
            row->node().setActive(true);
            continue;
        }
        if (budget-- <= 0) {
            // A row that still shows another table is hidden until its turn. One whose own table
            // changed stays visible with the older values for that time.
            if (boundKeys_[slot] != key) row->node().setActive(false);
            rowsPending_ = true;
            continue;
        }
        row->node().setActive(true);
        boundKeys_[slot] = key;
        boundVersions_[slot] = listing.version;
        const std::string title = getGameDescription(listing.varient, listing.varientType);
        const std::string seated = std::to_string(listing.seated);
        if (listing.preRoom)
            row->updateRow(title, listing.priceText, seated, listing.seats, listing.preRoomID, *this, listing.cellData);
        else
            row->updateRow(title, listing.priceText, seated, listing.seats, listing.room, *this);
    }
}

void LobbyRoomBrowser::scrollBy(int rowCount) {
    // May run past either end here; refreshView clamps it.
    firstRow_ += rowCount;
    refreshView();
}

void LobbyRoomBrowser::OnBeginDrag(const engine::PointerEvent&) { dragRemainder_ = 0; }

void LobbyRoomBrowser::OnDrag(const engine::PointerEvent& event) {
    // Rows move by whole rows, so none is ever drawn half outside the list.
    constexpr float kRowPitch = 52;
    // A negative delta.y moves the list forward, and parts of a row add up between events: two
    // drags of -30 make 60, which is one row with 8 left over.
    dragRemainder_ -= event.delta.y;
    // The cast rounds toward zero, so a step needs a full row of movement in either direction.
    const int step = static_cast<int>(dragRemainder_ / kRowPitch);
    if (step == 0) return;
    dragRemainder_ -= static_cast<float>(step) * kRowPitch;
    scrollBy(step);
}

void LobbyRoomBrowser::showLowBalance() {
    // The lobby answers the event with its own low-balance panel; the list shows its pop-up only where
    // nothing does, so the player never gets two answers to one tap.
    if (GameController::onLowBalance.subscriberCount() == 0) Nodes::setShown(InsufficientPopUp, true);
    GameController::lowBalance();
}

void LobbyRoomBrowser::closeLowBalance() { Nodes::setShown(InsufficientPopUp, false); }

}  // namespace Pellora
