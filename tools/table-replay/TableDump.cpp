/*
 * Turns the table's node tree into a block of text lines whose order never changes, so two dumps
 * can be compared line by line. write() calls one writer after another, and most of them find a
 * node by name with findPath, test whether it is shown and print its text through textOf and
 * quoted. The state they share is the screen root, which is held by reference and must outlive the
 * dump; the popup alone comes from its controller instead. The static lookups and cardName also
 * serve the script's taps and drags, so a name printed here can be typed back there.
 */
#include "tools/table-replay/TableDump.h"

#include <array>
#include <ostream>
#include <vector>

#include "chrome/PopUpController.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardGroupScript.h"
#include "link/FaceCode.h"

using engine::Node;

namespace {

// The names the dump reads. A seat's parts are looked for under the seat in the order given; the first
// name found wins.
constexpr std::string_view kLocalSeat = "currentPlayer";
constexpr std::string_view kOpponentSeats = "chairs";
const std::vector<std::string_view> kSeatName = {"userName", "Name", "NameText"};
const std::vector<std::string_view> kSeatBalance = {"Coin", "Balance"};
const std::vector<std::string_view> kSeatUnit = {"Symbol"};
const std::vector<std::string_view> kSeatTimer = {"timerValue", "TimerText", "Timer"};
// A seat's status words, each shown while its node is: the empty chair, the dropped mark, the dealer
// mark, the running timer badge. Each under the field's name or the node name the seat layout gives it.
const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> kSeatMarks = {
    {{"chair", "Chair"}, "empty"},
    {{"PackIcon"}, "dropped"},
    {{"dealerSymbol", "Dealer"}, "dealer"},
    {{"TimeObject"}, "turn"},
};
constexpr std::string_view kHandRow = "Hand/CardHolder";
constexpr std::string_view kHandPoints = "Hand/Point_Score";
constexpr std::array<std::string_view, 4> kDecks = {"closeDeck", "openDeck", "WildJoker", "FinishSlot"};
constexpr std::array<std::string_view, 7> kButtons = {"GroupBtn",   "ShowBtn", "DropBtn",   "SortBtn",
                                                      "DisCardBtn", "Discard", "Declarebtn"};
constexpr std::array<std::string_view, 6> kPanels = {"MessagePanel",       "NotDeclarePanel", "ResultPanel",
                                                     "NewGameStartedText", "GameFinishPanel", "DropPanel"};
constexpr std::string_view kMessageText = "MessagePanel/MessageText";
constexpr std::string_view kNewGameText = "NewGameStartedText";
// The rows' container anywhere under the result board: the table's board keeps it inside its card.
constexpr std::string_view kResultPanel = "ResultPanel";
constexpr std::string_view kResultRows = "Result_Container";

// Null counts as not shown, so a lookup's result can be passed straight in.
bool shown(const Node* node) { return node && node->activeInHierarchy(); }

// Existence decides here, not visibility: a hidden node under an earlier name still wins over a
// shown one under a later name.
const Node* findAny(const Node& under, const std::vector<std::string_view>& names) {
    for (std::string_view name : names)
        if (const Node* found = TableDump::findPath(under, name)) return found;
    return nullptr;
}

// The text a node shows: its own, else that of its first shown descendant with one.
const engine::Text* shownText(const Node& node) {
    // A text component on the node itself ends the search even when its string is empty; the
    // children are then not asked.
    if (node.text()) return node.text();
    for (const auto& child : node.children()) {
        // The node's own flag is enough while descending, because textOf has already checked the
        // starting node together with its ancestors.
        if (!child->activeSelf()) continue;
        if (const engine::Text* text = shownText(*child)) return text;
    }
    return nullptr;
}

std::string textOf(const Node* node) {
    if (!shown(node)) return {};
    const engine::Text* text = shownText(*node);
    return text ? text->text : std::string();
}

// Every shown text under a node, in tree order: the cells of one result row.
void collectTexts(const Node& node, std::vector<std::string>& out) {
    if (!node.activeSelf()) return;
    if (node.text()) out.push_back(node.text()->text);
    for (const auto& child : node.children()) collectTexts(*child, out);
}

// The card a node shows: its own picture "cards/N", else its first shown descendant's.
const std::string* shownCardPicture(const Node& node) {
    // rfind with position 0 can match only at the start, so this is a prefix test. A node with
    // another picture, such as a frame, falls through to its children.
    if (node.image() && node.image()->sprite.rfind("cards/", 0) == 0) return &node.image()->sprite;
    for (const auto& child : node.children()) {
        if (!child->activeSelf()) continue;
        if (const std::string* sprite = shownCardPicture(*child)) return sprite;
    }
    return nullptr;
}

// The star is part of the name in both the printed hand and findHandCard, so a joker 7S is "7S*"
// in the dump and must be asked for that way. The selection mark "^" is added by writeHand alone
// and is not part of the name.
std::string handCardName(const Pellora::Card& card) {
    return TableDump::cardName(card.Index) + (card.Joker ? "*" : "");
}

}  // namespace

// For "Hand/CardHolder" the first part is "Hand" and the rest "CardHolder". A child named "Hand"
// counts only if the rest leads on from it; otherwise the search goes on below that child and then
// through its siblings. Hidden nodes are found too, so callers test visibility themselves.
const Node* TableDump::findPath(const Node& under, std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& child : under.children()) {
        if (child->name() == first) {
            const Node* found = rest.empty() ? child.get() : child->find(rest);
            if (found) return found;
        }
        // The whole path is passed down, not the rest, since the match may begin at any depth.
        if (const Node* deeper = findPath(*child, path)) return deeper;
    }
    return nullptr;
}

const Node* TableDump::findHandCard(const Node& screenRoot, std::string_view name) {
    const Node* row = findPath(screenRoot, kHandRow);
    if (!row) return nullptr;
    for (const auto& slot : row->children()) {
        const auto* card = slot->getComponent<Pellora::Card>();
        // With two equal cards in the hand the first in row order is returned.
        if (card && slot->activeInHierarchy() && handCardName(*card) == name) return slot.get();
    }
    return nullptr;
}

std::string TableDump::cardName(std::int32_t faceCode) {
    if (faceCode == FaceCode::kBack) return "back";
    if (faceCode == FaceCode::kPrintedJoker) return "PJ";
    // The two special codes are answered before this test. Any other code outside the range prints
    // as "?" and its number, which also keeps such codes away from the array lookups below.
    if (faceCode < FaceCode::kFirst || faceCode > FaceCode::kLast) return "?" + std::to_string(faceCode);
    static constexpr std::array<const char*, 13> ranks = {"A", "2", "3",  "4", "5", "6", "7",
                                                          "8", "9", "10", "J", "Q", "K"};
    static constexpr std::array<char, 4> suits = {'D', 'H', 'C', 'S'};
    // Ranks and suits count from 1 while the arrays count from 0: rank 10 and suit 4 read ranks[9]
    // and suits[3], giving "10S".
    return std::string(ranks[FaceCode::rankOf(faceCode) - 1]) + suits[FaceCode::suitOf(faceCode) - 1];
}

std::string TableDump::quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // A backslash is escaped as well as the quote, so a backslash and n in the text cannot be
        // mistaken for an escaped line break.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void TableDump::write(std::ostream& out) const {
    writeSeats(out);
    writeHand(out);
    writeDecks(out);
    writeControls(out);
    writeMessages(out);
    writeResults(out);
    writePopup(out);
}

void TableDump::writeSeats(std::ostream& out) const {
    if (const Node* local = findPath(root_, kLocalSeat))
        writeSeat(out, *local);
    else
        out << "seat " << kLocalSeat << ": missing\n";
    const Node* chairs = findPath(root_, kOpponentSeats);
    if (!chairs) return;
    // Each child of the container gets a line, hidden seats included, so an opponent's line keeps
    // its place from dump to dump.
    for (const auto& seat : chairs->children()) writeSeat(out, *seat);
}

void TableDump::writeSeat(std::ostream& out, const Node& seat) const {
    out << "seat " << seat.name() << ":";
    if (!seat.activeInHierarchy()) {
        out << " hidden\n";
        return;
    }
    std::string status;
    // Words are joined in the order of kSeatMarks, not the order on screen: a dropped dealer
    // prints "dropped,dealer", and a seat with no mark prints "-".
    for (const auto& [names, word] : kSeatMarks) {
        if (!shown(findAny(seat, names))) continue;
        if (!status.empty()) status += ',';
        status += word;
    }
    out << " name " << quoted(textOf(findAny(seat, kSeatName))) << " balance "
        << quoted(textOf(findAny(seat, kSeatBalance))) << " unit " << quoted(textOf(findAny(seat, kSeatUnit)))
        << " timer " << quoted(textOf(findAny(seat, kSeatTimer))) << " status " << (status.empty() ? "-" : status)
        << "\n";
}

void TableDump::writeHand(std::ostream& out) const {
    const Node* row = findPath(root_, kHandRow);
    if (!row) {
        out << "hand: missing\n";
        return;
    }
    // The strips say each group's verdict; a strip belongs to the group whose first card it lists first.
    std::vector<Pellora::CardGroupScript*> strips;
    // The search starts at the row's parent because the strips need not stand inside the row
    // itself.
    if (const Node* hand = row->parent()) hand->getComponentsInChildren(strips);
    const auto verdictOf = [&strips](const Pellora::Card* first) -> std::string {
        for (const Pellora::CardGroupScript* strip : strips) {
            // Cards are compared by address, not by name, so two groups that begin with equal
            // cards keep their own verdicts. The empty test must come first, as front() on an
            // empty array is undefined.
            if (strip->CardArray.empty() || strip->CardArray.front() != first) continue;
            const std::string label = textOf(strip->GroupType);
            return label.empty() ? "-" : label;
        }
        return "-";
    };

    std::string line;
    std::string group;
    const Pellora::Card* first = nullptr;
    // Moves the collected group into the line with its verdict. Without a first card it does
    // nothing, so a leading gap, a trailing gap or two gaps in a row produce no empty group.
    const auto closeGroup = [&] {
        if (!first) return;
        if (!line.empty()) line += " |";
        line += group + " <" + verdictOf(first) + ">";
        group.clear();
        first = nullptr;
    };
    // A shown slot without a card is the gap between groups, while a hidden slot is passed over
    // and does not split one. The slots QH, QS, gap, 7D without verdicts print "hand: QH QS <-> |
    // 7D <->".
    for (const auto& slot : row->children()) {
        if (!slot->activeInHierarchy()) continue;
        const auto* card = slot->getComponent<Pellora::Card>();
        if (!card) {
            closeGroup();
            continue;
        }
        if (!first) first = card;
        group += " " + handCardName(*card) + (card->isSelected ? "^" : "");
    }
    // The last group has no gap after it, so it is closed here.
    closeGroup();
    out << "hand:" << (line.empty() ? " empty" : line) << "\n";
    out << "points: " << quoted(textOf(findPath(root_, kHandPoints))) << "\n";
}

void TableDump::writeDecks(std::ostream& out) const {
    for (std::string_view name : kDecks) {
        const Node* deck = findPath(root_, name);
        out << name << ": ";
        if (!deck) {
            out << "missing\n";
        } else if (!deck->activeInHierarchy()) {
            out << "hidden\n";
        } else if (const std::string* picture = shownCardPicture(*deck)) {
            // Six is the length of "cards/", which shownCardPicture guarantees at the start:
            // "cards/12" leaves "12".
            const auto code = picture->substr(6);
            // The minus sign is let through so that a negative code reaches cardName too. A
            // picture with letters, such as "cards/abc", prints "?abc" instead of being converted.
            const bool numeric = !code.empty() && code.find_first_not_of("-0123456789") == std::string::npos;
            out << (numeric ? cardName(std::stoi(code)) : "?" + code) << "\n";
        } else {
            out << "empty\n";
        }
    }
}

void TableDump::writeControls(std::ostream& out) const {
    out << "buttons:";
    for (std::string_view name : kButtons) {
        const Node* button = findPath(root_, name);
        if (!shown(button)) continue;
        // "(off)" needs a button component that is not interactable; a shown node without such a
        // component prints its bare name.
        out << " " << name << (button->button() && !button->button()->interactable ? "(off)" : "");
    }
    out << "\npanels:";
    for (std::string_view name : kPanels)
        if (shown(findPath(root_, name))) out << " " << name;
    out << "\n";
}

void TableDump::writeMessages(std::ostream& out) const {
    const Node* message = findPath(root_, kMessageText);
    // A dash means the node is missing or hidden, while "" in quotes means it is shown but has no
    // text. The new game line below keeps the same distinction.
    out << "message: " << (shown(message) ? quoted(textOf(message)) : "-") << "\n";
    const Node* newGame = findPath(root_, kNewGameText);
    out << "new game: " << (shown(newGame) ? quoted(textOf(newGame)) : "-") << "\n";
}

void TableDump::writeResults(std::ostream& out) const {
    const Node* panel = findPath(root_, kResultPanel);
    // The two steps let the rows stand at any depth under the panel; a single path
    // "ResultPanel/Result_Container" would demand that the rest lead directly from the panel.
    const Node* rows = panel ? findPath(*panel, kResultRows) : nullptr;
    if (!shown(rows)) return;
    for (const auto& row : rows->children()) {
        if (!row->activeSelf()) continue;
        std::vector<std::string> cells;
        collectTexts(*row, cells);
        out << "result:";
        for (const std::string& cell : cells) out << " " << quoted(cell);
        out << "\n";
    }
}

void TableDump::writePopup(std::ostream& out) const {
    const PopUpController* popup = PopUpController::getInstance();
    // No popup line at all is printed unless its panel is shown, so the line's presence is itself
    // the sign that a popup is up.
    if (!popup || !shown(popup->Panel)) return;
    out << "popup: " << quoted(textOf(popup->title)) << " " << quoted(textOf(popup->description)) << "\n";
}
