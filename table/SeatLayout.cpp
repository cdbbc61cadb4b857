/*
 * Builds the seats' widgets in code and wires them to the Player or Opponent component on each
 * seat node. Both builders derive their sizes from the seat's rectangle and share the avatar,
 * plate and drop mark helpers. The avatar and plate helpers store node addresses in the BasePlayer
 * fields, so the component has to be added before they run. Parts that belong to a passing state,
 * such as the dealer's chip, the timer badge and the drop mark, are built hidden for other code to
 * show.
 */
#include "table/SeatLayout.h"

#include <algorithm>
#include <string>

#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "connection/TableCommands.h"
#include "engine/Node.h"
#include "table/AddPlayer.h"
#include "table/Opponent.h"
#include "table/Player.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace Pellora {

namespace {

constexpr Color kPlate{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.88f};
constexpr Color kBarTrack{0, 0, 0, 0.45f};
constexpr Color kChairTint{Palette::feltDeep.r, Palette::feltDeep.g, Palette::feltDeep.b, 0.9f};

void place(Node& node, engine::Rect area) {
    node.position = {area.x, area.y};
    node.size = {area.width, area.height};
}

Node& text(Node& parent, const std::string& name, const std::string& value, Vec2 at, Vec2 size, int fontSize, Color ink,
           engine::Text::Align align = engine::Text::Align::Center, bool bold = false) {
    Node& node = Widgets::label(parent, name, value, at, size, fontSize, ink, align);
    node.text()->bold = bold;
    return node;
}

// The parts every seat shows, placed around a round avatar of diameter `d` whose top-left corner is at
// `at` inside the seat. Returns the avatar.
Node& avatar(Node& seat, BasePlayer& player, Vec2 at, float d) {
    // The ring is 12% wider than the avatar and starts 6% outside it. For d = 100 it is 112 wide
    // at -6, and the face sits 6 inside it, which puts the face exactly at `at`.
    Node& ring = Widgets::icon(seat, "Ring", {at.x - d * 0.06f, at.y - d * 0.06f}, {d * 1.12f, d * 1.12f},
                               Pictures::pill, Palette::gold);
    Node& face = Widgets::icon(ring, "Avatar", {d * 0.06f, d * 0.06f}, {d, d}, Pictures::pill, Palette::avatar);
    Node& initials = text(face, "Initials", "", {0, 0}, {d, d}, static_cast<int>(d * 0.42f), Palette::onDark,
                          engine::Text::Align::Center, true);
    initials.text()->shadow = Palette::textShadow;
    player.Image = &face;
    player.Initials = &initials;
    // The turn mark is the ring itself, the parent of the face and initials, not a separate node.
    player.playerTurn = &ring;

    // The dealer's chip at the avatar's lower left.
    const float chip = std::max(18.0f, d * 0.32f);
    Node& dealer = Widgets::icon(seat, "Dealer", {at.x - chip * 0.25f, at.y + d - chip * 0.75f}, {chip, chip},
                                 Pictures::dot, Palette::cream);
    text(dealer, "D", "D", {0, 0}, {chip, chip}, static_cast<int>(chip * 0.62f), Palette::ink,
         engine::Text::Align::Center, true);
    dealer.setActive(false);
    player.dealerSymbol = &dealer;

    // The seconds left, on a badge at the avatar's upper right.
    const Vec2 badge{std::max(34.0f, d * 0.5f), std::max(24.0f, d * 0.34f)};
    Node& timer = Widgets::icon(seat, "TimeObject", {at.x + d - badge.x * 0.55f, at.y - badge.y * 0.3f}, badge,
                                Pictures::pill, Palette::online);
    Node& seconds = text(timer, "timerValue", "", {0, 0}, badge, static_cast<int>(badge.y * 0.72f), Palette::onDark,
                         engine::Text::Align::Center, true);
    seconds.text()->shadow = Palette::textShadow;
    timer.setActive(false);
    player.TimeObject = &timer;
    player.timerValue = &seconds;
    return face;
}

// The name plate with the money or score line, and the turn-time bar under it.
void plate(Node& seat, BasePlayer& player, Vec2 at, Vec2 size) {
    Node& plate = Widgets::panel(seat, "Plate", at, size, kPlate, Pictures::pill);
    const float line = size.y * 0.5f;
    // The inset of 0.3 of the height keeps text off the pill's round ends. On a 200 by 50 plate
    // the name runs from 15 to 185, the right-aligned amount ends at 124 and the symbol starts at
    // 128.
    Node& name = text(plate, "Name", "", {size.y * 0.3f, size.y * 0.04f}, {size.x - size.y * 0.6f, line},
                      static_cast<int>(line * 0.82f), Palette::onDark, engine::Text::Align::Center, true);
    Node& coin = text(plate, "Coin", "", {size.y * 0.3f, line * 0.95f}, {size.x * 0.62f - size.y * 0.3f, line * 0.9f},
                      static_cast<int>(line * 0.72f), Palette::gold, engine::Text::Align::Right, true);
    Node& symbol = text(plate, "Symbol", "", {size.x * 0.64f, line * 0.95f}, {size.x * 0.3f, line * 0.9f},
                        static_cast<int>(line * 0.62f), Palette::onDarkMuted, engine::Text::Align::Left);
    player.userName = &name;
    player.Coin = &coin;
    player.Symbol = &symbol;

    const float barHeight = std::max(5.0f, size.y * 0.12f);
    Node& track = Widgets::icon(seat, "TimeTrack", {at.x + size.y * 0.3f, at.y + size.y + 3},
                                {size.x - size.y * 0.6f, barHeight}, Pictures::pill, kBarTrack);
    Node& bar = Widgets::icon(track, "TimeBar", {0, 0}, track.size, Pictures::pill, Palette::online);
    // The bar has the track's full size and starts empty; a scale.x of 1 fills the track, so
    // progress is a scale from 0 to 1, not a width.
    bar.scale.x = 0;
    player.TimerImage = &bar;
}

// The drop mark: a red stamp across the avatar.
Node& dropMark(Node& seat, Vec2 avatarAt, float d) {
    // The mark is 1.2 d wide and starts 0.1 d to the left, so it overhangs the avatar equally on
    // both sides.
    Node& mark = Widgets::icon(seat, "PackIcon", {avatarAt.x - d * 0.1f, avatarAt.y + d * 0.34f}, {d * 1.2f, d * 0.34f},
                               Pictures::pill, Palette::danger);
    text(mark, "Text", "DROPPED", {0, 0}, mark.size, static_cast<int>(d * 0.2f), Palette::onDark,
         engine::Text::Align::Center, true);
    mark.setActive(false);
    return mark;
}

// The drop confirmation over the middle of the table; the drop dialog's own behaviour belongs to the
// table's turn logic, which may take these buttons over.
Node& dropPanel(Node& seat, Node& canvas) {
    // The panel is a child of the seat but centred on the canvas, so the seat's position is
    // subtracted; the seat must be placed before this runs. On a 1280 by 720 canvas the corner is
    // at (420, 202.4), which for a seat at (40, 600) becomes (380, -397.6).
    const Vec2 size{440, 200};
    const Vec2 centre{canvas.size.x / 2, canvas.size.y * 0.42f};
    Node& panel =
        Widgets::panel(seat, "DropPanel", centre - size * 0.5f - seat.position, size, Palette::cream, Pictures::raised);
    Widgets::label(panel, "Title", "Drop this deal?", {20, 18}, {size.x - 40, 44}, TypeScale::heading, Palette::ink);
    Widgets::label(panel, "Message", "Your drop points are added to your score.", {20, 66}, {size.x - 40, 34},
                   TypeScale::caption, Palette::inkSoft);
    Node* panelPtr = &panel;
    Widgets::button(
        panel, "Yes", "Yes, drop", {30, 120}, {180, 56},
        [panelPtr] {
            TableCommands::dropGame();
            panelPtr->setActive(false);
        },
        Palette::danger);
    Widgets::button(
        panel, "No", "Keep playing", {230, 120}, {180, 56}, [panelPtr] { panelPtr->setActive(false); },
        Palette::primary);
    panel.setActive(false);
    return panel;
}

}  // namespace

engine::Node& SeatLayout::buildLocalSeat(engine::Node& canvas, engine::Rect area) {
    Node& seat = canvas.addChild("currentPlayer");
    place(seat, area);
    auto& player = seat.addComponent<Player>();

    // The avatar on the left, the plate to its right, both centred on the seat's height.
    const float d = std::min(area.height * 0.86f, area.width * 0.34f);
    const Vec2 avatarAt{d * 0.08f, (area.height - d) / 2};
    avatar(seat, player, avatarAt, d);
    const Vec2 plateSize{std::max(60.0f, area.width - d * 1.3f), std::min(area.height * 0.62f, 56.0f)};
    // Raised by 4 from the centre, as the time bar hangs below the plate.
    plate(seat, player, {d * 1.22f, (area.height - plateSize.y) / 2 - 4}, plateSize);
    player.PackIcon = &dropMark(seat, avatarAt, d);

    // Lies below the seat's rectangle: 6 of gap and 36 of height, so the table needs 42 free units
    // under the local seat.
    Node& autoDrop = Widgets::button(seat, "AutoDropBtn", "Auto drop", {d * 1.22f, area.height + 6},
                                     {std::min(plateSize.x, 150.0f), 36}, {}, Palette::secondary);
    autoDrop.text()->fontSize = TypeScale::caption;
    player.AutoDropBtn = &autoDrop;
    player.DropPanel = &dropPanel(seat, canvas);
    return seat;
}

// Seats are named from "Seat1" in the order of the span. An empty span still gives the chairs node
// with its AddPlayer component, only without seats.
engine::Node& SeatLayout::buildOpponentSeats(engine::Node& canvas, std::span<const engine::Rect> seats) {
    Node& chairs = canvas.addChild("chairs");
    int number = 1;
    for (const engine::Rect& area : seats) {
        Node& seat = chairs.addChild("Seat" + std::to_string(number++));
        place(seat, area);
        auto& opponent = seat.addComponent<Opponent>();

        // The avatar on top, the plate under it; the whole block is the tap target for the discards.
        const float plateHeight = std::clamp(area.height * 0.34f, 34.0f, 52.0f);
        const float d = std::min(area.height - plateHeight - 14, area.width * 0.62f);
        const Vec2 avatarAt{(area.width - d) / 2, 2};

        Node& chair = Widgets::icon(seat, "Chair", {avatarAt.x - d * 0.06f, avatarAt.y}, {d * 1.12f, d * 1.12f},
                                    Pictures::pill, kChairTint);
        text(chair, "Empty", "Empty seat", {0, 0}, chair.size, static_cast<int>(d * 0.17f), Palette::onDarkMuted);
        chair.setActive(false);
        opponent.chair = &chair;

        Node& user = seat.addChild("UserData");
        user.size = area.width > 0 ? Vec2{area.width, area.height} : Vec2{0, 0};
        Opponent* owner = &opponent;
        // The handler keeps a plain pointer to the component, so the button must not outlive it;
        // both hang under the same seat.
        user.addButton().onClick.add([owner] { owner->ShowDistribution(); });
        opponent.UserData = &user;
        // The player's parts go under UserData, while the chair, toss card and flight point hang
        // on the seat itself, so the player can be shown or hidden apart from them.
        avatar(user, opponent, avatarAt, d);
        plate(user, opponent, {0, avatarAt.y + d + 4}, {area.width, plateHeight});
        opponent.PackIcon = &dropMark(user, avatarAt, d);

        // The toss card stands beside the avatar; cards fly to and from the avatar's centre.
        const Vec2 card{d * 0.56f, d * 0.78f};
        Node& toss = Widgets::icon(seat, "selectedCard", {avatarAt.x + d + 6, avatarAt.y + (d - card.y) / 2}, card,
                                   "cards/-1", Palette::cardFace);
        toss.setActive(false);
        opponent.selectedCard = &toss;
        Node& point = seat.addChild("Card");
        // The node is 2 by 2, so its corner is moved back by 1 to put its middle on the avatar's
        // centre.
        point.position = {avatarAt.x + d / 2 - 1, avatarAt.y + d / 2 - 1};
        point.size = {2, 2};
        opponent.Card = &point;
    }
    // Added after the loop, when the seats and their wired fields are complete.
    chairs.addComponent<AddPlayer>();
    return chairs;
}

}  // namespace Pellora
