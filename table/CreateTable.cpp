/*
 * Finds or makes the player's room and brings the player into it, one server answer at a time.
 * FindRoom picks a route from the stored choices, and every later step starts from a room-server
 * callback, a button or a delayed task. A created room is joined after a pause, a successful join
 * leads to a subscription, and the server's "ROOM_META" for this player hands over to the game.
 * The member roomID holds the room a retry would join, while awaitingJoin_ and subscribing_ mark
 * which answers the panel is still waiting for. The status text is state as well as display,
 * because Update compares it with the failure texts.
 */
#include "table/CreateTable.h"

#include <charconv>
#include <exception>
#include <system_error>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/MessageFields.h"
#include "link/RoomResults.h"

using engine::Debug;

namespace Pellora {

namespace {

// Names of the delayed tasks. Invoke and CancelInvoke must use the same name, or a pending step
// could not be replaced by a newer one.
constexpr const char* kSearch = "FindRoom";
constexpr const char* kCreate = "createRoom";
constexpr const char* kJoinNew = "JoinNewRoom";
constexpr const char* kPreRoomKey = "PRE_ROOM_INDEX";
constexpr int kPracticeGame = 3;
// Rooms of this name run the table's game on the room server.
constexpr const char* kRoomName = "rummy";
constexpr const char* kRoomOwner = "game";

// May be null, so each caller here tests the result or falls back to default values.
GameManager* session() { return GameManager::getInstance(); }

engine::Prefs& prefs() { return engine::Engine::getInstance().prefs(); }

// A stake in its shortest text (0.5, 10), so every client asks for and creates the same value.
std::string stakeText(float price) {
    // The shortest text of a float fits well within 32 characters. std::to_chars writes no
    // terminating zero, so the string is built from the start and end pointers. 0.5 gives "0.5",
    // where std::to_string would give "0.500000".
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, price);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

RoomOperations& rooms() { return engine::Engine::getInstance().service<RoomOperations>(); }

// The room's properties into the session, as "ROOM_META" and the live room information carry them.
template <class Read>
void copyTable(Read&& read) {
    GameManager* game = session();
    if (!game) return;
    // A field that cannot be parsed keeps the session's present value, so a partial property set
    // does not wipe the player's choices.
    game->GameType = MessageFields::parseInt32(read(Game::GameType)).value_or(game->GameType);
    game->Varient = MessageFields::parseInt32(read(Game::Verient)).value_or(game->Varient);
    game->VarientType = MessageFields::parseInt32(read(Game::VerientType)).value_or(game->VarientType);
    game->NumberofUser = MessageFields::parseInt32(read(Game::Table)).value_or(game->NumberofUser);
    // The mode lives in the preferences, not in the session; FindRoom and publicSearch read it
    // from there.
    if (auto mode = MessageFields::parseInt32(read(Game::GameMode))) prefs().SetInt(PrefKeys::GameMode, *mode);
    game->Price = MessageFields::parseAmount(read(Game::Price)).value_or(game->Price);
}

}  // namespace

// ---- status and banner -----------------------------------------------------------------------------

void CreateTable::Status(const std::string& text) {
    // Update decides from this text whether the search has stopped, so clearing or replacing it
    // also hides the retry button on the next update.
    status_ = text;
    Nodes::setText(_statusText, text);
    if (!text.empty()) Debug::Log(text);
}

void CreateTable::banner(const std::string& text) { GameController::Message = text; }

bool CreateTable::publicSearch() { return prefs().GetInt(PrefKeys::GameMode) == Game::Public; }

// ---- life ------------------------------------------------------------------------------------------

void CreateTable::OnEnable() {
    listen(ListnerDelegate::onRoomCreatedDone, [this](const RoomResult& room) { onRoomCreatedDone(room); });
    listen(ListnerDelegate::onRoomJoinDone, [this](const RoomResult& room) { onRoomJoinDone(room); });
    listen(ListnerDelegate::onRoomSubscribeDone, [this](const RoomResult& room) { onRoomSubscribeDone(room); });
    listen(ListnerDelegate::onRoomLeft, [](const RoomResult&) {});
    listen(ListnerDelegate::onRoomUnSubscribeDone, [](const RoomResult&) {});
    listen(ListnerDelegate::onGetRoomInfo, [this](const LiveRoomInfo& info) { onGetRoomInfo(info); });
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
    // Dropping a search that is still pending keeps at most one scheduled and starts the delay
    // afresh.
    CancelInvoke(kSearch);
    Invoke(kSearch, kSearchDelaySeconds, [this] { FindRoom(); });
}

void CreateTable::OnDisable() {
    // Without a name this drops all the panel's delayed tasks. Resetting the two markers below
    // makes a late join or subscription answer count for nothing unless a new request has been
    // made.
    CancelInvoke();
    awaitingJoin_ = false;
    subscribing_.clear();
    Status("");
}

void CreateTable::Update() {
    const bool stopped = status_ == kFull || status_ == kSubscribeFailed || status_ == kNotCreated;
    // The room check matters after a refused creation: a fresh search leaves roomID at "0", so the
    // text appears without a button that would have nothing to join.
    Nodes::setShown(RetryButton, stopped && !awaitingJoin_ && isRoomId(roomID));
    if (stopped && WaitingOverlay && WaitingOverlay->activeSelf()) WaitingOverlay->setActive(false);
    // Runs after the overlay may have been hidden above, so the panel's look appears in the same
    // update. activeInHierarchy also counts an overlay whose parent is hidden as not showing.
    Nodes::setShown(Look, !(WaitingOverlay && WaitingOverlay->activeInHierarchy()));
}

void CreateTable::FixedUpdate() {
    // Five degrees a step makes a full turn in 72 fixed steps, whatever the frame rate.
    if (Ring && Ring->activeInHierarchy()) Ring->rotation += kDegreesPerStep;
}

// ---- the decision ----------------------------------------------------------------------------------

void CreateTable::FindRoom() {
    try {
        // Forgets the room of an earlier search, so a retry cannot join it by mistake.
        roomID = "0";
        Status("");
        const GameManager* game = session();
        // The return to a table comes before the mode checks. An offered room wins over the stored
        // one when both are present.
        if (prefs().GetInt(PrefKeys::ACTIVE_TABLE) == 1) {
            if (game && game->isPreRoom) {
                createRoom(game->preRoomID);
            } else if (game && game->Table != TableType::None) {
                const std::string stored = prefs().GetString(PrefKeys::TABLE_ID);
                // Nothing stored is nothing to return to: a retry must not join a room called "".
                if (!isRoomId(stored)) return Status(kFull);
                roomID = stored;
                join(roomID);
            }
        } else if (publicSearch()) {
            joinByProperties();
        } else if (prefs().GetInt(PrefKeys::GameMode) != Game::Private) {
            // No table was chosen (the screen opened on its own): there is nothing to find.
            Debug::Log("FindRoom: no table was chosen");
        } else if (prefs().GetInt(PrefKeys::TableMode) == Game::Create) {
            createRoom();
        } else {
            // Nothing is scheduled on this path; the search goes on when joinByCode receives a
            // valid code.
            GameController::showRummyTableJoinPopUP();
        }
    } catch (const std::exception& error) {
        Debug::Log(std::string("FindRoom: ") + error.what());
    }
}

void CreateTable::joinByProperties() {
    banner(kFetchingBanner);
    Status(kFetching);
    // Set before the request so that even an immediate answer is accepted, and taken back below if
    // the request throws, since no answer is then expected.
    awaitingJoin_ = true;
    try {
        rooms().joinRoomWithProperties(roomProperties(false));
    } catch (const std::exception& error) {
        awaitingJoin_ = false;
        Debug::Log(std::string("join by properties: ") + error.what());
    }
}

RoomOperations::Properties CreateTable::roomProperties(bool withPreRoom, std::int32_t preRoomId) {
    const GameManager* game = session();
    // Search and creation share this table, so a room made after a failed search carries the same
    // values that the search asked for. Without a session the numbers fall back to 0.
    RoomOperations::Properties properties{{Game::GameType, std::to_string(game ? game->GameType : 0)},
                                          {Game::Verient, std::to_string(game ? game->Varient : 0)},
                                          {Game::VerientType, std::to_string(game ? game->VarientType : 0)},
                                          {Game::Table, std::to_string(game ? game->NumberofUser : 0)},
                                          {Game::GameMode, std::to_string(prefs().GetInt(PrefKeys::GameMode))},
                                          {Game::Price, stakeText(game ? game->Price : 0.0f)},
                                          {Game::DOMAIN, engine::Engine::getInstance().service<WebSettings>().ApiURL}};
    if (withPreRoom) properties.emplace(kPreRoomKey, std::to_string(preRoomId));
    return properties;
}

void CreateTable::createRoom() {
    Status(kCreating);
    // A creation still waiting after a failed join is dropped, so that it does not make a second
    // room.
    CancelInvoke(kCreate);
    banner(kCreating);
    try {
        const GameManager* game = session();
        const bool practice = game && game->GameType == kPracticeGame;
        // A practice room admits the player alone: the server's bots take the other seats.
        const int maxUsers = practice ? 1 : (game ? game->NumberofUser : 2);
        rooms().createRoom(kRoomName, kRoomOwner, maxUsers, roomProperties(false));
    } catch (const std::exception& error) {
        Debug::Log(std::string("createRoom: ") + error.what());
    }
}

// Sends the same request as createRoom() with the offer's number added under "PRE_ROOM_INDEX". The
// answer also arrives in onRoomCreatedDone, so both ways continue alike.
void CreateTable::createRoom(std::int32_t preRoomId) {
    Status(kJoiningTable);
    CancelInvoke(kCreate);
    banner(kJoiningTable);
    try {
        const GameManager* game = session();
        // One user for a practice game, otherwise the session's number of users, or 2 without a
        // session.
        const int maxUsers = game && game->GameType == kPracticeGame ? 1 : (game ? game->NumberofUser : 2);
        rooms().createRoom(kRoomName, kRoomOwner, maxUsers, roomProperties(true, preRoomId));
    } catch (const std::exception& error) {
        Debug::Log(std::string("createRoom: ") + error.what());
    }
}

// ---- joining ---------------------------------------------------------------------------------------

void CreateTable::join(const std::string& room) {
    // onRoomJoinDone ignores answers while this is false, so it must be set before the request
    // goes out. Callers set roomID themselves.
    awaitingJoin_ = true;
    TableCommands::joinGame(room);
}

bool CreateTable::isRoomId(const std::string& text) {
    // "0" is refused because it marks "no room" in roomID. "123456789" passes; "", "12a" and a
    // text of 13 digits do not.
    return !text.empty() && text.size() <= kMaxRoomIdDigits && text != "0" &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

const char* CreateTable::joinByCode(const std::string& code) {
    // Tested apart from isRoomId, which would refuse an empty code too, so that it gets its own
    // message. A refused code leaves roomID and the status untouched.
    if (code.empty()) return kEmptyRoomId;
    if (!isRoomId(code)) return kBadRoomId;
    roomID = code;
    Status("");
    join(code);
    return nullptr;
}

void CreateTable::onRoomCreatedDone(const RoomResult& room) {
    // A zero result alone is not enough: without a usable id there would be no room to join.
    if (room.result != 0 || !isRoomId(room.room.id)) {
        Debug::Log("the table could not be created (" + std::to_string(room.result) + ")");
        Status(kNotCreated);
        return;
    }
    Status("");
    banner(kJoiningTable);
    // The id is copied because the delayed task runs after this callback has returned, when the
    // reference may no longer be valid.
    const std::string id = room.room.id;
    CancelInvoke(kJoinNew);
    Invoke(kJoinNew, kJoinNewRoomSeconds, [this, id] {
        roomID = id;
        join(id);
        Status("");
    });
}

void CreateTable::onRoomJoinDone(const RoomResult& room) {
    // Each request accepts one answer: the flag is cleared at once, so a second answer is ignored.
    if (!awaitingJoin_) return;
    awaitingJoin_ = false;
    if (room.result == 0) {
        // A search's join names its room only in the answer: that is now the room a retry joins.
        if (isRoomId(room.room.id)) roomID = room.room.id;
        subscribeAttempts_ = 0;
        subscribe(room.room.id);
        banner(kJoinBanner);
        Status(kJoiningStatus);
        return;
    }
    const GameManager* game = session();
    const bool chosen = game && game->Table != TableType::None;
    // Only a public search without a chosen table goes on to make a room of its own; a chosen or
    // private table stops here with the full-table text.
    if (chosen || !publicSearch()) {
        Status(kFull);
        // A private table's code may have been mistyped: the entry comes back for another try.
        if (!chosen && prefs().GetInt(PrefKeys::TableMode) != Game::Create) GameController::showRummyTableJoinPopUP();
        return;
    }
    CancelInvoke(kCreate);
    // With the delays before the search and before joining the new room, a public search that
    // finds nothing takes at least 1 + 1 + 2 = 4 seconds to ask for its own room, server time not
    // counted.
    Invoke(kCreate, kCreateAfterFailedJoinSeconds, [this] { createRoom(); });
}

void CreateTable::subscribe(const std::string& room) {
    // On a repeat, the argument refers to subscribing_ itself; assigning it to itself leaves the
    // id unchanged.
    subscribing_ = room;
    ++subscribeAttempts_;
    try {
        rooms().subscribeRoom(room);
    } catch (const std::exception& error) {
        Debug::Log(std::string("subscribe ") + room + ": " + error.what());
    }
}

void CreateTable::onRoomSubscribeDone(const RoomResult& room) {
    // An answer without an id is taken as the awaited one; an answer naming another room is
    // ignored.
    if (subscribing_.empty() || (!room.room.id.empty() && room.room.id != subscribing_)) return;
    if (room.result != 0) {
        // The counter is 1 after the first request, so the first and second refusals ask again and
        // the third stops the search.
        if (subscribeAttempts_ < kSubscribeAttempts) return subscribe(subscribing_);
        subscribing_.clear();
        Status(kSubscribeFailed);
        return;
    }
    const std::string id = subscribing_;
    subscribing_.clear();
    banner(kJoined);
    // FindRoom rejoins this id when the player returns to an active table, and leaveToLobby uses
    // it to know which room to leave.
    prefs().SetString(PrefKeys::TABLE_ID, id);
    Status(kJoined);
}

void CreateTable::onGetRoomInfo(const LiveRoomInfo& info) {
    if (info.result != 0) return;
    try {
        copyTable([&info](const char* key) {
            const auto it = info.properties.find(key);
            return it == info.properties.end() ? std::string() : it->second;
        });
    } catch (const std::exception& error) {
        Debug::Log(std::string("Ex ") + error.what());
    }
}

// ---- the server's confirmation ---------------------------------------------------------------------

void CreateTable::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    try {
        if (message.tag() == "ROOM_META") onRoomMeta(message);
    } catch (const std::exception& error) {
        Debug::Log(std::string("ROOM_META: ") + error.what());
    }
}

void CreateTable::onRoomMeta(const ChatMessage& message) {
    const nlohmann::json* meta = message.object();
    const UserController* user = UserController::getInstance();
    // Other players' confirmations are ignored, as is a message without an object or one that
    // comes before there is a user.
    if (!meta || !user || MessageFields::text(*meta, "PLAYER") != user->ConnectionId) return;
    // Done before the mode is tested below, because it may write the room's own mode into the
    // preferences.
    copyTable([meta](const char* key) { return MessageFields::text(*meta, key); });
    banner(kJoined);
    const std::string room = MessageFields::text(*meta, "ROOM");
    prefs().SetString(PrefKeys::TABLE_ID, room);
    if (isRoomId(room)) roomID = room;
    Status(kJoined);
    if (prefs().GetInt(PrefKeys::GameMode) == Game::Private && prefs().GetInt(PrefKeys::TableMode) == Game::Create)
        GameController::showRummyTablePopUP(prefs().GetString(PrefKeys::TABLE_ID));
    GameDelegate::managingGame();
}

// ---- buttons ---------------------------------------------------------------------------------------

void CreateTable::JoinRooms() {
    // With roomID at "0" the button does nothing.
    if (!isRoomId(roomID)) return;
    Status("");
    join(roomID);
}

void CreateTable::BackAction() {
    // Pending steps go first, or a delayed join or creation could still run after the player has
    // given up the search.
    CancelInvoke();
    const std::string joining = isRoomId(roomID) ? roomID : std::string();
    leaveToLobby(joining);
}

void CreateTable::leaveToLobby(const std::string& joiningRoom) {
    if (GameManager* game = session()) {
        game->Table = TableType::None;
        game->ChangeRoom = false;
    }
    // The room itself too: a player who only asked to join would otherwise stay in it, and the lobby
    // would keep offering to return to a table the player gave up.
    std::string room = prefs().GetString(PrefKeys::TABLE_ID);
    // The stored table takes precedence; the room being joined counts only when none is stored.
    if (room.empty()) room = joiningRoom;
    if (isRoomId(room)) {
        TableCommands::leaveGame();
        try {
            rooms().leaveRoom(room);
        } catch (const std::exception& error) {
            // A failed leave is only logged, so the stored table is still forgotten and the lobby
            // still opens.
            Debug::Log(std::string("leave ") + room + ": " + error.what());
        }
    }
    // Cleared only after the id was read above. With ACTIVE_TABLE at 0, the next FindRoom does not
    // take the return path.
    prefs().SetString(PrefKeys::TABLE_ID, "");
    prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    engine::Engine& engine = engine::Engine::getInstance();
    if (engine.hasScreen(kLobby)) engine.loadScreen(kLobby);
}

}  // namespace Pellora
