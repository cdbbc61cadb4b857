/*
 * Fills a reused row of the room list and turns a tap on it into a session ready for the table
 * screen. Both updateRow overloads pass through fill for the texts, counts and badge, then set the
 * id fields of one kind of table and clear those of the other. clickRow reads these fields later:
 * it checks the free seat, the balance and the screen before it writes the session and the stored
 * choices, and loads the screen last.
 */
#include "lobby/GameLobbyRow.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "lobby/LobbyRoomBrowser.h"

using engine::Debug;

namespace Pellora {
namespace {

constexpr const char* kTableScreen = "GameScene";

// Text that is not a whole number becomes 0, so the caller cannot tell an unreadable field from a
// real 0.
int entryInt(const nlohmann::json& entry, const char* key) {
    const auto value = MessageFields::parseInt32(MessageFields::text(entry, key));
    return value ? *value : 0;
}

}  // namespace

std::string GameLobbyRow::feeText(float stake) {
    // Going through shortestText first means a stake of 100000 reaches the formatter as "100000"
    // and not as "1e+05".
    return GameController::removeDecimalPoint(GameController::getStringCoin(LobbyRoomBrowser::shortestText(stake)));
}

void GameLobbyRow::fill(const std::string& title, const std::string& fee, const std::string& seated, int total,
                        LobbyRoomBrowser& owner) {
    Nodes::setText(gameName, title);
    if (const auto parsed = MessageFields::parseAmount(fee))
        price = *parsed;
    else
        Debug::Log("room list: the stake \"" + fee + "\" does not parse");
    // An exception from the formatting stops here, so the seat counts, the owner and the badge
    // below are still set.
    try {
        Nodes::setText(enterFee, GameController::removeDecimalPoint(GameController::getStringCoin(fee)));
    } catch (const std::exception& error) {
        Debug::Log(std::string("room list: ") + error.what());
    }
    Nodes::setText(players, seated + "/" + std::to_string(total));
    const auto count = MessageFields::parseInt32(seated);
    // Kept as a number for the full check in showBadge and clickRow; text that does not parse
    // counts as 0 players.
    number_of_player = count ? *count : 0;
    total_player = total;
    lobby = &owner;
    showBadge();
}

void GameLobbyRow::showBadge() {
    if (!joinBadge) return;
    // 5 of 6 reads "Join" and 6 of 6 reads "Full". A row not filled yet has 0 of 0 and so counts
    // as full, which also makes clickRow ignore it.
    const bool full = number_of_player >= total_player;
    if (joinBadge->image()) joinBadge->image()->tint = full ? Palette::secondary : Palette::accent;
    if (!joinBadge->children().empty()) Nodes::setText(&joinBadge->childAt(0), full ? "Full" : "Join");
}

void GameLobbyRow::updateRow(const std::string& title, const std::string& fee, const std::string& seated, int total,
                             const std::string& roomId, LobbyRoomBrowser& owner) {
    fill(title, fee, seated, total, owner);
    room = roomId;
    preRoom = false;
    preRoomID = 0;
    cellData = nlohmann::json();
}

void GameLobbyRow::updateRow(const std::string& title, const std::string& fee, const std::string& seated, int total,
                             int preRoomId, LobbyRoomBrowser& owner, const nlohmann::json& entry) {
    fill(title, fee, seated, total, owner);
    room.clear();
    preRoomID = preRoomId;
    preRoom = true;
    cellData = entry;
}

void GameLobbyRow::clickRow() {
    // A full table, a short balance or a build without the table screen leaves the session and the
    // stored choices as they were: nothing says the player is at a table they never reached.
    if (number_of_player >= total_player) return;
    const UserController* user = UserController::getInstance();
    // An offer carries its kind in its own record, while a live room's kind has to be looked up in
    // the browser's listings. The lookup gives null once the room is no longer listed.
    int kind = preRoom ? entryInt(cellData, "game_veriant") : 0;
    if (!preRoom && lobby)
        if (const auto* listing = lobby->roomListing(room)) kind = listing->varient;
    // At a Points table the price is the value of one point, so the balance must cover it several
    // times over; other kinds ask for the price once.
    const float needed = kind == Game::POINT ? price * LobbyRoomBrowser::kPointsBalanceFactor : price;
    if (!user || user->Coin < needed) {
        if (lobby) lobby->showLowBalance();
        return;
    }
    if (!engine().hasScreen(kTableScreen)) {
        Debug::Log("room list: the table screen is not in this build");
        return;
    }

    GameManager* session = GameManager::getInstance();
    engine::Prefs& prefs = engine().prefs();
    prefs.SetInt(PrefKeys::ACTIVE_TABLE, 1);
    if (session) {
        session->Table = TableType::LobbyTable;
        session->isPreRoom = preRoom;
        session->Price = price;
    }
    if (preRoom) {
        if (session) {
            session->preRoomID = preRoomID;
            session->GameType = entryInt(cellData, "game_type");
            session->Varient = entryInt(cellData, "game_veriant");
            session->VarientType = entryInt(cellData, "veriant_type");
            session->NumberofUser = entryInt(cellData, "max_player");
        }
        prefs.SetInt(PrefKeys::GameMode, Game::Public);
    } else {
        // A live room's id goes to the stored preferences, whereas an offer's id goes to the
        // session.
        prefs.SetString(PrefKeys::TABLE_ID, room);
        // The room's kind as the list read it; joining confirms it from the room itself.
        if (session && lobby)
            if (const auto* listing = lobby->roomListing(room)) {
                session->GameType = listing->gameType;
                session->Varient = listing->varient;
                session->VarientType = listing->varientType;
                session->NumberofUser = listing->seats;
            }
    }
    engine().loadScreen(kTableScreen);
}

}  // namespace Pellora
