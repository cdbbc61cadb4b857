/*
 * Offers a point-rummy stake on a price bar of seven places, for two or six seats. A seat choice
 * stores the seats in the session, then, outside practice, refills the places from the stakes
 * offered for that count and returns to the first place. values holds the stakes in use and
 * rollerCount the chosen place, counted from 1; direct taps and upward steps stop at placesInUse.
 */
#include "lobby/PracticePointRummy.h"

#include <algorithm>
#include <string>

#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "lobby/LobbySettings.h"
#include "lobby/StakeText.h"

using engine::Debug;
using engine::Node;

namespace {

// A missing node or a node without text reads as an empty string.
std::string textOf(const Node* node) { return node && node->text() ? node->text()->text : std::string(); }

}  // namespace

void PracticePointRummy::firstShow() {
    if (GameManager* game = session()) game->Varient = Game::POINT;
    writePlaces();
}

void PracticePointRummy::writePlaces() {
    const GameManager* game = session();
    const int seats = game ? game->NumberofUser : Game::Table_2;
    values = offeredStakes(engine().service<LobbySettings>().PointStakes, Game::POINT, Game::NONE, seats);
    if (static_cast<int>(values.size()) > kPlaces) {
        Debug::Log("points panel: " + std::to_string(values.size()) + " stakes offered; the bar shows the first 7");
        // Cut to the bar's size so that values and the visible places match: of 9 offered stakes
        // the first 7 stay.
        values.resize(kPlaces);
    }
    for (int i = 0; i < kPlaces; ++i) {
        const std::string name = "Text_" + std::to_string(i);
        // Places count from 1 and their texts from 0, so i = 2 looks up Text_2 inside pos_3.
        Node* place = Pricebar ? Pricebar->find("pos_" + std::to_string(i + 1)) : nullptr;
        Node* text = place ? place->find(name) : nullptr;
        if (!text) {
            Debug::Log("points panel: no " + name + " on the price bar");
            continue;
        }
        const bool used = i < static_cast<int>(values.size());
        place->setActive(used);
        if (used) Nodes::setText(text, StakeText::shortest(values[i]));
    }
}

int PracticePointRummy::placesInUse() const { return std::min<int>(kPlaces, static_cast<int>(values.size())); }

void PracticePointRummy::refreshStakes() {
    // Practice has one fixed stake, so a change of seats there leaves the bar alone.
    if (practice()) return;
    writePlaces();
    Point1Action();
}

void PracticePointRummy::everyShow() {
    if (practice()) {
        showPracticeStake(kPracticeChips);
        Select2Player();
    } else {
        Nodes::setShown(Pricebar, true);
        Select2Player();
        Point1Action();
    }
    setTexts();
}

void PracticePointRummy::selectSeats(int seats) {
    if (GameManager* game = session()) {
        game->VarientType = Game::NONE;
        game->NumberofUser = seats;
    }
    Nodes::setShown(On2, seats == 2);
    Nodes::setShown(Off2, seats != 2);
    Nodes::setShown(On6, seats == 6);
    Nodes::setShown(Off6, seats != 6);
}

// Six seats may be offered at other stakes than two, so the places follow the seats.
void PracticePointRummy::Select2Player() {
    selectSeats(Game::Table_2);
    refreshStakes();
}

void PracticePointRummy::Select6Player() {
    selectSeats(Game::Table_6);
    refreshStakes();
}

void PracticePointRummy::pointAction(int place) {
    // This also keeps the array index below valid. With 3 stakes place 4 is ignored, and with no
    // stakes every place is.
    if (place < 1 || place > placesInUse()) return;
    rollerCount = place;
    MoveRoller(pos[place - 1], textOf(posvalue[place - 1]));
}

void PracticePointRummy::AddPointAction() {
    if (rollerCount < placesInUse()) ++rollerCount;
    moveToCount();
}

void PracticePointRummy::SubstractPointAction() {
    if (rollerCount > 1) --rollerCount;
    moveToCount();
}

void PracticePointRummy::moveToCount() {
    if (!Pricebar) return;
    // Finds the place by name, where pointAction uses the wired arrays; a count of 3 reads Text_2
    // in pos_3.
    Node* place = Pricebar->find("pos_" + std::to_string(rollerCount));
    Node* text = place ? place->find("Text_" + std::to_string(rollerCount - 1)) : nullptr;
    if (!place || !text) {
        Debug::Log("points panel: no place " + std::to_string(rollerCount) + " on the price bar");
        return;
    }
    MoveRoller(place, textOf(text));
}
