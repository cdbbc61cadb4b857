#include "lobby/PracticePointRummy.h"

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

std::string textOf(const Node* node) { return node && node->text() ? node->text()->text : std::string(); }

}  // namespace

void PracticePointRummy::firstShow() {
    if (GameManager* game = session()) game->Varient = Game::POINT;
    values = engine().service<LobbySettings>().PointStakes;
    for (int i = 0; i < kPlaces; ++i) {
        const std::string name = "Text_" + std::to_string(i);
        Node* text = Pricebar ? Pricebar->find("pos_" + std::to_string(i + 1) + "/" + name) : nullptr;
        if (!text) {
            Debug::Log("points panel: no " + name + " on the price bar");
            continue;
        }
        if (i < static_cast<int>(values.size())) Nodes::setText(text, StakeText::shortest(values[i]));
    }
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

void PracticePointRummy::Select2Player() { selectSeats(Game::Table_2); }
void PracticePointRummy::Select6Player() { selectSeats(Game::Table_6); }

void PracticePointRummy::pointAction(int place) {
    if (place < 1 || place > kPlaces) return;
    rollerCount = place;
    MoveRoller(pos[place - 1], textOf(posvalue[place - 1]));
}

void PracticePointRummy::AddPointAction() {
    if (rollerCount < kPlaces) ++rollerCount;
    moveToCount();
}

void PracticePointRummy::SubstractPointAction() {
    if (rollerCount > 1) --rollerCount;
    moveToCount();
}

void PracticePointRummy::moveToCount() {
    if (!Pricebar) return;
    Node* place = Pricebar->find("pos_" + std::to_string(rollerCount));
    Node* text = place ? place->find("Text_" + std::to_string(rollerCount - 1)) : nullptr;
    if (!place || !text) {
        Debug::Log("points panel: no place " + std::to_string(rollerCount) + " on the price bar");
        return;
    }
    MoveRoller(place, textOf(text));
}
