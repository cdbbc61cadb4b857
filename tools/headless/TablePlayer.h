#pragma once
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Subscription.h"
#include "engine/Vec2.h"
#include "link/RoomOperations.h"
#include "tools/screendriver/ScreenDriver.h"

class ChatMessage;
struct RoomResult;
namespace engine {
class Engine;
class Node;
}  // namespace engine
namespace Pellora {
class Card;
class GameScene;
}  // namespace Pellora

// Plays deals at a practice Points table through the real table screen, as a person would: it joins
// (or opens) a practice room the way the lobby's Play tiles do, opens the table screen on it (which asks
// for the seat), and on its turn taps a deck, then
// either shows with a card (the finish panel, then the declare panel's submit) or selects a card and taps
// Discard. It decides with the practice bots' strategy and reads the table only from what the screen
// and the room chat show. Call step() once per frame.
class TablePlayer {
public:
    struct Options {
        int deals = 1;
        int seats = 2;
        // The table must show progress (a turn, a discard, a deal's end...) at least this often.
        double quietSeconds = 20;
        // Prints every table message heard and every move made.
        bool verbose = false;
    };

    TablePlayer(engine::Engine& engine, std::ostream& out, Options options);
    ~TablePlayer();
    TablePlayer(const TablePlayer&) = delete;
    TablePlayer& operator=(const TablePlayer&) = delete;

    // Asks the room server for a practice table; the table screen opens once it is joined.
    void start();
    void step();
    // Leaves the table as a person does, through the menu's Leave table and its confirmation.
    void leave();

    bool finished() const { return dealsDone_ >= options_.deals; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int dealsDone() const { return dealsDone_; }

private:
    struct ResultRow {
        std::string name;
        std::string player;
        std::string points;
        bool winner = false;
    };

    void onMessage(const ChatMessage& message);
    void onJoined(const RoomResult& result);
    void openTable();
    void fail(const std::string& reason);
    void trace(const std::string& line);
    void endOfDeal();

    void draw();
    void finishOrDiscard();
    void submitGroups();
    // Puts the melds of the best arrangement first, one group each, through the row's drags and the
    // Group button.
    void arrangeHand();
    bool arrangeWithGroupButton(const std::vector<std::vector<Pellora::Card*>>& melds);
    bool select(Pellora::Card& card);
    std::optional<engine::Vec2> touchPoint(engine::Node& target);
    bool tap(engine::Node& target);
    bool drag(engine::Node& target, engine::Vec2 to);
    std::size_t freeSpaces() const;
    void gatherCards();
    bool tap(const std::string& name);

    std::vector<Pellora::Card*> handCards() const;
    bool shown(const std::string& name) const;
    bool me(const nlohmann::json& msg) const;

    engine::Engine& engine_;
    std::ostream& out_;
    Options options_;
    ScreenDriver driver_;
    Pellora::GameScene* scene_ = nullptr;
    std::string userId_;
    std::string roomId_;

    // What the table has told.
    std::int32_t openFace_ = -1;
    bool drawAsked_ = false;
    bool turnDone_ = false;
    bool groupsDue_ = false;
    int deal_ = 0;
    int dealsDone_ = 0;
    std::vector<ResultRow> results_;
    std::chrono::steady_clock::time_point lastProgress_;
    std::string failure_;

    engine::Subscription chat_;
    engine::Subscription joined_;
};
