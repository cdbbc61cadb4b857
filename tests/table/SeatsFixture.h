#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/UserController.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "hand/Draggable.h"
#include "hand/HandLayout.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/TurnManager.h"
#include "table/DeckLayout.h"
#include "table/JokerCardScript.h"
#include "table/Opponent.h"
#include "table/Player.h"
#include "table/SeatLayout.h"
#include "tests/support/Harness.h"

// A table screen of seats and decks around the hand, as the table screen lays them out, with the session
// state a joined table has: the user "101" at table number 1 of a six-seat Points table, mid-game. The
// drawn card's flight into the hand, which is the table screen's, is done at once here.
class SeatsFixture {
public:
    static constexpr const char* kMe = "101";
    static constexpr const char* kCanvas = "SeatTest/Canvas";
    static constexpr const char* kRow = "SeatTest/Canvas/Hand/CardHolder";
    static constexpr const char* kLocal = "SeatTest/Canvas/currentPlayer";
    static constexpr const char* kOpenDeck = "SeatTest/Canvas/openDeck";
    static constexpr const char* kCloseDeck = "SeatTest/Canvas/closeDeck";
    static constexpr const char* kFinish = "SeatTest/Canvas/FinishSlot";

    // Six seats go round the table from the user's left; a table for two has its one seat across.
    static std::vector<engine::Rect> seatAreas(int seats) {
        if (seats == 2) return {{565, 18, 150, 150}};
        return {
            {30, 250, 150, 150}, {200, 40, 150, 150}, {565, 18, 150, 150}, {930, 40, 150, 150}, {1100, 250, 150, 150}};
    }

    Harness h;

    explicit SeatsFixture(int seats = 6) {
        Pellora::Player::isTurnOn = false;
        Pellora::JokerCardScript::jokerCard.clear();
        h.registerScreen("SeatTest", [seats](engine::Node& root) {
            engine::Node& canvas = root.addChild("Canvas");
            canvas.size = {1280, 720};
            canvas.addChild("Turn").addComponent<Pellora::TurnManager>();
            canvas.addChild("Game").addComponent<GameManager>();
            canvas.addChild("User").addComponent<UserController>();
            Widgets::backdrop(canvas, "Felt");
            Pellora::DeckLayout::buildHistoryPanels(canvas, {340, 380, 600, 120});
            Pellora::DeckLayout::buildDecks(canvas, {400, 205, 480, 150});
            const auto areas = seatAreas(seats);
            Pellora::SeatLayout::buildOpponentSeats(canvas, areas);
            Pellora::HandLayout::build(canvas);
            Pellora::SeatLayout::buildLocalSeat(canvas, {480, 388, 320, 70});
        });
        UserController* user = nullptr;
        h.open("SeatTest");
        user = UserController::getInstance();
        user->ConnectionId = kMe;
        user->Name = "asha";
        user->RealName = "Asha";
        user->Coin = 1250.55f;
        GameManager& game = *GameManager::getInstance();
        game.GameType = 1;
        game.Varient = 1;
        game.NumberofUser = seats;
        game.MyTable = 1;
        turn().gameState = 3;
        // The local seat takes its player when it starts, as on the real screen after log-in.
        local().player_id = kMe;
        local()._name = "Asha";
        local().showName("Asha");
        drawn_ = Pellora::GameController::onAddCardFromCloseDeck.subscribe([](const CardSet& card) { intoHand(card); });
        taken_ = Pellora::GameController::onAddCardFromOpenDeck.subscribe([](const CardSet& card) {
            if (card.ID != -1) intoHand(card);
        });
        h.frame();
    }

    Pellora::TurnManager& turn() { return *Pellora::TurnManager::getInstance(); }
    GameManager& game() { return *GameManager::getInstance(); }
    Pellora::Player& local() { return *h.node(kLocal).getComponent<Pellora::Player>(); }
    Pellora::CardHolderScript& holder() { return *h.node(kRow).getComponent<Pellora::CardHolderScript>(); }
    static std::string seatPath(int number) {
        // Appended piece by piece: g++ 12 warns wrongly (array-bounds) about the chained + of short strings.
        std::string path = kCanvas;
        path.append("/chairs/Seat").append(std::to_string(number));
        return path;
    }
    Pellora::Opponent& seat(int number) { return *h.node(seatPath(number)).getComponent<Pellora::Opponent>(); }

    // Seats a player as the table screen does for every other entry of a room's data.
    void join(const std::string& id, const std::string& name, int tableNumber) {
        Pellora::GameController::newPlayer({{"PLAYER_ID", id}, {"DISPLAY_NAME", name}, {"TABLE_NUMBER", tableNumber}});
        h.frame();
    }
    // Five opponents "201".."205" at table numbers 2..6: seats 1..5 going round.
    void fillTable() {
        const char* names[] = {"Ravi", "meera", "John Mathew", "Kabir", "Zoya"};
        for (int i = 0; i < 5; ++i) join(std::to_string(201 + i), names[i], 2 + i);
    }

    // A card object of the wire with face code and the card's id in the deal.
    static nlohmann::json card(int face, int id, bool joker = false) {
        return {{"RANK", FaceCode::rankOf(face)},
                {"CARD_INDEX", face},
                {"SUIT", FaceCode::suitOf(face)},
                {"INDEX", id},
                {"JOKER", joker}};
    }
    static nlohmann::json withCard(nlohmann::json message, int face, int id, bool joker = false) {
        message.update(card(face, id, joker));
        return message;
    }
    // Thirteen cards, ids 1..13, faces spread over the suits.
    static nlohmann::json dealtCards() {
        nlohmann::json cards = nlohmann::json::array();
        const int faces[] = {2, 5, 9, 15, 16, 17, 30, 31, 44, 45, 46, 52, 53};
        for (int i = 0; i < 13; ++i) cards.push_back(card(faces[i], i + 1));
        return cards;
    }
    // The deal finished: flipped and sorted.
    void deal() {
        h.chat(nlohmann::json{{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}, {"CARDS", dealtCards()}});
        h.advance(2.6);
    }
    // The local player's turn as the server and the table screen start it.
    void myTurn() {
        h.chat(nlohmann::json{{"TAG", "TURN"}, {"PLAYER", kMe}, {"DISPLAY_NAME", "Asha"}, {"TIME", 30}});
        Pellora::GameController::isMyTurn = true;
        Pellora::Player::isTurnOn = true;
    }
    void draw(int face, int id) {
        h.chat(withCard({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", kMe}}, face, id));
        h.frame();
    }

    int handCount() { return local().handCount(); }
    // The shown cards of the row, left to right.
    std::vector<Pellora::Card*> row() {
        std::vector<Pellora::Card*> cards;
        for (engine::Node* slot : holder().shownSlots())
            if (auto* c = slot->getComponent<Pellora::Card>()) cards.push_back(c);
        return cards;
    }
    std::string rowFaces() {
        std::string out;
        for (engine::Node* slot : holder().shownSlots()) {
            if (!out.empty()) out += ' ';
            auto* c = slot->getComponent<Pellora::Card>();
            out += c ? std::to_string(c->Index) : "|";
        }
        return out;
    }
    std::vector<std::string> sentTags() const {
        std::vector<std::string> tags;
        for (const auto& m : h.sentMessages()) tags.push_back(m.value("TAG", ""));
        return tags;
    }

private:
    static void intoHand(const CardSet& card) {
        Pellora::GameController::addCardInHand(CardSet(), false);
        Pellora::GameController::addCardInHand(card, false);
    }

    engine::Subscription drawn_;
    engine::Subscription taken_;
};
