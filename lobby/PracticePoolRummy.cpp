/*
 * Drives the choice of pool variant and seat count in the lobby and keeps the price cells in step
 * with it. everyShow resets the panel to two seats and Pool 101. The choices are stored in the
 * session's GameManager, while the offered stakes sit in values, from which the base panel builds
 * the cells. Seats are stored before stakes are loaded, because the list depends on them.
 */
#include "lobby/PracticePoolRummy.h"

#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "lobby/LobbySettings.h"

void PracticePoolRummy::OnEnable() {
    OnEnableCells();
    KindPanel::OnEnable();
}

void PracticePoolRummy::firstShow() {
    if (GameManager* game = session()) game->Varient = Game::POOL;
}

void PracticePoolRummy::everyShow() {
    if (practice())
        showPracticeStake(kPracticeChips);
    else
        Nodes::setShown(Pricebar, true);
    Select2Action();
    pool101Action();
    setTexts();
}

void PracticePoolRummy::selectSeats(int seats) {
    GameManager* game = session();
    if (game) game->NumberofUser = seats;
    // VarientType can still hold another kind's value here. loadStakes would take that for Pool
    // 101, so only the two pool values go on.
    if (game && (game->VarientType == Game::Pool_101 || game->VarientType == Game::Pool_201))
        loadStakes(game->VarientType, false);
    Nodes::setShown(on2, seats == 2);
    Nodes::setShown(off2, seats != 2);
    Nodes::setShown(on6, seats == 6);
    Nodes::setShown(off6, seats != 6);
}

void PracticePoolRummy::Select2Action() { selectSeats(Game::Table_2); }
void PracticePoolRummy::Select6Action() { selectSeats(Game::Table_6); }

void PracticePoolRummy::selectVariant(int variant) {
    if (GameManager* game = session()) game->VarientType = variant;
    Nodes::setShown(on101, variant == Game::Pool_101);
    Nodes::setShown(off101, variant != Game::Pool_101);
    Nodes::setShown(on201, variant == Game::Pool_201);
    Nodes::setShown(off201, variant != Game::Pool_201);
}

void PracticePoolRummy::loadStakes(int variant, bool always) {
    const LobbySettings& settings = engine().service<LobbySettings>();
    const GameManager* game = session();
    const int seats = game ? game->NumberofUser : Game::Table_2;
    std::vector<float> stakes = offeredStakes(
        variant == Game::Pool_201 ? settings.Pool201Stakes : settings.Pool101Stakes, Game::POOL, variant, seats);
    // An equal list keeps the cells and the chosen entry; setcells would start the choice over.
    if (!always && stakes == values) return;
    values = std::move(stakes);
    setcells();
}

void PracticePoolRummy::refreshStakes() {
    if (const GameManager* game = session()) loadStakes(game->VarientType, true);
}

void PracticePoolRummy::pool101Action() {
    // The variant is passed in, so it does not matter that the session still holds the previous
    // one until selectVariant runs.
    loadStakes(Game::Pool_101, true);
    selectVariant(Game::Pool_101);
}

void PracticePoolRummy::pool201Action() {
    loadStakes(Game::Pool_201, true);
    selectVariant(Game::Pool_201);
}

void PracticePoolRummy::_pool101Action() { selectVariant(Game::Pool_101); }
void PracticePoolRummy::_pool201Action() { selectVariant(Game::Pool_201); }
