#pragma once
#include <string>
#include <vector>

#include "account/UserController.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "hand/Draggable.h"
#include "hand/HandLayout.h"
#include "hand/HandLineParser.h"
#include "link/GameController.h"
#include "link/TurnManager.h"
#include "tests/support/Harness.h"

// A test screen holding the hand as the table screen shows it, with the turn state and the signed-in
// user it reads, at a game state in which cards are taken.
class HandFixture {
public:
    static constexpr const char* kRow = "HandTest/Canvas/Hand/CardHolder";
    static constexpr const char* kPoints = "HandTest/Canvas/Hand/Point_Score";
    static constexpr const char* kMe = "77";

    Harness h;

    HandFixture() {
        h.registerScreen("HandTest", [](engine::Node& root) {
            engine::Node& canvas = root.addChild("Canvas");
            canvas.addChild("Turn").addComponent<Pellora::TurnManager>();
            canvas.addChild("User").addComponent<UserController>();
            Pellora::HandLayout::build(canvas);
        });
        h.open("HandTest");
        turn().gameState = 3;
        UserController::getInstance()->ConnectionId = kMe;
    }

    Pellora::TurnManager& turn() { return *Pellora::TurnManager::getInstance(); }
    Pellora::CardHolderScript& holder() { return *h.node(kRow).getComponent<Pellora::CardHolderScript>(); }

    // Cards as the table hands them over, "|" for the empty record that opens a new group.
    void take(const std::string& hand, bool dealt = false) {
        const auto parsed = HandLineParser::parse(hand);
        for (std::size_t g = 0; g < parsed.groups.size(); ++g) {
            if (g > 0) Pellora::GameController::addCardInHand(CardSet(), dealt);
            for (CardSet card : parsed.groups[g]) {
                card.ID = nextId_++;
                Pellora::GameController::addCardInHand(card, dealt);
            }
        }
        h.frame();
    }

    // The shown slots of the row: each card by its name ("QH", "7S*"), "|" for a separator.
    std::string row() const {
        std::string out;
        for (const auto& slot : h.node(kRow).children()) {
            if (!slot->activeSelf()) continue;
            if (!out.empty()) out += ' ';
            const auto* card = slot->getComponent<Pellora::Card>();
            out += card ? nameOf(*card) : "|";
        }
        return out;
    }

    // The path of the shown card with that name.
    std::string pathOf(const std::string& name) const {
        for (const auto& slot : h.node(kRow).children()) {
            const auto* card = slot->getComponent<Pellora::Card>();
            if (slot->activeSelf() && card && nameOf(*card) == name) return slot->path();
        }
        throw std::out_of_range("no card " + name + " in " + row());
    }
    Pellora::Card& card(const std::string& name) const { return *h.node(pathOf(name)).getComponent<Pellora::Card>(); }

    static std::string nameOf(const Pellora::Card& card) {
        static const char* const ranks[] = {"P", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        static const char* const suits[] = {"J", "D", "H", "C", "S"};
        std::string name = card.Number >= 0 && card.Number <= 13 ? ranks[card.Number] : "?";
        name += card.family >= 0 && card.family <= 4 ? suits[card.family] : "?";
        if (card.Joker) name += '*';
        return name;
    }

private:
    int nextId_ = 101;
};
