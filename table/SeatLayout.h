#pragma once
#include <span>

#include "engine/Rect.h"

namespace engine {
class Node;
}

namespace Pellora {

// The seats' node trees with their components attached, built under the table screen's canvas. The
// screen's layout decides where the seats go; these builders fill the rectangles they are given.
//   currentPlayer                 the local seat (component Player): name, balance, timer badge,
//                                 dealer mark, PackIcon, DropPanel, AutoDropBtn
//   chairs/Seat1 .. chairs/SeatN  one opponent seat each (component Opponent): chair, avatar, name,
//                                 balance, timer badge, dealer mark, toss card, the point cards fly to
class SeatLayout {
public:
    static engine::Node& buildLocalSeat(engine::Node& canvas, engine::Rect area);
    // One seat per rectangle, in seat order; returns the "chairs" node.
    static engine::Node& buildOpponentSeats(engine::Node& canvas, std::span<const engine::Rect> seats);
};

}  // namespace Pellora
