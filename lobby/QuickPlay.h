#pragma once
#include <string>

#include "engine/Component.h"
#include "link/RoomOperations.h"

struct RoomResult;

namespace engine {
class Node;
}

// The lobby's Play tiles: a cash table of the tile's kind at its default stake. The room server is asked
// for any room with those properties; when it has none, a room is created and joined. Once the link
// reports the room joined, its id is stored as the player's table (what the resume button and the link's
// reconnect use) and the table screen opens.
class QuickPlay : public engine::Component {
public:
    struct Kind {
        int varient;
        int varientType;
        int seats;
        float price;
    };
    // Points at Rs 0.50 a point, Pool 101 and Deals best of 2 at Rs 10 entry; two seats, so a table
    // fills soon.
    static constexpr Kind kPoints{1, 0, 2, 0.5f};
    static constexpr Kind kPool{3, 101, 2, 10.0f};
    static constexpr Kind kDeals{2, 2, 2, 10.0f};
    static constexpr double kCreateAfterSeconds = 1.0;
    static constexpr const char* kRoomName = "rummy";
    static constexpr const char* kRoomOwner = "game";
    static constexpr const char* kTableScreen = "GameScene";

    // The status line of the search, shown under the tiles; set by the layout.
    engine::Node* Status = nullptr;

    void play(const Kind& kind);
    bool searching() const { return step_ != Step::Idle; }
    // The properties of a table room of that kind, as they are written when the room is created.
    static RoomOperations::Properties properties(const Kind& kind, const std::string& domain);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Step { Idle, Joining, Creating, JoiningNew };

    void onJoined(const RoomResult& room);
    void onCreated(const RoomResult& room);
    void createRoom();
    void stop(const std::string& status);
    void setStatus(const std::string& text);

    Step step_ = Step::Idle;
    Kind kind_{};
    RoomOperations::Properties wanted_;
};
