#include "table/SeatLayout.h"

#include <string>

#include "engine/Node.h"

namespace Pellora {

namespace {
void place(engine::Node& node, engine::Rect area) {
    node.position = {area.x, area.y};
    node.size = {area.width, area.height};
}
}  // namespace

// Bare nodes with the seats' names until the seats' widgets are built.
engine::Node& SeatLayout::buildLocalSeat(engine::Node& canvas, engine::Rect area) {
    engine::Node& seat = canvas.addChild("currentPlayer");
    place(seat, area);
    seat.addChild("PackIcon");
    return seat;
}

engine::Node& SeatLayout::buildOpponentSeats(engine::Node& canvas, std::span<const engine::Rect> seats) {
    engine::Node& chairs = canvas.addChild("chairs");
    int number = 1;
    for (const engine::Rect& area : seats) place(chairs.addChild("Seat" + std::to_string(number++)), area);
    return chairs;
}

}  // namespace Pellora
