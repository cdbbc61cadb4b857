/*
 * Builds a fixed, table-shaped tree of nodes for measuring drawing cost, with no game logic behind
 * it. Everything hangs below one 1280 by 720 canvas, and two helpers create, place and fill the
 * picture and text nodes. Positions inside a seat or the hand are offsets from that parent, so one
 * set of numbers serves all six seats.
 */
#include "bench/app/TableLikeScreen.h"

#include <string>

#include "engine/Node.h"
#include "link/FaceCode.h"

using engine::Color;
using engine::Node;

namespace {

Node& picture(Node& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size, const std::string& sprite,
              Color tint = {1, 1, 1, 1}) {
    Node& n = parent.addChild(name);
    n.position = at;
    n.size = size;
    n.addImage(sprite).tint = tint;
    return n;
}

Node& text(Node& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size, const std::string& value) {
    Node& n = parent.addChild(name);
    n.position = at;
    n.size = size;
    n.addText(value).color = {1, 1, 1, 1};
    // text() returns the component that addText has just attached, so the two lines must keep this
    // order.
    n.text()->bestFit = true;
    return n;
}

}  // namespace

void TableLikeScreen::build(Node& root) {
    Node& canvas = picture(root, "Canvas", {0, 0}, {1280, 720}, "", Color::rgb(0x0f5132));
    picture(canvas, "Table", {140, 90}, {1000, 460}, "", Color::rgb(0x1e7a4f));
    const engine::Vec2 seats[6] = {{560, 470}, {120, 330}, {220, 70}, {560, 10}, {900, 70}, {1000, 330}};
    for (int i = 0; i < 6; ++i) {
        Node& seat = picture(canvas, "Seat" + std::to_string(i), seats[i], {160, 120}, "", Color{0, 0, 0, 0.35f});
        picture(seat, "Avatar", {50, 4}, {60, 60}, "avatar");
        text(seat, "Name", {0, 66}, {160, 26}, "Player " + std::to_string(i + 1));
        text(seat, "Balance", {0, 92}, {110, 24}, "\u20b91,250");
        // The clocks show 30 down to 25, so no two seats share the same text.
        text(seat, "Timer", {112, 92}, {48, 24}, std::to_string(30 - i));
    }
    picture(canvas, "CloseDeck", {500, 220}, {110, 154}, FaceCode::pictureName(FaceCode::kBack));
    picture(canvas, "OpenDeck", {640, 220}, {110, 154}, FaceCode::pictureName(27));
    picture(canvas, "Joker", {430, 250}, {80, 112}, FaceCode::pictureName(FaceCode::kPrintedJoker));
    Node& hand = canvas.addChild("Hand");
    hand.position = {180, 560};
    for (int i = 0; i < 14; ++i) {
        // Cards are 110 wide but only 62 apart, so each covers 48 of its neighbour, and the hand
        // spans 13 * 62 + 110 = 916. The faces step by 7 modulo 52, which share no factor, so all
        // fourteen differ: card 0 shows face 1, card 7 face 50 and card 8 face 5.
        Node& card = picture(hand, "Card" + std::to_string(i), {i * 62.0f, 0}, {110, 154},
                             FaceCode::pictureName(1 + (i * 7) % 52));
        card.addButton();
    }
    const char* buttons[] = {"Sort", "Group", "Drop", "Declare"};
    for (int i = 0; i < 4; ++i) {
        // Buttons are 80 apart and 64 high, so the last one runs from 620 to 684 and stays within
        // the canvas height of 720.
        Node& b = picture(canvas, buttons[i], {1120, 380 + i * 80.0f}, {140, 64}, "", Color::rgb(0xe67e22));
        b.addText(buttons[i]).color = {1, 1, 1, 1};
        b.addButton();
    }
    text(canvas, "Status", {340, 180}, {600, 36}, "Your turn: pick a card");
}
