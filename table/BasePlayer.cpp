/*
 * Runs one seat at the table from the room's messages. Each enabled seat hears every message, and
 * react decides by its tag whether the seat acts for the whole table or only when names() finds
 * its own player_id there. TIME messages light the seat's clock through showTimer, and StopTimer
 * puts it out when the turn moves on or the deal changes. Seats also write shared state in
 * GameController: the status line in Message, the turn's length in countTimer and the local
 * player's isPlayerActive, so a branch that writes these normally checks first that the message is
 * about its seat.
 */
#include "table/BasePlayer.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <iterator>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "table/CardRecord.h"
#include "table/TableNodes.h"

using engine::Debug;

namespace Pellora {

namespace {

constexpr int kPointsGame = 1;

// Also false while there is no GameManager, so the caller then takes the path of the other games.
bool pointsGame() {
    const GameManager* game = GameManager::getInstance();
    return game && game->Varient == kPointsGame;
}

// The first character of a UTF-8 text, whole, so a name in any script gives a readable initial.
std::string firstCharacter(const std::string& word) {
    if (word.empty()) return {};
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter gives length 2.
    // Only a single-byte character is put in upper case, since toupper works on one byte and would
    // damage a longer one.
    std::size_t length = 1;
    while (length < word.size() && (static_cast<unsigned char>(word[length]) & 0xc0) == 0x80) ++length;
    std::string c = word.substr(0, length);
    if (length == 1) c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
    return c;
}

// Takes the first character of at most two words: "asha k rao" gives "AK", and a blank name gives
// an empty text. Any leading white space is skipped, but only a space ends a word.
std::string initialsOf(const std::string& name) {
    std::string out;
    std::size_t i = 0;
    for (int words = 0; words < 2; ++words) {
        while (i < name.size() && std::isspace(static_cast<unsigned char>(name[i]))) ++i;
        if (i >= name.size()) break;
        const std::size_t end = name.find(' ', i);
        out += firstCharacter(name.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? name.size() : end;
    }
    return out;
}

}  // namespace

BasePlayer::BasePlayer() : time(GameController::countTimer) {}

// Empty when no user is known. Callers have to treat that as nobody, or it would match a message
// with an empty id.
std::string BasePlayer::localConnectionId() {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

std::string BasePlayer::UppercaseFirst(const std::string& s) {
    if (s.empty()) return {};
    std::string out = s;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The test for "this message is about my seat". An empty seat never matches, not even a message
// whose field is empty.
bool BasePlayer::names(const nlohmann::json& message, const char* key) const {
    return seated() && MessageFields::has(message, key) && MessageFields::text(message, key) == player_id;
}

void BasePlayer::showName(const std::string& shown) {
    Nodes::setText(userName, shown);
    // Initials and colour follow the full name when there is one, so a different text on the label
    // does not change them.
    const std::string& full = _name.empty() ? shown : _name;
    Nodes::setText(Initials, initialsOf(full));
    // Each name keeps its own avatar colour, so a player is found again at a glance.
    static constexpr engine::Color kAvatarColours[] = {engine::Color::rgb(0x5c6bc0), engine::Color::rgb(0xef6c00),
                                                       engine::Color::rgb(0x00897b), engine::Color::rgb(0xc2185b),
                                                       engine::Color::rgb(0x6d4c41), engine::Color::rgb(0x7b1fa2),
                                                       engine::Color::rgb(0x1e88e5), engine::Color::rgb(0x558b2f)};
    if (Image && Image->image()) {
        // The colour comes from a hash, so equal names get equal colours in every seat while the
        // program runs. std::hash does not promise the same value in another run, so the result
        // should not be stored.
        const std::size_t colour = full.empty() ? 0 : std::hash<std::string>{}(full) % std::size(kAvatarColours);
        Image->image()->tint = full.empty() ? Palette::avatar : kAvatarColours[colour];
    }
}

void BasePlayer::setCoinLine(const std::string& coinText, const std::string& symbol) {
    Nodes::setText(Coin, coinText);
    Nodes::setText(Symbol, symbol);
}

void BasePlayer::applyBalance() { setCoinLine("", ""); }

void BasePlayer::Awake() {
    // Kept because OnEnable puts the name back here when the game is not a points game.
    if (userName) initNamePos = userName->position;
}

void BasePlayer::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& /*sender*/, const ChatMessage& message) { onRecivedMassage(message); });
    listen(GameController::onRemoveAllCard, [this] { StopTimer(); });
    listen(GameDelegate::onChangeGame, [this] { onChangeGame(); });
    listen(GameController::onResetPlayer, [this] { ResetPlayer(); });
    listen(GameController::onUpdateCoin, [this] { onUpdateCoin(); });
    // The kind of game is looked up at each enabling, since the same seat can serve different
    // games.
    if (pointsGame()) {
        applyBalance();
    } else {
        Nodes::setText(Symbol, GameController::getCoinPrefix());
        if (userName) userName->position = initNamePos;
    }
}

void BasePlayer::onChangeGame() {
    Nodes::setShown(TimeObject, false);
    Nodes::setText(timerValue, "");
    if (TimerImage) TimerImage->scale.x = 0;
    applyBalance();
    Nodes::setShown(dealerSymbol, false);
}

// Clears only what this seat shows; nothing is sent to the server. Resetting isTimeOn also makes
// the next showTimer call count as a fresh clock, which measures its bar anew.
void BasePlayer::StopTimer() {
    isTimeOn = false;
    if (TimerImage) TimerImage->scale.x = 0;
    time = 0;
    isMyTurn = false;
    Nodes::setShown(TimeObject, false);
    if (playerTurn && playerTurn->image()) playerTurn->image()->tint = Palette::gold;
}

void BasePlayer::ShowHistroyCard() { GameController::showHistoryPanel(player_id); }

void BasePlayer::ShowCard(const CardSet& /*card*/) { StopTimer(); }

void BasePlayer::ResetPlayer() { StopTimer(); }

void BasePlayer::onRecivedMassage(const ChatMessage& message) {
    const nlohmann::json* object = message.object();
    // A message without a readable object has no fields to react to.
    if (!object) return;
    try {
        react(message.tag(), *object);
    } catch (const std::exception& error) {
        // One message's bad field stops this seat's reaction to it alone.
        Debug::Log(std::string("seat ") + player_id + " skipped " + message.tag() + ": " + error.what());
    }
}

// The place of StopTimer relative to the names() test matters. Before the test, it puts out the
// clock in every seat, as when a turn passes on; after it, only the named seat is touched. A field
// that throws leaves the steps before it done.
void BasePlayer::react(const std::string& tag, const nlohmann::json& message) {
    if (tag == "START_DEAL") {
        GameController::resetPlayer();
        StopTimer();
        GameController::Message.clear();
        ResetPlayer();
    } else if (tag == "TOSS_CARD") {
        if (!names(message)) return;
        // A record that does not read as a card is ignored, and the seat stays as it was.
        if (const auto card = CardRecord::read(message)) tossCard(*card);
    } else if (tag == "DEALER") {
        // A dealer nobody at this table is would take the mark off the real one.
        if (!atThisTable(MessageFields::text(message, "PLAYER"))) return;
        // Run in every seat, so the mark appears at the new dealer and disappears from the
        // previous one in the same message.
        Nodes::setShown(dealerSymbol, names(message));
        RemoveTossCard();
    } else if (tag == "CARDS_INFO") {
        // Only the dealt seat speaks: a deal to somebody no seat holds leaves the status line alone.
        if (!names(message)) return;
        const nlohmann::json& cards = MessageFields::array(message, "CARDS");
        Debug::Log("My Cards " + cards.dump());
        if (DistributeCard(cards)) GameController::Message = "Cards have been distributed.";
    } else if (tag == "TURN") {
        // Comes before the test so that the seat whose turn just ended drops its clock, though the
        // message names the next player.
        StopTimer();
        if (!names(message)) return;
        GameController::Message = MessageFields::text(message, "DISPLAY_NAME") + " turn";
        // showTimer later uses this as the length of a full bar, so it has to be set before the
        // turn's first TIME message.
        GameController::countTimer = static_cast<float>(MessageFields::int32(message, "TIME"));
        TurnPlayer();
    } else if (tag == "CURRENT_TURN") {
        const std::string me = localConnectionId();
        // Acts only when VALUE is this device's own user. For anybody else's turn the message is
        // ignored, and running clocks are left alone.
        if (me.empty() || MessageFields::text(message, "VALUE") != me) return;
        StopTimer();
        // The turn's owner by connection id: two players may well show the same name.
        if (!names(message)) return;
        GameController::Message = MessageFields::text(message, "DISPLAY_NAME") + " turn";
        TurnPlayer();
    } else if (tag == "TIME") {
        onTime(message);
    } else if (tag == "TIMER_STOP") {
        if (names(message)) StopTimer();
    } else if (tag == "REQUEST_DECLARE") {
        StopTimer();
    } else if (tag == "YOUR_NEW_CARD") {
        if (!names(message)) return;
        if (const auto card = CardRecord::read(message)) addCard(*card);
    } else if (tag == "YOUR_DEAL_CARD") {
        if (!names(message)) return;
        if (const auto card = CardRecord::read(message)) addDealCard(*card);
    } else if (tag == "MY_CARD") {
        if (!names(message)) return;
        StopTimer();
        if (const auto face = CardRecord::face(message, "INDEX")) ShowCard(CardSet(face->index));
    } else if (tag == "LEAVE_EXTRA_CARD") {
        if (names(message))
            DiscardExtraCard(MessageFields::text(message, "VALUE"), MessageFields::text(message, "CARD_TYPE"));
    } else if (tag == "PACK_PLAYER") {
        if (!names(message)) return;
        playerStatus = kStatusDropped;
        pack_player();
    } else if (tag == "TOTAL_POINT") {
        onTotalPoint(message);
    } else if (tag == "WINNER") {
        // Every clock stops when the deal is won, but only the winner's seat clears the status
        // line.
        StopTimer();
        GameController::resetPlayer();
        if (names(message)) GameController::Message.clear();
    } else if (tag == "ROOM_INFO") {
        onRoomInfo(message);
    } else if (tag == "SYNCHRONIZED_PLAYER") {
        // Taken only by the local player's seat, and only while that seat's id is still the
        // current connection id.
        if (!isLocal() || !names(message, "PLAYER_ID") || player_id != localConnectionId()) return;
        GameController::isPlayerActive = MessageFields::flag(message, "STATUS");
        UpdatePlayer(message);
    }
}

// An empty id and "-1" stand for nobody. The local user counts as present without a look at the
// chairs; others must be found in a chair.
bool BasePlayer::atThisTable(const std::string& playerId) const {
    if (playerId.empty() || playerId == "-1") return false;
    if (playerId == localConnectionId()) return true;
    const engine::Node* chairs = TableNodes::near(node(), TableNodes::kChairs);
    // Without a chairs node to search, the seat can vouch only for itself.
    if (!chairs) return names(nlohmann::json{{"PLAYER", playerId}});
    for (const auto& chair : chairs->children())
        if (const auto* seat = chair->getComponent<BasePlayer>(); seat && seat->player_id == playerId) return true;
    return false;
}

void BasePlayer::onTime(const nlohmann::json& message) {
    if (!names(message)) {
        // Hides the clock without resetting isTimeOn, which is why showTimer also checks whether
        // TimeObject is active.
        Nodes::setShown(TimeObject, false);
        return;
    }
    const std::int32_t left = MessageFields::int32(message, "VALUE");
    const bool normalTime = MessageFields::flag(message, "TIMER_TYPE");
    showTimer(left, normalTime);
    // Within the last kClockSeconds of the extra time, each TIME message plays the clock sound,
    // and vibrates if the player's setting is 1.
    if (!normalTime && left <= kClockSeconds) {
        GameController::clockPlay();
        if (engine().prefs().GetInt(PrefKeys::VIBRATION) == 1) engine().platform().vibrate();
    }
}

void BasePlayer::showTimer(int secondsLeft, bool normalTime) {
    // True for the first reading after StopTimer, or after another player's TIME message hid this
    // clock.
    const bool freshPhase = !isTimeOn || (TimeObject && !TimeObject->activeSelf());
    isTimeOn = true;
    time = static_cast<float>(secondsLeft);
    Nodes::setShown(TimeObject, true);
    const engine::Color colour = normalTime ? Palette::online : Palette::offline;
    if (TimeObject && TimeObject->image()) TimeObject->image()->tint = colour;
    Nodes::setText(timerValue, std::to_string(secondsLeft));
    // The avatar's ring lights in the clock's colour: whose turn it is shows from across the table.
    if (playerTurn && playerTurn->image()) playerTurn->image()->tint = colour;
    if (!TimerImage) return;
    // The bar is full at the start of the turn (or of the extra time) and empties with the clock.
    if (freshPhase || secondsLeft > barFull_)
        barFull_ = normalTime ? std::max<float>(GameController::countTimer, 1) : 1;
    // A reading above the full length becomes the new full length, so the ratio stays within 1.
    // With countTimer at 30, a fresh normal clock reading 15 shows half a bar. The minimum of 1
    // above keeps the division away from zero.
    barFull_ = std::max(barFull_, static_cast<float>(secondsLeft));
    TimerImage->scale.x = std::clamp(static_cast<float>(secondsLeft) / barFull_, 0.0f, 1.0f);
    if (TimerImage->image()) TimerImage->image()->tint = colour;
}

void BasePlayer::onTotalPoint(const nlohmann::json& message) {
    if (names(message)) {
        playerStatus = MessageFields::int32(message, "STATE");
        if (pointsGame()) {
            applyBalance();
            if (playerStatus == kStatusDropped) setCoinLine("Drop", "");
        } else {
            const std::string score = MessageFields::text(message, "SCORE");
            // Tests whether the score parsed, not its value, so a score of 0 still gets "pts"
            // while a text that is no number gets no unit.
            Nodes::setText(Symbol, MessageFields::parseInt32(score) ? "pts" : "");
            if (playerStatus == kStatusDropped)
                setCoinLine("Drop", "");
            else
                Nodes::setText(Coin, score);
        }
    }
    // Runs in every seat, named or not.
    updateStatus();
}

void BasePlayer::onRoomInfo(const nlohmann::json& message) {
    const std::int32_t addressee = MessageFields::int32(message, "PLAYER_NAME");
    // -1 addresses everybody. Any other number is compared with the local id read as a number, so
    // a device whose id does not parse skips messages meant for one member.
    if (addressee != -1) {
        // Meant for one member only: this device acts on it when it is that member.
        const auto me = MessageFields::parseInt32(localConnectionId());
        if (!me || *me != addressee) return;
    }
    if (!seated()) return;
    for (const nlohmann::json& entry : MessageFields::array(message, "ROOM_DATA")) {
        // The first entry with this seat's id is used and the rest are not looked at. A seat
        // missing from the list keeps its state.
        if (MessageFields::text(entry, "PLAYER_ID") != player_id) continue;
        playerStatus = MessageFields::int32(entry, "PLAYER_STATUS");
        // isPlayerActive is shared and describes the local player, so opponents' seats must not
        // write it.
        if (isLocal()) GameController::isPlayerActive = MessageFields::flag(entry, "STATUS");
        // A room state for every member carries nobody's hand, each being private: its empty list (sent
        // again whenever someone drops or leaves mid-deal) is not an empty hand.
        const bool handUnsaid = addressee == -1 && MessageFields::has(entry, "CARDS") && entry.at("CARDS").is_array() &&
                                entry.at("CARDS").empty();
        // Skipping UpdatePlayer leaves the shown cards alone while the new status still takes
        // effect. An empty list in a message addressed to this member is passed on as a real one.
        if (!handUnsaid) UpdatePlayer(entry);
        updateStatus();
        return;
    }
}

}  // namespace Pellora
