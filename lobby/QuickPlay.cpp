/*
 * Finds the player a seat at a public cash table: it asks for a room with the wanted properties,
 * creates one when that fails, then joins it. step_ runs from Idle through Joining to Creating and
 * JoiningNew, and returns to Idle on success, failure or disabling. The link's replies arrive as
 * shared events, so each handler first checks step_ and ignores replies that do not belong to the
 * current step. wanted_ serves both the search and the creation, so the new room matches what was
 * asked for.
 */
#include "lobby/QuickPlay.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/RoomResults.h"
#include "lobby/StakeText.h"

using engine::Debug;

namespace {

constexpr int kSuccess = 0;

// A stake in its shortest plain text (0.5, 10, 100000), so every client asks for and creates the same value.
std::string stakeText(float price) { return StakeText::shortest(price); }

}  // namespace

// For kPool the variant, its type, the seats and the price become "3", "101", "2" and "10".
RoomOperations::Properties QuickPlay::properties(const Kind& kind, const std::string& domain) {
    return {{Game::GameType, std::to_string(Game::CASH)},
            {Game::Verient, std::to_string(kind.varient)},
            {Game::VerientType, std::to_string(kind.varientType)},
            {Game::Table, std::to_string(kind.seats)},
            {Game::GameMode, std::to_string(Game::Public)},
            {Game::Price, stakeText(kind.price)},
            {Game::DOMAIN, domain}};
}

void QuickPlay::OnEnable() {
    listen(ListnerDelegate::onRoomJoinDone, [this](const RoomResult& room) { onJoined(room); });
    listen(ListnerDelegate::onRoomCreatedDone, [this](const RoomResult& room) { onCreated(room); });
}

void QuickPlay::OnDisable() {
    // Drops a creation still waiting for its delay; with step_ at Idle, late replies are ignored
    // too.
    CancelInvoke();
    step_ = Step::Idle;
}

void QuickPlay::play(const Kind& kind) {
    if (searching()) return;
    // Copied because createRoom needs the seat count later, after the caller's object may be gone.
    kind_ = kind;
    // The choice is the session's, as a table chosen in the list would be: a fresh public cash table.
    if (GameManager* session = GameManager::getInstance()) {
        session->GameType = Game::CASH;
        session->Varient = kind.varient;
        session->VarientType = kind.varientType;
        session->NumberofUser = kind.seats;
        session->Price = kind.price;
        session->Table = TableType::None;
        session->isPreRoom = false;
    }
    engine().prefs().SetInt(PrefKeys::GameMode, Game::Public);
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    wanted_ = properties(kind, engine().service<WebSettings>().ApiURL);
    // Set before the request, so a reply raised during the call already finds the right step.
    step_ = Step::Joining;
    setStatus("Fetching table\u2026");
    try {
        engine().service<RoomOperations>().joinRoomWithProperties(wanted_);
    } catch (const std::exception& error) {
        Debug::Log(std::string("quick play: ") + error.what());
        stop("Not connected to the game server. Please try again.");
    }
}

void QuickPlay::onJoined(const RoomResult& room) {
    if (step_ != Step::Joining && step_ != Step::JoiningNew) return;
    if (room.result == kSuccess && !room.room.id.empty()) {
        step_ = Step::Idle;
        setStatus("");
        engine().prefs().SetString(PrefKeys::TABLE_ID, room.room.id);
        if (engine().hasScreen(kTableScreen))
            engine().loadScreen(kTableScreen);
        else
            Debug::Log("quick play: the table screen is not in this build");
        return;
    }
    // The room just created could not be joined. Stopping here keeps one play() from creating room
    // after room.
    if (step_ == Step::JoiningNew) {
        stop("Sorry, This table is full. Please try again.");
        return;
    }
    // No room of this kind has a free seat: a new one, a moment later as a search does.
    step_ = Step::Creating;
    setStatus("Creating new table.");
    // step_ is already Creating, so searching() holds through the delay and a second tap on a tile
    // does nothing.
    Invoke("CreateRoom", kCreateAfterSeconds, [this] { createRoom(); });
}

void QuickPlay::createRoom() {
    try {
        engine().service<RoomOperations>().createRoom(kRoomName, kRoomOwner, kind_.seats, wanted_);
    } catch (const std::exception& error) {
        Debug::Log(std::string("quick play: ") + error.what());
        stop("Not connected to the game server. Please try again.");
    }
}

void QuickPlay::onCreated(const RoomResult& room) {
    if (step_ != Step::Creating) return;
    // A success code without a room id counts as a failure, since there would be nothing to join.
    if (room.result != kSuccess || room.room.id.empty()) {
        stop("The table could not be created. Please try again.");
        return;
    }
    step_ = Step::JoiningNew;
    setStatus("Joining Table");
    TableCommands::joinGame(room.room.id);
}

void QuickPlay::stop(const std::string& status) {
    step_ = Step::Idle;
    CancelInvoke();
    setStatus(status);
}

void QuickPlay::setStatus(const std::string& text) {
    if (!text.empty()) Debug::Log("quick play: " + text);
    Nodes::setText(Status, text);
}
