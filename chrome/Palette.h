#pragma once
#include <cstdint>

#include "engine/Color.h"

// Every colour the app draws with, in one place: the felt table, the wooden-free dark bars, the cream
// cards of the dialogs, the chip colours of the buttons, the badges and the playing cards. Pictures
// painted by the app are greyscale where they can be, so one of these tints gives them their colour.
class Palette {
public:
    using Color = engine::Color;

    // The table.
    static constexpr Color felt = Color::rgb(0x1f8a57);
    static constexpr Color feltDeep = Color::rgb(0x0f5a37);
    static constexpr Color bar = Color::rgb(0x0b2e22);
    static constexpr Color chip = Color::rgb(0x0e3d2c);  // the dark inset boxes on a bar
    static constexpr Color tile = Color::rgb(0x17784b);

    // Dialogs.
    static constexpr Color cream = Color::rgb(0xfdf6e3);
    static constexpr Color ink = Color::rgb(0x1b1b1b);
    static constexpr Color inkSoft = Color::rgb(0x5a554a);
    static constexpr Color field = Color::rgb(0xffffff);
    static constexpr Color scrim = Color::rgb(0x000000);  // the modal dim's colour; its picture sets the alpha

    // Text on the felt.
    static constexpr Color onDark = Color::rgb(0xffffff);
    static constexpr Color onDarkMuted = Color::rgb(0xb8d8c8);
    static constexpr Color onDarkFaint = Color::rgb(0xd8efe2);
    static constexpr Color gold = Color::rgb(0xf2c14e);
    static constexpr Color goldDeep = Color::rgb(0xb7862a);
    static constexpr Color textShadow = Color{0, 0, 0, 0.45f};

    // Buttons.
    static constexpr Color primary = Color::rgb(0x2e9e5b);
    static constexpr Color secondary = Color::rgb(0x1c5e43);
    static constexpr Color accent = Color::rgb(0xf08c1c);
    static constexpr Color danger = Color::rgb(0xd64541);
    static constexpr Color royal = Color::rgb(0x8e44ad);
    static constexpr Color check = Color::rgb(0xffffff);

    // The room-server link's light.
    static constexpr Color online = Color::rgb(0x2ecc71);
    static constexpr Color connecting = Color::rgb(0xf1c40f);
    static constexpr Color offline = Color::rgb(0xe74c3c);

    // Badges.
    static constexpr Color coin = Color::rgb(0xf2c14e);
    static constexpr Color coinInk = Color::rgb(0x6d4c00);
    static constexpr Color bonus = Color::rgb(0x5dade2);
    static constexpr Color bonusInk = Color::rgb(0x0b2e4f);
    static constexpr Color avatar = Color::rgb(0xb0bec5);
    static constexpr Color avatarInk = Color::rgb(0x37474f);
    static constexpr Color avatarRing = Color::rgb(0x3d8b65);

    // Playing cards.
    static constexpr Color cardFace = Color::rgb(0xffffff);
    static constexpr Color cardEdge = Color::rgb(0x9e9e9e);
    static constexpr Color cardBlack = Color::rgb(0x1a1a1a);
    static constexpr Color cardRed = Color::rgb(0xc62828);
    static constexpr Color cardJoker = Color::rgb(0x6a1b9a);
    static constexpr Color cardBack = Color::rgb(0x1a3f8f);
    static constexpr Color cardBackLattice = Color::rgb(0x5c85d6);

    // Groups of a hand.
    static constexpr Color groupPure = Color::rgb(0x2e7d32);
    static constexpr Color groupImpure = Color::rgb(0x1565c0);
    static constexpr Color groupInvalid = Color::rgb(0xc62828);
    static constexpr Color groupSet = Color::rgb(0xef6c00);

    // The 0xRRGGBB of a colour, for painters that work in packed pixels.
    static constexpr std::uint32_t hex(Color c) { return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b); }

private:
    static constexpr std::uint32_t byte(float v) {
        return static_cast<std::uint32_t>((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f + 0.5f);
    }
};
