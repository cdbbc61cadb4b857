#include "lobby/QuickPlay.h"

#include <charconv>
#include <system_error>

#include "account/PrefKeys.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"

using engine::Debug;

namespace {

// A stake in its shortest text (0.5, 10), so every client asks for and creates the same value.
std::string stakeText(float price) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, price);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

}  // namespace

RoomOperations::Properties QuickPlay::properties(const Kind& kind, const std::string& domain) {
    return {{Game::GameType, std::to_string(Game::CASH)},
            {Game::Verient, std::to_string(kind.varient)},
            {Game::VerientType, std::to_string(kind.varientType)},
            {Game::Table, std::to_string(kind.seats)},
            {Game::GameMode, std::to_string(Game::Public)},
            {Game::Price, stakeText(kind.price)},
            {Game::DOMAIN, domain}};
}

void QuickPlay::play(const Kind& kind) {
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
    Nodes::setText(Status, "");
    if (engine().hasScreen(kTableScreen))
        engine().loadScreen(kTableScreen);
    else
        Debug::Log("quick play: the table screen is not in this build");
}
