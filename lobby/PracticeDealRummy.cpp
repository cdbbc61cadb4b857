/*
 * Keeps the choice of best of 2, 3 or 6, the session and the stake cells in step. Showing the
 * panel, tapping a choice and refreshing the stakes all end in selectDeals, which derives the
 * seats, picks the stake list, stores deals and seats in the session and lights the matching
 * controls. Without a session the writes are skipped and the panel is still drawn.
 */
#include "lobby/PracticeDealRummy.h"

#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "lobby/LobbySettings.h"

void PracticeDealRummy::OnEnable() {
    OnEnableCells();
    KindPanel::OnEnable();
}

void PracticeDealRummy::firstShow() {
    Nodes::setShown(deal2, true);
    Nodes::setShown(deal6, false);
    if (GameManager* game = session()) game->Varient = Game::DEAL;
}

void PracticeDealRummy::everyShow() {
    if (practice()) {
        showPracticeStake(kPracticeChips);
        if (GameManager* game = session()) {
            game->VarientType = Game::Best_of_2;
            game->NumberofUser = Game::Table_2;
        }
        selectDeals(Game::Best_of_2);
    } else {
        Nodes::setShown(Pricebar, true);
        Deal2Action();
    }
    setTexts();
}

void PracticeDealRummy::refreshStakes() {
    const GameManager* game = session();
    // Keeps the choice already in the session; with no session, or with NONE as the Points panel
    // stores it, falls back to best of 2.
    selectDeals(game && game->VarientType != Game::NONE ? game->VarientType : Game::Best_of_2);
}

void PracticeDealRummy::Deal2Action() { selectDeals(Game::Best_of_2); }
void PracticeDealRummy::Deal3Action() { selectDeals(Game::Best_of_3); }
void PracticeDealRummy::Deal6Action() { selectDeals(Game::Best_of_6); }

void PracticeDealRummy::selectDeals(int deals) {
    const LobbySettings& stakes = engine().service<LobbySettings>();
    // Seats follow from the deals alone, so Best_of_3 gives Table_2 and replaces whatever seat
    // count the session held.
    const int seats = deals == Game::Best_of_6 ? Game::Table_6 : Game::Table_2;
    values = offeredStakes(deals == Game::Best_of_6   ? stakes.DealBestOf6Stakes
                           : deals == Game::Best_of_3 ? stakes.DealBestOf3Stakes
                                                      : stakes.DealBestOf2Stakes,
                           Game::DEAL, deals, seats);
    if (GameManager* game = session()) {
        game->VarientType = deals;
        game->NumberofUser = seats;
    }
    Nodes::setShown(ondeal2, deals == Game::Best_of_2);
    Nodes::setShown(offdeal2, deals != Game::Best_of_2);
    Nodes::setShown(ondeal3, deals == Game::Best_of_3);
    Nodes::setShown(offdeal3, deals != Game::Best_of_3);
    Nodes::setShown(ondeal6, deals == Game::Best_of_6);
    Nodes::setShown(offdeal6, deals != Game::Best_of_6);
    Nodes::setShown(deal2, seats == Game::Table_2);
    Nodes::setShown(deal6, seats == Game::Table_6);
    // Takes no argument, so the new stakes and session fields are set before it runs.
    setcells();
}
