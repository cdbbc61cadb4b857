/*
 * Carries what the kind panels have in common, from showing titles and stakes to starting the
 * search for a table. Start runs firstShow once and then everyShow; later showings run everyShow
 * from OnEnable, and a change of the offers calls refreshStakes only after Start. MoveRoller and
 * showPracticeStake put the chosen stake into the session, where PlayNow reads it, checks it
 * against the balance and loads the table screen.
 */
#include "lobby/KindPanel.h"

#include <optional>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "lobby/StakeOffers.h"
#include "lobby/StakeText.h"

using engine::Debug;
using engine::Node;

// May be null, so the callers check it before they use it.
GameManager* KindPanel::session() { return GameManager::getInstance(); }

bool KindPanel::practice() {
    const GameManager* game = session();
    return game && game->GameType == Game::PRACTICE;
}

void KindPanel::OnEnable() {
    listen(StakeOffers::onOffersChanged, [this] {
        if (started_) refreshStakes();
    });
    // The first showing runs its steps from Start, after the first-show ones.
    if (started_) everyShow();
}

// Falls back to the usual stakes both when no offers are known and when the loaded ones hold none
// of this kind, so the result is empty only if the usual list is. The notice tells the player
// which case it is.
std::vector<float> KindPanel::offeredStakes(const std::vector<float>& usual, int varient, int varientType, int seats) {
    if (practice()) {
        Nodes::setShown(notice, false);
        return usual;
    }
    // A panel wired without an offers object acts as it does after a failed load.
    const StakeOffers::State state = offers ? offers->state() : StakeOffers::State::Failed;
    std::vector<float> offered =
        state == StakeOffers::State::Loaded ? offers->stakes(varient, varientType, seats) : std::vector<float>{};
    if (!offered.empty()) {
        Nodes::setShown(notice, false);
        return offered;
    }
    // Loading keeps quiet: the answer usually comes before the player looks.
    Nodes::setShown(notice, state != StakeOffers::State::Loading);
    Nodes::setText(notice, state == StakeOffers::State::Loaded ? "No table of this kind is offered right now."
                                                               : StakeOffers::kFailedText);
    return usual;
}

void KindPanel::Start() {
    started_ = true;
    firstShow();
    everyShow();
}

bool KindPanel::canAfford(int gameType, int varient, float price, float balance) {
    if (gameType == Game::PRACTICE) return true;
    // Each amount becomes whole paise before the multiplication: a point value of 0.1 is 10 paise,
    // so the cover is 86 * 10 = 860 and a balance of 8.60 just passes.
    const long long cover = varient == Game::POINT ? kPointsCover * StakeText::paise(price) : StakeText::paise(price);
    return StakeText::paise(balance) >= cover;
}

void KindPanel::PlayNow() {
    GameManager* game = session();
    const UserController* user = UserController::getInstance();
    if (!game) return;
    // Without a user the balance counts as 0, which is still enough for practice.
    const float balance = user ? user->Coin : 0.0f;
    if (!canAfford(game->GameType, game->Varient, game->Price, balance)) {
        // Moved behind its siblings in the order, so that it is drawn over them.
        if (lowbal) lowbal->setAsLastSibling();
        Nodes::setShown(lowbal, true);
        return;
    }
    // Takes back what a tap in the room list sets: there Table becomes LobbyTable and ACTIVE_TABLE
    // becomes 1.
    game->Table = TableType::None;
    // A fresh search: a row tapped earlier in this visit may have left the returning flags set.
    game->isPreRoom = false;
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    game->printAll();
    if (!engine().hasScreen(kTableScreen)) {
        Debug::Log("kind panel: the table screen is not in this build");
        return;
    }
    engine().loadScreen(kTableScreen);
}

void KindPanel::ok() { Nodes::setShown(lowbal, false); }

void KindPanel::moveToGameType(Node* panel) {
    Nodes::setShown(panel, false);
    Nodes::setShown(GameTypePanel, true);
}

void KindPanel::moveToRummyType(Node* panel) {
    Nodes::setShown(panel, false);
    Nodes::setShown(RummyTypePanel, true);
}

void KindPanel::setTexts() {
    const GameManager* game = session();
    if (!game) return;
    if (rupeeSymbol && rupeeSymbol->image()) rupeeSymbol->image()->sprite = practice() ? CoinImage : RupeeImage;
    switch (game->GameType) {
        case Game::PRACTICE:
            Nodes::setText(gameType, "Practice");
            break;
        case Game::TOURNAMENT:
            Nodes::setText(gameType, "Tournaments");
            break;
        case Game::CASH:
            Nodes::setText(gameType, "Cash Games");
            break;
        // A private table would otherwise keep the title of the last mode shown.
        case Game::PRIVATE:
            Nodes::setText(gameType, "Private");
            break;
        default:
            break;
    }
    // A value without a case leaves the title as it was. This happens with the 4 that playCashGame
    // stores for all kinds.
    switch (game->Varient) {
        case Game::POINT:
            Nodes::setText(rummyType, "Point Rummy");
            break;
        case Game::DEAL:
            Nodes::setText(rummyType, "Deal Rummy");
            break;
        case Game::POOL:
            Nodes::setText(rummyType, "Pool Rummy");
            break;
        default:
            break;
    }
}

void KindPanel::MoveRoller(Node* target, const std::string& priceText) {
    if (roller && target) {
        // The running slide is stopped first, or two quick choices would leave two moves pulling
        // the marker to different places.
        engine().tweens().kill(*roller);
        engine().tweens().move(*roller, target->worldPosition(), kRollerSeconds);
    }
    Nodes::setText(valueText(), priceText);
    const std::optional<float> price = StakeText::parse(priceText);
    if (!price) {
        Debug::Log("kind panel: the stake \"" + priceText + "\" is not an amount; the stake stays");
        return;
    }
    if (GameManager* game = session()) game->Price = *price;
}

// The shown text and the session's stake come from the same number, so no parsing is needed here.
void KindPanel::showPracticeStake(float chips) {
    Nodes::setShown(Pricebar, false);
    Nodes::setText(valueText(), StakeText::shortest(chips));
    if (GameManager* game = session()) game->Price = chips;
}
