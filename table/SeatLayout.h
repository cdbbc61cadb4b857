#pragma once
#include <span>

#include "engine/Rect.h"

namespace engine {
class Node;
}

namespace Pellora {

// The seats' node trees with their components attached, built under the table screen's canvas. The
// screen's layout decides where the seats go; these builders fill the rectangles they are given.
//   currentPlayer                 the local seat (component Player): Ring/Avatar/Initials, Plate/Name,
//                                 Plate/Coin, Plate/Symbol, TimeObject/timerValue, TimeTrack/TimeBar,
//                                 Dealer, PackIcon, AutoDropBtn, DropPanel with Yes and No
//   chairs/Seat1 .. chairs/SeatN  one opponent seat each (component Opponent): Chair (the empty seat),
//                                 UserData (the tap target for the discards, holding the same parts as
//                                 the local seat and a PackIcon), selectedCard (the toss card) and Card
//                                 (where cards fly to and from). "chairs" carries AddPlayer.
// Seat N is the seat N places round the table from the user (the user's table number + N); a table for
// two seats its opponent in Seat3 when there is one, else in the last seat given.
class SeatLayout {
public:
    static engine::Node& buildLocalSeat(engine::Node& canvas, engine::Rect area);
    // One seat per rectangle, in seat order; returns the "chairs" node.
    static engine::Node& buildOpponentSeats(engine::Node& canvas, std::span<const engine::Rect> seats);
};

}  // namespace Pellora
