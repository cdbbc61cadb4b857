#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

class GameManager;
class UserController;

namespace Pellora {
class CardHolderScript;
class GameScene;
}  // namespace Pellora

// The real table screen "GameScene" with the hand, headless as the tests open it, seated at a six-seat
// Points table and dealt. The log keeps redacting every line but stores none, as the app's sink does,
// so what a benchmark counts is the table's own work, not the recorder's.
class TableRig {
public:
    static constexpr const char* kMe = "7";
    static constexpr int kSeats = 6;

    TableRig();

    // The connection id of the opponent at table number 2 + i.
    static std::string opponent(int i) { return std::to_string(8 + i); }
    // A card object of the wire.
    static nlohmann::json card(int face, int id);
    static nlohmann::json withCard(nlohmann::json message, int face, int id);
    // Thirteen cards, ids 1..13.
    static nlohmann::json dealtCards();
    // The room state with everyone seated; the local entry carries the hand when asked.
    static nlohmann::json roomInfo(bool withCards);

    // What the room server delivers to a device coming back into a running deal: the room state with the
    // hand, the synchronisation messages, the decks and the discard lists, then the turns it missed.
    static std::vector<std::string> resumeBurst(int count);

    // Seats the table and deals the hand; returns with the dealt cards turned and sorted.
    void seatAndDeal();
    void chat(const nlohmann::json& message) { h.chat(message.dump()); }

    Pellora::CardHolderScript& holder() const;
    int heldCards() const;

    Harness h;
    GameManager* session = nullptr;
    UserController* user = nullptr;
    Pellora::GameScene* scene = nullptr;
};
