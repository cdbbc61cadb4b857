/*
 * Holds the fixed rule texts for each kind of table and puts the right set on the pop-up whenever
 * it is enabled. The kind, variant and price come from GameManager at that moment, so the choice
 * has to be stored there before the pop-up is shown. Rows and captions are matched by position
 * alone.
 */
#include "lobby/GameInfoPopup.h"

#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "lobby/StakeText.h"

// The order must follow Labels: entry 6 is the drop rule, entry 10 whether one may rejoin. A row
// with too few texts still compiles and leaves null pointers at its end.
const GameInfoPopup::Row GameInfoPopup::Point = {"Cash Game",
                                                 "Points",
                                                 " ",
                                                 "2",
                                                 "1 per Deck",
                                                 "Printed and Wild Cards",
                                                 "First:20 Mid:40 Full:80",
                                                 "30 sec",
                                                 "15 sec",
                                                 "Only Dealer Can Show First Round",
                                                 "No"};
// The two pool rows differ only in their scoring text, so a change to a shared rule has to be made
// in both.
const GameInfoPopup::Row GameInfoPopup::Pool101 = {"Cash Game",
                                                   "101Pool",
                                                   " ",
                                                   "2",
                                                   "1 per Deck",
                                                   "Printed and Wild Cards",
                                                   "First:20 Mid:40 Full:80",
                                                   "30 sec",
                                                   "15 sec",
                                                   "Only Dealer Can Show First Round",
                                                   "Yes"};
const GameInfoPopup::Row GameInfoPopup::Pool201 = {"Cash Game",
                                                   "201Pool",
                                                   " ",
                                                   "2",
                                                   "1 per Deck",
                                                   "Printed and Wild Cards",
                                                   "First:20 Mid:40 Full:80",
                                                   "30 sec",
                                                   "15 sec",
                                                   "Only Dealer Can Show First Round",
                                                   "Yes"};
// Deals differs from Points in one entry, the drop rule, which is "No" here.
const GameInfoPopup::Row GameInfoPopup::Deal = {"Cash Game",  "Points",
                                                " ",          "2",
                                                "1 per Deck", "Printed and Wild Cards",
                                                "No",         "30 sec",
                                                "15 sec",     "Only Dealer Can Show First Round",
                                                "No"};
const std::array<const char*, GameInfoPopup::kLines> GameInfoPopup::Labels = {
    "Game", "Scoring", "Bonus", "Decks", "Jokers", "Wild cards", "Drop", "Turn time", "Extra time", "Show", "Rejoin"};

// The variant counts only for Pool; Points and Deals ignore it. Pool with a variant other than 101
// or 201 gives null, so a caller must test the result.
const GameInfoPopup::Row* GameInfoPopup::rowFor(int varient, int varientType) {
    if (varient == Game::POINT) return &Point;
    if (varient == Game::DEAL) return &Deal;
    if (varient == Game::POOL && varientType == Game::Pool_101) return &Pool101;
    if (varient == Game::POOL && varientType == Game::Pool_201) return &Pool201;
    return nullptr;
}

void GameInfoPopup::OnEnable() {
    const GameManager* game = GameManager::getInstance();
    // Without a game manager the texts stay as they were, which on a first showing means empty
    // values.
    if (!game) return;
    // An unknown combination leaves the eleven lines with their earlier text, while the stake
    // below is still updated.
    if (const Row* row = rowFor(game->Varient, game->VarientType))
        for (int i = 0; i < kLines; ++i) Nodes::setText(GameInfo[i], (*row)[i]);
    // Points is priced by the point and the other kinds by a fee for entry, so the caption changes
    // with the kind.
    Nodes::setText(stakeLabel, game->Varient == Game::POINT ? "Points" : "Entry Fee");
    Nodes::setText(stakeValue, "Rs." + StakeText::shortest(game->Price));
}

// The layout sets dialog to the node this component sits on, so both branches hide the same node
// there; the fallback serves a pop-up without that pointer.
void GameInfoPopup::ExitPopUp() { Nodes::setShown(dialog ? dialog : &node(), false); }
