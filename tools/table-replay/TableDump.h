#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {
class Node;
}

// The table screen as a player sees it, in plain text: seats, hand, decks, shown buttons and panels,
// the message panel, the result rows and the message popup. It reads nodes only, by name, wherever they
// stand under the screen's root, and a missing node is printed as such rather than failing, so it
// follows the screen's layout as that changes. The names it reads are kept together at the top of
// TableDump.cpp. docs/table-replay.md gives the format.
class TableDump {
public:
    explicit TableDump(const engine::Node& screenRoot) : root_(screenRoot) {}

    void write(std::ostream& out) const;

    // The first node, depth first, whose own name is the path's first part and under which the rest of
    // the path ("Hand/CardHolder") leads; the root itself is not considered. Null when there is none.
    static const engine::Node* findPath(const engine::Node& under, std::string_view path);
    // The shown card of the hand with that name ("QH", "7S*"), for taps and drags on a card.
    static const engine::Node* findHandCard(const engine::Node& screenRoot, std::string_view name);
    // A face code as a card's name: rank A 2..10 J Q K and suit D H C S ("10S"), "PJ" for the printed
    // joker, "back" for the card back.
    static std::string cardName(std::int32_t faceCode);
    // Text in double quotes with \ " and line breaks escaped, so one value stays on one line.
    static std::string quoted(std::string_view text);

private:
    void writeSeats(std::ostream& out) const;
    void writeSeat(std::ostream& out, const engine::Node& seat) const;
    void writeHand(std::ostream& out) const;
    void writeDecks(std::ostream& out) const;
    void writeControls(std::ostream& out) const;
    void writeMessages(std::ostream& out) const;
    void writeResults(std::ostream& out) const;
    void writePopup(std::ostream& out) const;

    const engine::Node& root_;
};
