#include "tools/headless/TablePlayer.h"

#include <charconv>
#include <optional>
#include <ostream>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "hand/BotStrategy.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "hand/Draggable.h"
#include "hand/HandSolver.h"
#include "link/CardSet.h"
#include "link/ChatMessage.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/RoomOperations.h"
#include "link/RoomResults.h"
#include "table/GameScene.h"
#include "table/Player.h"

using Pellora::BotStrategy;
using Pellora::Card;
using Pellora::GameController;
using Pellora::HandSolver;

namespace {

const std::string kCanvas = "GameScene/Canvas/";

// Server values come as JSON numbers or strings; both read as their text.
std::string textOf(const nlohmann::json& msg, const char* key) {
    auto it = msg.find(key);
    if (it == msg.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

bool truthy(const nlohmann::json& msg, const char* key) {
    auto it = msg.find(key);
    if (it == msg.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    const std::string text = textOf(msg, key);
    return text == "true" || text == "True" || text == "1";
}

// Messages that mean the table moves on; the keep-alive and the clock's ticks do not count.
bool isProgress(const std::string& tag) { return tag != "CONNECTION" && tag != "TIME" && !tag.empty(); }

}  // namespace

TablePlayer::TablePlayer(engine::Engine& engine, std::ostream& out, Options options)
    : engine_(engine), out_(out), options_(options), driver_(engine) {}

TablePlayer::~TablePlayer() = default;

void TablePlayer::start() {
    const UserController* user = UserController::getInstance();
    userId_ = user ? user->ConnectionId : std::string();
    // The lobby's choice of a practice Points table at its fixed stake, written as the lobby writes it;
    // the table screen's own search then finds or makes the room, as it does for a player.
    if (GameManager* game = GameManager::getInstance()) {
        game->GameType = Game::PRACTICE;
        game->Varient = 1;
        game->VarientType = 0;
        game->NumberofUser = options_.seats;
        game->Price = 1;
        game->Table = TableType::None;
        game->isPreRoom = false;
    }
    engine_.prefs().SetInt(PrefKeys::GameMode, Game::Public);
    engine_.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    engine_.prefs().SetString(PrefKeys::TABLE_ID, "");

    chat_ = GameController::onRecivedMassage.subscribe(
        [this](const std::string&, const ChatMessage& message) { onMessage(message); });
    joined_ = ListnerDelegate::onRoomJoinDone.subscribe([this](const RoomResult& r) { onJoined(r); });
    lastProgress_ = std::chrono::steady_clock::now();
    out_ << "looking for a practice Points table for " << options_.seats << "\n";
    openTable();
}

void TablePlayer::onJoined(const RoomResult& result) {
    if (!roomId_.empty() || result.result != 0 || result.room.id.empty()) return;
    roomId_ = result.room.id;
    out_ << "joined table room " << roomId_ << "\n";
}

void TablePlayer::openTable() {
    driver_.open("GameScene");
    engine::Node* canvas = engine_.find("GameScene/Canvas");
    scene_ = canvas ? canvas->getComponent<Pellora::GameScene>() : nullptr;
    if (!scene_ || !scene_->cardHolder) return fail("the table screen GameScene did not open");
    out_ << "table screen open\n";
}

void TablePlayer::fail(const std::string& reason) {
    // Whatever the table says after the last deal (the next one starting) is no longer this run's.
    if (!failure_.empty() || finished()) return;
    failure_ = reason;
    if (!scene_) return;
    // What the screen showed, so a stuck turn says why it stuck.
    failure_ += " [deal " + std::to_string(deal_) + ", my turn " + (GameController::isMyTurn ? "yes" : "no") +
                ", cards in hand " + std::to_string(scene_->cardHolder->shownCardCount()) + ", decks react " +
                (scene_->decksReact() ? "yes" : "no") + ", draw asked " + (drawAsked_ ? "yes" : "no") + ", turn done " +
                (turnDone_ ? "yes" : "no") + ", wild rank " + std::to_string(GameController::JokerCard) + "]";
}

void TablePlayer::trace(const std::string& line) {
    if (options_.verbose) out_ << "  table: " << line << "\n";
}

bool TablePlayer::me(const nlohmann::json& msg) const { return !userId_.empty() && textOf(msg, "PLAYER") == userId_; }

void TablePlayer::onMessage(const ChatMessage& message) {
    const nlohmann::json* object = message.object();
    if (!object) return;
    const nlohmann::json& msg = *object;
    const std::string& tag = message.tag();
    if (isProgress(tag)) {
        lastProgress_ = std::chrono::steady_clock::now();
        trace("heard " + message.text());
    }
    const bool mine = me(msg);

    if (tag == "START_DEAL") {
        ++deal_;
        results_.clear();
        groupsDue_ = false;
        openFace_ = -1;
    } else if (tag == "OPEN_CARD") {
        openFace_ = CardSet::fromJson(msg).index;
    } else if (tag == "MY_CARD") {
        // A face that is not a number leaves the open deck unknown; the closed deck is drawn then.
        const std::string face = textOf(msg, "INDEX");
        std::int32_t value = -1;
        const auto [end, error] = std::from_chars(face.data(), face.data() + face.size(), value);
        openFace_ = error == std::errc() && end == face.data() + face.size() ? value : -1;
    } else if (tag == "YOUR_DEAL_CARD") {
        openFace_ = -1;  // the open pile's next card shows with the next discard
    } else if (tag == "TURN") {
        drawAsked_ = false;
        turnDone_ = false;
    } else if ((tag == "REQUEST_SHOW_CARD" || tag == "GAME_FINISH") && mine) {
        groupsDue_ = true;
    } else if (tag == "RESULT") {
        results_.push_back(
            {textOf(msg, "DISPLAY_NAME"), textOf(msg, "PLAYER"), textOf(msg, "POINT"), truthy(msg, "WINNER")});
    } else if (tag == "ROUND_FINISH") {
        endOfDeal();
    } else if (mine && (tag == "COMMAND_REFUSED" || tag == "CANT_PICK")) {
        fail("the table refused a move (" + tag + "): " + textOf(msg, "VALUE"));
    } else if (mine && tag == "DONT_SHOW") {
        fail("the table refused the show: " + textOf(msg, "ROOM_MESSAGE"));
    } else if (mine && tag == "INVALID_DACLARATION") {
        fail("the table judged the declaration invalid: " + textOf(msg, "VALUE"));
    } else if (mine && (tag == "LEAVE_EXTRA_CARD" || tag == "PACK_PLAYER")) {
        fail("the player's turn ran out (" + tag + ")");
    } else if (mine && (tag == "ROOM_FULL" || tag == "LEAVE_FOR_COIN")) {
        fail("the table did not seat the player (" + tag + ")");
    } else if (tag == "CLOSE_ROOM" || tag == "NO_OPPONENT") {
        fail("the table closed (" + tag + ")");
    }
}

void TablePlayer::endOfDeal() {
    if (deal_ == 0) return;
    ++dealsDone_;
    std::string winner = "nobody";
    std::string points;
    for (const ResultRow& row : results_) {
        const std::string name = row.player == userId_ ? row.name + " (this player)" : row.name;
        if (row.winner) winner = name;
        points += (points.empty() ? "" : ", ") + name + " " + row.points;
    }
    out_ << "deal " << dealsDone_ << ": winner " << winner << "; points: " << points << "\n";
}

void TablePlayer::step() {
    if (failed() || finished()) return;
    const auto quiet = std::chrono::steady_clock::now() - lastProgress_;
    if (quiet > std::chrono::duration<double>(options_.quietSeconds))
        return fail("the table showed no progress for " + std::to_string(static_cast<int>(options_.quietSeconds)) +
                    " s (deal " + std::to_string(deal_) + ")");
    if (!scene_) return;
    // The game's result question covers the table; this player stays for the table's next deal, which
    // closes it ("Play again" would take it to another table).
    if (shown("resultPopUp")) return;
    // Every decision needs the deal's wild rank.
    if (GameController::JokerCard < 1 || GameController::JokerCard > 13) return;
    // A drag still under way: the hand is not settled yet. (A card flying into the hand is not in it
    // yet, so the hand's count tells that one; the opponents' flying cards do not matter.)
    if (Pellora::Draggable::Hold) return;
    // Dealt cards turn face up one after another; a person reads the hand once they all have.
    for (const Card* card : handCards())
        if (card->node().scale.x < 0.999f) return;

    if (groupsDue_ && (shown("Declarebtn") || shown("SyncDeclarePanel"))) return submitGroups();
    if (!GameController::isMyTurn || turnDone_) return;
    const int cards = scene_->cardHolder->shownCardCount();
    if (cards == 13 && !drawAsked_ && scene_->decksReact()) return draw();
    if (cards == 14) return finishOrDiscard();
}

void TablePlayer::leave() {
    if (!scene_) return;
    trace("leaves through the menu");
    // The last deal's result pop-up, when it still covers the table, offers the way out itself.
    if (shown("resultPopUp")) {
        tap("resultPopUp/Box/NoBtn");
        return;
    }
    if (!shown("GameBar/BackButton") || !tap("GameBar/BackButton")) return;
    if (!shown("MenuPanel") || !tap("MenuPanel/Box/LeaveBtn")) return;
    if (shown("QuitGamePanel")) tap("QuitGamePanel/Box/YesBtn");
}

std::vector<Card*> TablePlayer::handCards() const {
    std::vector<Card*> cards;
    for (engine::Node* slot : scene_->cardHolder->shownSlots())
        if (Card* card = slot->getComponent<Card>()) cards.push_back(card);
    return cards;
}

// Where a finger would touch the node: a place of it that nothing else covers, found through the real
// hit test. Other widgets (a status line, a badge, the next card of the row) may lie over part of it.
std::optional<engine::Vec2> TablePlayer::touchPoint(engine::Node& target) {
    const engine::Rect area = target.worldRect();
    for (float fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
        for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f, 0.05f}) {
            const engine::Vec2 point{area.x + area.width * fx, area.y + area.height * fy};
            for (engine::Node* hit = engine_.input().hitTest(point); hit; hit = hit->parent())
                if (hit == &target) return point;
        }
    }
    return std::nullopt;
}

bool TablePlayer::tap(engine::Node& target) {
    const auto point = touchPoint(target);
    if (!point) {
        const engine::Node* over = engine_.input().hitTest(target.worldRect().center());
        fail("nothing of " + target.path() + " can be touched: " + (over ? over->path() : "nothing") + " covers it");
        return false;
    }
    driver_.tapAt(*point);
    return true;
}

// A finger pressed on the node, moved to `to` in a few frames and lifted there.
bool TablePlayer::drag(engine::Node& target, engine::Vec2 to) {
    const auto from = touchPoint(target);
    if (!from) {
        fail("nothing of " + target.path() + " can be touched to drag it: other widgets cover it");
        return false;
    }
    constexpr int kSteps = 6;
    auto& input = engine_.input();
    input.pointerDown(*from);
    for (int i = 1; i <= kSteps; ++i) {
        const float k = static_cast<float>(i) / kSteps;
        input.pointerMove(*from + (to - *from) * k);
        driver_.frame();
    }
    input.pointerUp(to);
    driver_.frame();
    return true;
}

bool TablePlayer::tap(const std::string& name) {
    engine::Node* node = engine_.find(kCanvas + name);
    if (!node || !node->activeInHierarchy()) {
        fail("the table screen shows no " + name);
        return false;
    }
    return tap(*node);
}

bool TablePlayer::shown(const std::string& name) const {
    const engine::Node* node = engine_.find(kCanvas + name);
    return node && node->activeInHierarchy();
}

void TablePlayer::draw() {
    std::vector<std::int32_t> faces;
    for (const Card* card : handCards()) faces.push_back(card->Index);
    const bool open = openFace_ > 0 && BotStrategy::takeOpenCard(faces, openFace_, GameController::JokerCard);
    // An opponent's discard may still be flying over the decks: a person waits until it has landed.
    engine::Node* deck = engine_.find(kCanvas + (open ? "openDeck" : "closeDeck"));
    const auto point = deck ? touchPoint(*deck) : std::nullopt;
    if (!point) return;
    drawAsked_ = true;
    trace(std::string("draws from the ") + (open ? "open" : "closed") + " deck");
    driver_.tapAt(*point);
}

void TablePlayer::finishOrDiscard() {
    const std::vector<Card*> cards = handCards();
    std::vector<std::int32_t> faces;
    for (const Card* card : cards) faces.push_back(card->Index);
    const std::int32_t wild = GameController::JokerCard;
    const std::int32_t finishWith = BotStrategy::declareWith(faces, wild);
    turnDone_ = true;
    if (finishWith >= 0) {
        trace("shows with card " + std::to_string(cards[static_cast<std::size_t>(finishWith)]->CardID));
        if (!select(*cards[static_cast<std::size_t>(finishWith)])) return;
        if (!tap("ShowBtn")) return;
        if (!shown("GameFinishPanel")) return fail("the finish confirmation did not open");
        tap("GameFinishPanel/Box/YesBtn");
        return;
    }
    const std::int32_t discard = BotStrategy::chooseDiscard(faces, wild);
    trace("discards card " + std::to_string(cards[static_cast<std::size_t>(discard)]->CardID));
    if (!select(*cards[static_cast<std::size_t>(discard)])) return;
    if (!shown("Discard")) return fail("the Discard button did not show for one selected card");
    tap("Discard");
}

// Only the wanted card stays selected; the tap goes where a finger would, through the hit test.
bool TablePlayer::select(Card& card) {
    for (Card* other : handCards())
        if (other != &card && other->isSelected) tap(other->node());
    if (!card.isSelected) tap(card.node());
    if (!card.isSelected) {
        fail("tapping card " + std::to_string(card.CardID) + " did not select it");
        return false;
    }
    return true;
}

void TablePlayer::submitGroups() {
    groupsDue_ = false;
    arrangeHand();
    const std::string panel = shown("Declarebtn") ? "Declarebtn" : "SyncDeclarePanel";
    tap(panel + "/SubmitBtn");
}

void TablePlayer::arrangeHand() {
    const std::vector<Card*> cards = handCards();
    std::vector<std::int32_t> faces;
    for (const Card* card : cards) faces.push_back(card->Index);
    if (faces.empty() || faces.size() > 14) return;
    const HandSolver::Arrangement best = HandSolver::best(faces, GameController::JokerCard);
    std::vector<std::vector<Card*>> melds;
    for (const auto& group : best.groups) {
        melds.emplace_back();
        for (std::int32_t position : group) melds.back().push_back(cards[static_cast<std::size_t>(position)]);
    }
    // The cards in no meld stay after the melds, in whatever groups the row leaves them.
    if (arrangeWithGroupButton(melds))
        trace("grouped " + std::to_string(melds.size()) + " melds with the Group button");
    else
        fail("the Group button did not put the " + std::to_string(melds.size()) + " melds together");
}

// Grouping as a person does: select a meld's cards in order and tap Group, which moves them to the
// left end as a group of their own. Each Group takes one of the hand's few separators; drawn cards
// arrive behind one each, so when too few are free the row is gathered first.
bool TablePlayer::arrangeWithGroupButton(const std::vector<std::vector<Card*>>& melds) {
    Pellora::CardHolderScript& holder = *scene_->cardHolder;
    if (freeSpaces() < melds.size()) gatherCards();
    if (freeSpaces() < melds.size()) return false;
    for (auto meld = melds.rbegin(); meld != melds.rend(); ++meld) {
        if (meld->size() < 2) return false;
        for (Card* card : handCards())
            if (card->isSelected) tap(card->node());
        for (Card* card : *meld) tap(card->node());
        if (!shown("GroupBtn")) return false;
        tap("GroupBtn");
    }
    // The row must now start with the melds, each closed by a separator unless it ends the row.
    const std::vector<engine::Node*> slots = holder.shownSlots();
    std::size_t at = 0;
    for (const auto& meld : melds) {
        for (const Card* card : meld)
            if (at >= slots.size() || slots[at++] != &card->node()) return false;
        if (at < slots.size() && slots[at++]->getComponent<Card>()) return false;
    }
    return true;
}

std::size_t TablePlayer::freeSpaces() const {
    std::size_t free = 0;
    for (const engine::Node* space : scene_->cardHolder->SpaceArray)
        if (space && !space->activeSelf()) ++free;
    return free;
}

// Frees the hand's separators as a person does: every card dragged to the left end of the row, so the
// separators all end up together at the right end, where they tidy themselves away.
void TablePlayer::gatherCards() {
    const std::vector<Card*> cards = handCards();
    for (Card* card : cards) {
        const std::vector<engine::Node*> slots = scene_->cardHolder->shownSlots();
        if (slots.empty()) return;
        const engine::Rect first = slots.front()->worldRect();
        if (!drag(card->node(), {first.x - first.width * 0.5f, first.y + first.height * 0.5f})) return;
    }
    // The separators tidy themselves at the physics steps.
    driver_.advance(0.2);
}
