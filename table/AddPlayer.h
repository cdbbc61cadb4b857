#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Pellora {

class Opponent;

// Seats arriving and leaving opponents. It sits on the "chairs" node, whose children "Seat1".."SeatN"
// are the opponents' seats numbered by their place relative to the user, going round the table.
class AddPlayer : public engine::Component {
public:
    static constexpr int kTableSeats = 6;

    // The seat objects in seat order; filled from the node's children when left empty.
    std::vector<engine::Node*> Opponents;

    void addPlayer(const nlohmann::json& record);
    void removePlayer(const std::string& playerId, const std::string& displayName);
    // The seat for a player record by its table number relative to the user's; nullptr when there is
    // no such seat or the number is not readable.
    engine::Node* getChair(const nlohmann::json& record);
    // The seat object named "Seat" + its relative number.
    engine::Node* seatNumbered(int number) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    engine::Node* seatForTwo() const;

    // The players seated since this table began, so a room state's full list announces only newcomers.
    std::set<std::string> known_;
};

}  // namespace Pellora
