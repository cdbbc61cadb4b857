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
    if (GameManager* game = session()) game->NumberofUser = seats;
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

void PracticePoolRummy::pool101Action() {
    values = engine().service<LobbySettings>().Pool101Stakes;
    setcells();
    selectVariant(Game::Pool_101);
}

void PracticePoolRummy::pool201Action() {
    values = engine().service<LobbySettings>().Pool201Stakes;
    setcells();
    selectVariant(Game::Pool_201);
}

void PracticePoolRummy::_pool101Action() { selectVariant(Game::Pool_101); }
void PracticePoolRummy::_pool201Action() { selectVariant(Game::Pool_201); }
