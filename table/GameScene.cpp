/*
 * Drives the table screen from server messages, events raised by the hand and seats, and the
 * player's button presses. A message enters at onRecivedMassage, is dropped by handle if it names
 * someone not seated here, and then runs through the turn, declaration, end-of-deal and table
 * handlers until one of them recognises its tag. The handlers mostly show or hide widgets and set
 * the static flags of GameController and Player, which other table components read. The seated_
 * set, rebuilt by onRoomInfo, decides whose messages count. Start must find and hide the widgets
 * before play, while OnEnable subscribes to the events.
 */
#include "table/GameScene.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <system_error>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/MessageFields.h"
#include "link/TurnManager.h"
#include "table/DeclarePanel.h"
#include "table/FinishGameScript.h"
#include "table/GameSynchronize.h"
#include "table/Opponent.h"
#include "table/Player.h"
#include "table/TableNodes.h"
#include "table/TableResultRow.h"

using json = nlohmann::json;

using engine::Debug;

namespace Pellora {

namespace {
// Compared with the session's Varient: on such a table neither dropRule nor onCardSelected offers
// the Drop button.
constexpr int kDealsTable = 2;
constexpr int kPracticeGame = 3;
// Compared with the GameMode preference, not with Varient, although both constants are 2. It picks
// the waiting text that mentions the table's creator.
constexpr int kPrivateTable = 2;
// A hand holds 13 cards before the draw and 14 between the draw and the discard. Comparing
// handCount with these two numbers tells which half of the turn the player is in.
constexpr int kFullHand = 13;
constexpr int kDrawnHand = 14;
constexpr int kFrontSibling = 100;
constexpr const char* kLobby = "RummyLobby";
constexpr const char* kNotDeclareHide = "HideDeclarePanel";
constexpr const char* kArrival = "CardArrival";
constexpr const char* kHeartbeat = "connectionstate";

void setCanLeave(bool value) {
    if (TurnManager* turn = TurnManager::getInstance()) turn->setCanLeave(value);
}

GameManager* session() { return GameManager::getInstance(); }

// Without a session this gives 0, which differs from kDealsTable, so the Drop button can still be
// offered.
int varient() { return session() ? session()->Varient : 0; }

// 12.5 becomes "12.50". The largest float has 39 digits before the point, so with sign, point, two
// decimals and terminator it needs 44 of the 48 characters.
std::string twoDecimals(float amount) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    return text;
}

void setShown(engine::Node* node, bool shown) { Nodes::setShown(node, shown); }

// Destroying a node takes it out of its parent's children at once, so the list is copied first.
void destroyChildren(engine::Node* parent) {
    if (!parent) return;
    std::vector<engine::Node*> children;
    for (const auto& child : parent->children()) children.push_back(child.get());
    for (engine::Node* child : children) child->destroy();
}

std::string text(const json& msg, const char* key) { return MessageFields::text(msg, key); }
}  // namespace

// ---- life ------------------------------------------------------------------------------------------

void GameScene::Awake() { ConnectionSignal = kConnectionCredit; }

void GameScene::Start() {
    setShown(InsufficientPopUp, false);
    setShown(SoundPanel, false);
    // The panel is put at its parent's origin at full scale while it is being hidden, because
    // onShowGameFinish later does no more than activate it.
    if (GameFinishPanel) {
        GameFinishPanel->position = {0, 0};
        GameFinishPanel->scale = {1, 1};
        GameFinishPanel->setActive(false);
    }
    for (Node* panel :
         {TableIDPopUp, resultPopUp, TableJoinPopUp, splitResultPanel, QuitGamePanel, MessagePanel, BuyCoin})
        setShown(panel, false);
    engine().platform().setKeepAwake(true);

    Node& screen = node();
    // Looks a widget up by name when its field is still null, so a node assigned beforehand wins.
    // The lookups have to come before the loop that hides the controls, or a Discard found by name
    // would stay visible.
    auto byName = [&screen](Node*& field, const char* name) {
        if (!field) field = screen.find(name);
    };
    byName(CardPosition, "CardPosition");
    byName(Discard, "Discard");
    byName(cardPack, "closeDeck");
    byName(openDeck, "openDeck");
    byName(BendCard, "closeDeck/Bend");
    byName(currentPlayer, "currentPlayer");
    byName(chairs, "chairs");
    byName(dealCardPanel, "DealCardPanel");

    if (ConnectionError) ConnectionError->setAsFirstSibling();
    for (Node* control : {Declarebtn, GroupBtn, ShowBtn, DropBtn, SortBtn, DisCardBtn, ResultPanel, Discard})
        setShown(control, false);
    if (dealCardPanel) dealCardPanel->setAsFirstSibling();
    // The decks start locked and are opened by a message that gives the local player the turn.
    setDecks(false);

    if (const GameManager* game = session())
        Debug::Log("varient : " + std::to_string(game->Varient) + " varient_type : " +
                   std::to_string(game->VarientType) + " Game_type : " + std::to_string(game->GameType));
    setShown(BackButton, true);
    // The first beat comes after one full interval, so the credit set in Awake is untouched until
    // then.
    InvokeRepeating(kHeartbeat, kHeartbeatSeconds, kHeartbeatSeconds, [this] { connectionstate(); });
}

// Everything the screen reacts to is subscribed here. The status line is emptied first, since
// Message is static and could still hold the text of an earlier table.
void GameScene::OnEnable() {
    GameController::Message.clear();
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
    listen(CardHolderScript::onUpdateGamePoint, [this](std::int32_t point) { onUpdateGamePoint(point); });
    listen(GameController::onCardSelected, [this](Node* card) { onCardSelected(card); });
    listen(GameController::onAddCardFromCloseDeck, [this](const CardSet& card) { onAddCardFromCloseDeck(card); });
    listen(GameController::onAddCardFromOpenDeck, [this](const CardSet& card) { onAddCardFromOpenDeck(card); });
    listen(GameController::onShowGameFinish, [this](Node* card) { onShowGameFinish(card); });
    listen(GameController::onShowCards, [this] { onShowCards(); });
    listen(GameController::onShowRummyTableID, [this](const std::string& id) { onShowRummyTableID(id); });
    listen(GameController::onShowRummyTableJoin, [this] { onShowRummyTableJoin(); });
    listen(GameController::onResetPlayer, [this] { onResetPlayer(); });
    listen(GameDelegate::onChangeGame, [this] { onChangeGame(); });
}

void GameScene::OnDisable() {
    GameController::Message.clear();
    // Drops pending web requests, so that an answer does not arrive for a screen that is switched
    // off.
    requests_.cancelAll();
}

void GameScene::OnDestroy() {
    // The turn state outlives the screen; it must not keep pointing at this screen's bars.
    if (TurnManager* turn = TurnManager::getInstance()) {
        turn->MessageBar = nullptr;
        turn->ResultBar = nullptr;
    }
}

void GameScene::Update() {
    if (engine().input().backPressed()) BackButtonAction();
    // The status line is copied every frame, so other code changes it just by assigning
    // GameController::Message, with no event to raise.
    Nodes::setText(NewGameStartedText, GameController::Message);
}

// ---- who a message is about -----------------------------------------------------------------------

std::string GameScene::localId() {
    // Gives an empty string when there is no user. Callers compare ids as text, so an empty id
    // matches no real player.
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

bool GameScene::isMe(const json& msg) const { return MessageFields::isLocalPlayer(msg, localId()); }

// A message naming a player nobody at this table is: it must not move the local table's state.
bool GameScene::isStranger(const json& msg) const {
    // A message without a PLAYER concerns the whole table and passes. With the local id "7" and
    // seated_ holding "7" and "9", a message about "9" passes and one about "12" is a stranger's.
    // Until a ROOM_INFO has filled seated_, any other player named counts as a stranger.
    const std::string player = text(msg, "PLAYER");
    if (player.empty() || player == localId()) return false;
    return !seated_.contains(player);
}

// ---- the handler ----------------------------------------------------------------------------------

void GameScene::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    // An exception from a malformed field ends the handling of this one message and is logged, so
    // later messages still get through. Widgets and flags changed before the throw keep their new
    // state.
    try {
        Debug::Log(message.text());
        const json* msg = message.object();
        if (!msg) return;
        // The balance is redrawn with each message that carries an object, before the tag is
        // looked at, so a changed Coin shows up without an event of its own.
        setCoins();
        const std::string& tag = message.tag();
        handle(tag, *msg);
        // These tags mean play is running or a show has just been asked for, so the flag is
        // cleared after the handler has run. SendGroupCards depends on it: after GAME_FINISH it is
        // true and the groups go out as finalCardDone, while after REQUEST_SHOW_CARD it is false
        // and they go out as cardDeclare, unless the synchroniser says otherwise.
        if (tag == "TOSS_CARD" || tag == "CARDS_INFO" || tag == "TURN" || tag == "CURRENT_TURN" ||
            tag == "REQUEST_SHOW_CARD")
            GameController::isGameOver = false;
    } catch (const std::exception& error) {
        Debug::Log(std::string("GameScene: ") + message.tag() + " not handled: " + error.what());
    }
}

// Each handler returns true for a tag it owns, even if the message was for another player and
// changed nothing, so the later handlers do not see it. A new tag belongs in one handler alone,
// because the first match ends the chain.
void GameScene::handle(const std::string& tag, const json& msg) {
    const bool me = isMe(msg);
    if (!me && isStranger(msg)) {
        Debug::Log("GameScene: " + tag + " about a player not at this table, ignored");
        return;
    }
    if (handleTurn(tag, msg, me)) return;
    if (handleDeclaration(tag, msg, me)) return;
    if (handleEndOfDeal(tag, msg, me)) return;
    handleTable(tag, msg, me);
}

// Covers the deal, the toss and the turns. Most branches react differently to the local player and
// to others, and a wrong test of "me" would open the decks or the Drop button out of turn.
bool GameScene::handleTurn(const std::string& tag, const json& msg, bool me) {
    if (tag == "START_DEAL") {
        setCanLeave(true);
        setPackIcon(false);
        GameController::removeAllCards();
        destroyChildren(Result_Container);
        setShown(ResultPanel, false);
        // Through the picture's tint, which the next open card sets back to opaque white.
        if (openDeck && openDeck->image()) openDeck->image()->tint.a = 0;
        // Clears the joker of the last deal, and the bend card below goes back to its neutral
        // picture to match.
        GameController::JokerCard = -1;
        setShown(Declarebtn, false);
        GameController::isGameOver = false;
        if (BendCard && BendCard->image()) BendCard->image()->sprite = "cards/-1";
        setShown(TableIDPopUp, false);
        setShown(TableJoinPopUp, false);
        // The last deal's finishing card leaves the slot with the rest of that deal.
        GameDelegate::clearFinish();
    } else if (tag == "TOSS_CARD") {
        setShown(MessagePanel, false);
        setBestFit(true);
        GameController::GameStarted = true;
        setShown(DropBtn, false);
        if (me) setPackIcon(false);
    } else if (tag == "TOSS_WINNER") {
        GameController::Message = text(msg, "DISPLAY_NAME") + " won the toss.";
    } else if (tag == "CARDS_INFO") {
        GameController::GameStarted = true;
        setShown(DropBtn, false);
        setShown(MessagePanel, false);
        setBestFit(true);
    } else if (tag == "TURN" || tag == "CURRENT_TURN") {
        // The buttons of the previous turn go first, whoever is next. The local branch then brings
        // back what the new turn allows.
        setShown(ShowBtn, false);
        setShown(DisCardBtn, false);
        // The discard control of a card picked in the turn before goes with that turn.
        setShown(Discard, false);
        if (me) {
            // The vibration is the screen's alone: the seat starting its turn does not vibrate again.
            if (tag == "TURN" && engine().prefs().GetInt(PrefKeys::VIBRATION) == 1) engine().platform().vibrate();
            if (tag == "CURRENT_TURN") setShown(MessagePanel, false);
            GameController::isMyTurn = true;
            // The decks open before dropRule looks at the hand: a player with 13 cards may either
            // draw or drop, and loses the second choice once a new card arrives.
            setDecks(true);
            dropRule();
        } else {
            GameController::isMyTurn = false;
            setShown(DropBtn, false);
            setDecks(false);
        }
    } else if (tag == "TIME") {
        // The id is stored from every TIME message, whoever's clock is running, so it follows the
        // turn now in progress.
        GameController::turnID = text(msg, "TURN_ID");
        if (!me) {
            // A tick for somebody else is enough to end the local turn: both turn flags go false
            // and the decks lock, even if no TURN message came in between.
            if (cardHolder) cardHolder->removeLastCard();
            GameController::isMyTurn = false;
            Player::isTurnOn = false;
            setDecks(false);
        } else {
            // On the player's own clock the hand's count decides about drawing. With 13 cards the
            // decks open, and with 14 the card has been drawn, so they lock and a second draw is
            // impossible.
            const bool holding13 = handCount() == kFullHand;
            setDecks(holding13);
            if (holding13) GameController::isMyTurn = true;
            // DropCardFinish::OnDrop reads this flag and refuses a card while it is false.
            Player::isTurnOn = true;
        }
    } else if (tag == "YOUR_NEW_CARD" || tag == "YOUR_DEAL_CARD") {
        if (me) setShown(DropBtn, false);
    } else if (tag == "CANT_PICK") {
        if (me) GameController::Message = text(msg, "VALUE");
    } else if (tag == "MY_CARD") {
        GameController::isGameOver = false;
        if (me) {
            setCanLeave(true);
            GameController::sendCardToServer();
        }
    } else if (tag == "DONE") {
        if (me) GameController::sendCardToServer();
    } else if (tag == "SORT_BTN") {
        if (me) setShown(MessagePanel, false);
    } else if (tag == "PLAYER_STATE") {
        if (me) {
            GameController::isPlayerActive = MessageFields::flag(msg, "STATUS");
            setDecks(false);
        }
    } else {
        return false;
    }
    return true;
}

// Covers drops, shows and their verdicts. Several tags concern the local player alone, and for
// others they return true without touching the screen.
bool GameScene::handleDeclaration(const std::string& tag, const json& msg, bool me) {
    if (tag == "PACK_PLAYER") {
        if (me) {
            // The local seat puts up its own drop mark as it reads the same message.
            GameController::Message = "You have dropped the game";
            // From here on onUpdateGamePoint leaves the score alone, and another player's show no
            // longer asks this one to group cards.
            if (UserController* user = UserController::getInstance()) user->isDrop = true;
        } else {
            GameController::Message = text(msg, "DISPLAY_NAME") + " has dropped the game";
        }
    } else if (tag == "PACK_MESSAGE") {
        if (!me) return true;
        hidePlay();
        panelWithFit();
        Nodes::setText(MessageText, text(msg, "VALUE"));
        GameController::removeAllCards();
        showMessage(NormalColor);
    } else if (tag == "REMOVE_PLAYER") {
        if (me) {
            GameController::Message = "You have dropped the game";
        } else {
            // The seats write the status line as they free the player's chair.
            seated_.erase(text(msg, "PLAYER"));
            // The id has already left seated_, so later messages naming this player are ignored
            // until a ROOM_INFO lists them again.
            GameController::removePlayer(text(msg, "PLAYER"), text(msg, "DISPLAY_NAME"));
        }
    } else if (tag == "REQUEST_SHOW_CARD") {
        const UserController* user = UserController::getInstance();
        if (me) {
            hidePlay();
            setShown(SortBtn, false);
            setShown(DisCardBtn, false);
            declare(msg);
        } else if (!(user && user->isDrop)) {
            Nodes::setText(MessageText,
                           text(msg, "DISPLAY_NAME") + " has declared. Please group your cards while we validate.");
            showMessage(NormalColor);
            setShown(Declarebtn, false);
            setBestFit(true);
        }
    } else if (tag == "GAME_FINISH") {
        if (!me) return true;
        hidePlay();
        setShown(SortBtn, false);
        setShown(DisCardBtn, false);
        // Marks the groups now being collected as an answer to a finished game. SendGroupCards
        // reads the flag when the player sends them, and DropCardFinish refuses drops while it is
        // set.
        GameController::isGameOver = true;
        declare(msg);
    } else if (tag == "VALID_DACLARATION") {
        if (!me) return true;
        hidePlay();
        setShown(Declarebtn, false);
        panelWithFit();
        Nodes::setText(MessageText, text(msg, "VALUE"));
        showMessage(ValidationCard);
    } else if (tag == "INVALID_DACLARATION") {
        // The local player's own failed show ends the deal for them: the hand is cleared and
        // leaving is allowed. For anyone else's, the notice asking for groups just closes and play
        // goes on.
        if (me) {
            hidePlay();
            setCanLeave(true);
            panelWithFit();
            Nodes::setText(MessageText, text(msg, "VALUE"));
            GameController::removeAllCards();
            showMessage(InValidationCard);
            setShown(Declarebtn, false);
        } else {
            Nodes::setText(MessageText, "");
            setShown(MessagePanel, false);
            setBestFit(false);
        }
        GameDelegate::clearFinish();
    } else if (tag == "DONT_SHOW") {
        if (!me) return true;
        Nodes::setText(NotDeclareText, text(msg, "ROOM_MESSAGE"));
        setShown(NotDeclarePanel, true);
        // The panel was closed by the player's yes, but its script still holds the card. Calling
        // cancel makes that card visible again and puts it back into the hand.
        if (GameFinishPanel)
            if (auto* finish = GameFinishPanel->getComponent<FinishGameScript>()) finish->cancel();
        GameController::resetCards();
        // A second refusal within the delay must restart it. Without the cancel, the first timer
        // would close the panel too early for the newer text.
        CancelInvoke(kNotDeclareHide);
        Invoke(kNotDeclareHide, kNotDeclareSeconds, [this] { HideDeclarePanel(); });
    } else if (tag == "TOTAL_POINT") {
        // Setting isDrop along with the text keeps the server's total on display, because
        // onUpdateGamePoint would otherwise write the hand's own points over it.
        if (me && MessageFields::int32(msg, "STATE") == 3) {
            if (UserController* user = UserController::getInstance()) user->isDrop = true;
            Nodes::setText(Point_Score, text(msg, "VALUE"));
        }
    } else {
        return false;
    }
    return true;
}

// Covers results, clearing the table between deals, and the waiting notices.
bool GameScene::handleEndOfDeal(const std::string& tag, const json& msg, bool me) {
    if (tag == "RESULT") {
        setCanLeave(true);
        Nodes::setText(MessageText, "");
        setShown(MessagePanel, false);
        setBestFit(false);
        setPackIcon(false);
        // The result panel opens with the local player's own RESULT. Rows for other players are
        // added whether or not it is open, so those that came earlier are already in place.
        if (me) {
            setShown(ResultPanel, true);
            GameController::removeAllCards();
        }
        addResultRow(msg);
    } else if (tag == "RESULT_MESSAGE") {
        Nodes::setText(resultMessageText, text(msg, "ROOM_MESSAGE"));
    } else if (tag == "REMOVE_SCORE_BOARD") {
        setShown(MessagePanel, false);
        setBestFit(true);
        setShown(ResultPanel, false);
    } else if (tag == "REMOVE_ALL_CARDS") {
        setShown(MessagePanel, false);
        setBestFit(true);
        GameController::removeAllCards();
    } else if (tag == "REMOVE_MESSAGE") {
        Nodes::setText(MessageText, "");
        setShown(MessagePanel, false);
    } else if (tag == "ROUND_FINISH") {
        setCanLeave(true);
        setShown(ResultPanel, false);
    } else if (tag == "WINNER") {
        // The game ends for the whole table, whoever the message names, but the pop-up offering
        // another game appears just for the player concerned.
        gameOver();
        if (me) showResultPopUp(msg, kPracticeWin, kCashWin);
    } else if (tag == "LOSS_GAME") {
        gameOver();
        if (me) showResultPopUp(msg, kPracticeLoss, kCashLoss);
    } else if (tag == "GAME_WINNER") {
        if (UserController* user = UserController::getInstance()) user->isWinner = me ? 1 : 0;
    } else if (tag == "WAITING_FOR_NEXT_ROUND") {
        GameController::Message = "Waiting for next deal.";
    } else if (tag == "WAITING_FOR_PLAYER") {
        GameController::Message = engine().prefs().GetInt(PrefKeys::GameMode) == kPrivateTable
                                      ? "Waiting for Table Creator to start the game."
                                      : "Waiting for other players.";
    } else if (tag == "NEW_GAME_WAITING" || tag == "REARRANGE_SEAT") {
        notice(msg);
        GameController::removeAllCards();
    } else if (tag == "PLAYER_WAITING") {
        notice(msg);
    } else {
        return false;
    }
    return true;
}

// Covers the room itself: who is seated, leaving, and the state of the connection. As the last in
// the chain, its false means that no handler knew the tag.
bool GameScene::handleTable(const std::string& tag, const json& msg, bool me) {
    if (tag == "ROOM_INFO") {
        onRoomInfo(msg);
    } else if (tag == "GAME_STATE") {
        if (MessageFields::int32(msg, "VALUE") > 0) {
            setShown(TableIDPopUp, false);
            setShown(TableJoinPopUp, false);
        }
    } else if (tag == "LEAVE_TABLE") {
        if (!me) return true;
        engine().prefs().SetString(PrefKeys::TABLE_ID, "");
        // ChangeRoom is true after leaveAndJoin, and then the screen stays for the next table.
        // After backAction it is false, so this reply is what takes the player to the lobby.
        if (!(session() && session()->ChangeRoom)) openLobby();
    } else if (tag == "LEAVE_FOR_COIN") {
        if (me) setShown(InsufficientPopUp, true);
    } else if (tag == "ROOM_FULL") {
        if (!me) return true;
        if (PopUpController* popup = PopUpController::getInstance())
            popup->Show("Message", "Sorry this table is occupied. Get back to lobby and create a new table");
        openLobby();
    } else if (tag == "NO_OPPONENT") {
        if (GameManager* game = session()) game->ChangeRoom = false;
        engine().prefs().SetString(PrefKeys::TABLE_ID, "");
        TableCommands::Disconnect();
        openLobby();
    } else if (tag == "CLOSE_ROOM") {
        engine().prefs().SetString(PrefKeys::TABLE_ID, "");
        openLobby();
    } else if (tag == "CONNECTION") {
        // Refills the credit that connectionstate spends, which is how the connection warning goes
        // away again.
        ConnectionSignal = kConnectionCredit;
    } else if (tag == "HIDE_SPLIT_BUTTON") {
        setShown(acceptSplit, false);
        setShown(askSplitPanel, false);
        setShown(SplitButton, false);
    } else {
        return false;
    }
    return true;
}

// "ROOM_INFO": read everything first, so a field that does not parse changes nothing.
void GameScene::onRoomInfo(const json& msg) {
    // The value -1 addresses everybody at the table. Any other number must equal the local id read
    // as a number: with the id "42", a list addressed to 42 is used and one to 43 is ignored. An
    // id that is not a number accepts no addressed list.
    const std::int32_t addressee = MessageFields::int32(msg, "PLAYER_NAME");
    if (addressee != -1) {
        const auto mine = MessageFields::parseInt32(localId());
        if (!mine || *mine != addressee) return;
    }
    const json& entries = MessageFields::array(msg, "ROOM_DATA");
    const json* own = nullptr;
    std::set<std::string> seated;
    for (const json& entry : entries) {
        if (!entry.is_object()) continue;
        const std::string id = text(entry, "PLAYER_ID");
        seated.insert(id);
        if (id == localId()) own = &entry;
    }
    // Starts from the session's current table number, so an entry without TABLE_NUMBER leaves it
    // as it was.
    std::int32_t table = session() ? session()->MyTable : 0;
    if (own && MessageFields::has(*own, "TABLE_NUMBER")) table = MessageFields::int32(*own, "TABLE_NUMBER");

    GameController::isGameOver = false;
    // The fields needed here have been read, and changes to the table start at this point. The set
    // includes the local player and replaces the old one whole, so anyone missing from the new
    // list becomes a stranger.
    seated_ = std::move(seated);
    // All chairs are hidden first, so a player who has left does not stay on show. ChangeTable
    // then announces the others again.
    if (chairs)
        for (const auto& chair : chairs->children()) chair->setActive(false);
    if (own) {
        // The local seat takes its own entry (its status, whether it is active, its cards).
        setShown(TableJoinPopUp, false);
        if (GameManager* game = session()) game->MyTable = table;
    }
    // Every other player takes a seat whatever the local player's own state: a waiting or returning
    // player still sees who is at the table.
    ChangeTable(msg);
}

void GameScene::ChangeTable(const json& roomInfo) {
    // Checks the list itself instead of throwing, so that a message without one leaves the chairs'
    // ids alone.
    if (!roomInfo.contains("ROOM_DATA") || !roomInfo["ROOM_DATA"].is_array()) return;
    // Nobody holds a chair until the room's list seats them again.
    if (chairs)
        for (const auto& chair : chairs->children())
            if (auto* opponent = chair->getComponent<Opponent>()) opponent->player_id = "-1";
    for (const json& entry : roomInfo["ROOM_DATA"]) {
        // The local player's entry is skipped because that player sits at currentPlayer and not on
        // one of the chairs.
        if (!entry.is_object() || text(entry, "PLAYER_ID") == localId()) continue;
        GameController::newPlayer(entry);
    }
}

void GameScene::setCoins() {
    const UserController* user = UserController::getInstance();
    if (!user || !coinText) return;
    // The balance's shortest text as a float: 1250.55 reads "1250.55", not the double it widens to.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, user->Coin);
    // std::to_chars writes no terminating zero, so the string is built from the range up to
    // written.ptr. A failed conversion shows "0".
    Nodes::setText(coinText, written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0"));
}

// Adds one line to the result table. A repeated RESULT for a player already listed is dropped and
// the first row stays as it is.
void GameScene::addResultRow(const json& msg) {
    if (!Result_Container || !resultRowSample) return;
    const std::string player = text(msg, "PLAYER");
    int rows = 0;
    for (const auto& row : Result_Container->children()) {
        if (row->destroyed()) continue;
        if (const auto* existing = row->getComponent<TableResultRow>(); existing && existing->PlayerID == player)
            return;
        ++rows;
    }
    Node& row = Result_Container->addChild("Row");
    resultRowSample(row);
    row.scale = {1, 1};
    // The count of live rows gives the place: with two rows present, the third starts at 2 *
    // kHeight. Rows already destroyed are not counted, so they leave no gap.
    row.position = {0, rows * TableResultRow::kHeight};
    if (auto* script = row.getComponent<TableResultRow>()) script->fill(msg);
}

// A practice game shows its text alone. Otherwise the amount is appended, so a VALUE of 250 puts
// "250.00" after cashText.
void GameScene::showResultPopUp(const json& msg, const char* practiceText, const char* cashText) {
    const bool practice = session() && session()->GameType == kPracticeGame;
    Nodes::setText(userTitle,
                   practice ? std::string(practiceText) : cashText + twoDecimals(MessageFields::amount(msg, "VALUE")));
    Nodes::setText(userMessage, "Do you want to play another game?");
    setShown(resultPopUp, true);
}

// ---- shared steps ---------------------------------------------------------------------------------

void GameScene::gameOver() {
    setCanLeave(true);
    GameController::GameStarted = false;
    GameController::removeAllCards();
}

void GameScene::hidePlay() {
    setShown(GroupBtn, false);
    setShown(ShowBtn, false);
    setShown(DropBtn, false);
}

// Opens the message panel without choosing its colour. Callers set the text and then call
// showMessage with the colour that fits the verdict.
void GameScene::panelWithFit() {
    setShown(SortBtn, false);
    setShown(DisCardBtn, false);
    setShown(MessagePanel, true);
    setBestFit(true);
}

void GameScene::notice(const json& msg) {
    setPackIcon(false);
    Nodes::setText(MessageText, text(msg, "ROOM_MESSAGE"));
    showMessage(NormalColor);
    setBestFit(false);
}

// Shared by a show request and the end of the game. The seconds and title are handed over before
// the panel is shown, so they are in place when it becomes active.
void GameScene::declare(const json& msg) {
    const std::int32_t seconds = MessageFields::int32(msg, "TIME");
    if (Declarebtn)
        if (auto* panel = Declarebtn->getComponent<DeclarePanel>()) panel->setCountdown(seconds, text(msg, "VALUE"));
    setShown(Declarebtn, true);
    setShown(MessagePanel, false);
}

// Can show the button but does not hide it. Hiding is left to the messages that end the turn and
// to the arrival of a card.
void GameScene::dropRule() {
    if (handCount() == kFullHand && varient() != kDealsTable) setShown(DropBtn, true);
}

void GameScene::setDecks(bool react) {
    decksReact_ = react;
    for (Node* deck : {cardPack, openDeck})
        if (deck && deck->button()) deck->button()->interactable = react;
}

// A panel with a picture is coloured through its tint, and one without through the node's own
// colour.
void GameScene::showMessage(engine::Color colour) {
    if (MessagePanel) {
        if (MessagePanel->image())
            MessagePanel->image()->tint = colour;
        else
            MessagePanel->color = colour;
    }
    setShown(MessagePanel, true);
}

void GameScene::setBestFit(bool fit) {
    if (MessageText && MessageText->text()) MessageText->text()->bestFit = fit;
}

void GameScene::hideAllPlayButtons() {
    for (Node* control : {GroupBtn, ShowBtn, DropBtn, SortBtn, DisCardBtn, Discard}) setShown(control, false);
}

void GameScene::setPackIcon(bool shown) {
    if (currentPlayer) setShown(currentPlayer->find("PackIcon"), shown);
}

void GameScene::openLobby() {
    // Where the lobby screen is not available, the player stays on the current one.
    if (engine().hasScreen(kLobby)) engine().loadScreen(kLobby);
}

// Without a card holder the count is 0, which equals neither 13 nor 14, so the rules that depend
// on the hand offer nothing.
int GameScene::handCount() const { return cardHolder ? cardHolder->shownCardCount() : 0; }

int GameScene::selectedCount() const {
    if (!cardHolder) return 0;
    int selected = 0;
    // Hidden cards stay in CardArray, so a selected flag left on one of them must not count.
    for (const Card* card : cardHolder->CardArray)
        if (card && card->hasNode() && card->node().activeInHierarchy() && card->isSelected) ++selected;
    return selected;
}

// ---- actions --------------------------------------------------------------------------------------

void GameScene::ShortCard() {
    setShown(SortBtn, false);
    TableCommands::sendSortDone();
    GameController::sortHandCard();
}

void GameScene::SendGroupCards() {
    // The arrangement goes out first, so it precedes the message that ends the declaration.
    GameController::sendCardToServer();
    // A player put back into someone else's declaration answers it, whatever a later room state reset.
    const bool answering = GameController::isGameOver || (synchroniser && synchroniser->answeringAnotherShow());
    // Whichever declaration panel is counting stops now: the groups are in.
    setShown(Declarebtn, false);
    if (synchroniser) setShown(synchroniser->DeclarePanel, false);
    if (answering)
        TableCommands::finalCardDone();
    else
        TableCommands::cardDeclare();
}

void GameScene::showDealCards() {
    if (!dealCardPanel) return;
    // Works as a toggle. Start puts the panel at index 0, behind its siblings, so the first press
    // brings it forward and the next sends it back.
    if (dealCardPanel->siblingIndex() <= 0)
        dealCardPanel->setSiblingIndex(kFrontSibling);
    else
        dealCardPanel->setSiblingIndex(0);
}

// Deselects the whole hand and hides the buttons that act on a selection. Drop and Sort stay,
// since they do not depend on one.
void GameScene::HideIfClickedOutside() {
    if (cardHolder)
        for (Card* card : cardHolder->CardArray)
            if (card) card->resetCard();
    setShown(DisCardBtn, false);
    setShown(ShowBtn, false);
    setShown(GroupBtn, false);
    setShown(Discard, false);
}

void GameScene::HideGroupButton() { setShown(GroupBtn, false); }

void GameScene::GroupCards() {
    // Grouping has to come before the selection changes, because it works on the cards currently
    // chosen.
    if (cardHolder) cardHolder->onArrangeGroup();
    HideGroupButton();
    GameController::createGroup();
}

// The discard, show and drop buttons are the local seat's actions, which own their rules (the turn, the
// hand's count, the discard's flight and its send a second later).
Player* GameScene::localSeat() const { return currentPlayer ? currentPlayer->getComponent<Player>() : nullptr; }

void GameScene::DiscardCard() {
    if (Player* seat = localSeat()) seat->DiscardCard();
    setShown(Discard, false);
    setShown(DisCardBtn, false);
    setShown(ShowBtn, false);
}

void GameScene::ShowCard() {
    if (Player* seat = localSeat()) seat->FinishGame();
    setShown(Discard, false);
    setShown(ShowBtn, false);
}

void GameScene::DropAction() {
    if (Player* seat = localSeat()) seat->DropGame();
}

void GameScene::HideDeclarePanel() { setShown(NotDeclarePanel, false); }

void GameScene::backAction() {
    // Must be set before leaving: the LEAVE_TABLE reply reads it to decide whether to open the
    // lobby.
    if (GameManager* game = session()) game->ChangeRoom = false;
    TableCommands::leaveGame();
}

void GameScene::leaveAndJoin() {
    if (GameManager* game = session()) {
        // Set before the leave command, so that the LEAVE_TABLE reply keeps this screen open for
        // the next table. The room change is requested after the leave, so the old table is given
        // up first.
        game->ChangeRoom = true;
        game->Table = TableType::None;
    }
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    TableCommands::leaveGame();
    TableCommands::onChangeRoom();
}

void GameScene::leaveGameForCoin() {
    // With no table id stored there is no table to leave, so the lobby opens without sending
    // anything.
    if (engine().prefs().GetString(PrefKeys::TABLE_ID).empty()) {
        openLobby();
        return;
    }
    if (GameManager* game = session()) game->ChangeRoom = false;
    // The leave command needs the connection, so it goes out before Disconnect.
    TableCommands::leaveGame();
    engine().prefs().SetString(PrefKeys::TABLE_ID, "");
    TableCommands::Disconnect();
}

void GameScene::BackButtonAction() { setShown(MenuPanel, true); }

void GameScene::Setting() { setShown(SoundPanel, true); }
void GameScene::Coins() { setShown(BuyCoin, true); }

// Asks the web service for the balance. The answer captures nothing of this screen: it writes to
// the user and then raises the update, in that order, so listeners read the new amount. A record
// without a coin field keeps the old balance.
void GameScene::updateCoin() {
    requests_.post(engine(), WebOperations::USER_INFO(localId()),
                   {.networkError = {},
                    .completed = {},
                    .answer =
                        [](const WebAnswer& answer) {
                            Debug::Log("response user at game scene " + answer.json().dump());
                            const json& record = answer.record();
                            if (!record.contains("coin")) {
                                Debug::Log("response user at game scene: no coin");
                                return;
                            }
                            const float coin = MessageFields::amount(record, "coin");
                            if (UserController* user = UserController::getInstance()) user->Coin = coin;
                            GameController::updateCoin();
                        },
                    .unreadable = {}});
}

// Each beat spends one credit, and the CONNECTION message refills it. With a credit of 3, three
// silent beats bring it to 0 and the fourth puts the warning in front. After a refill, the next
// beat sends it behind its siblings again.
void GameScene::connectionstate() {
    if (!ConnectionError) return;
    if (ConnectionSignal > 0) {
        --ConnectionSignal;
        ConnectionError->setAsFirstSibling();
    } else {
        ConnectionError->setActive(true);
        ConnectionError->setAsLastSibling();
    }
}

// ---- hub events -----------------------------------------------------------------------------------

void GameScene::onUpdateGamePoint(std::int32_t point) {
    const UserController* user = UserController::getInstance();
    // A dropped player's score is settled, so changes in the hand must not overwrite it.
    if (user && user->isDrop) return;
    Nodes::setText(Point_Score, std::to_string(point));
}

// Recounts the whole selection and does not use the card passed in, so selecting and deselecting
// take the same path. None selected may offer Drop, one offers discard and show if the turn's card
// has been drawn, and two or more offer grouping.
void GameScene::onCardSelected(Node* /*card*/) {
    const int selected = selectedCount();
    setShown(GroupBtn, false);
    setShown(ShowBtn, false);
    setShown(Discard, false);
    if (selected == 0) {
        if (GameController::isMyTurn && handCount() == kFullHand && varient() != kDealsTable) setShown(DropBtn, true);
    } else if (selected == 1) {
        if (GameController::isMyTurn && handCount() >= kDrawnHand) {
            setShown(Discard, true);
            setShown(ShowBtn, true);
        }
    } else {
        setShown(GroupBtn, true);
    }
}

void GameScene::onAddCardFromCloseDeck(const CardSet& card) {
    if (cardPack && cardPack->button()) cardPack->button()->interactable = false;
    addCard(card, cardPack);
}

void GameScene::onAddCardFromOpenDeck(const CardSet& card) {
    if (openDeck && openDeck->button()) openDeck->button()->interactable = false;
    addCard(card, openDeck);
}

void GameScene::addCard(const CardSet& card, Node* source) {
    const int count = handCount();
    if (count == kDrawnHand) setShown(DropBtn, false);
    // A hand that already has 14 cards takes no more, and an ID of -1 stands for no card. In both
    // cases nothing flies and no arrival is scheduled.
    if (count > kFullHand || card.ID == -1) return;

    // What flies is a copy carrying the "cards/-1" picture, so the deck stays where it is and the
    // card's face is not shown on the way.
    Node& flying = TableNodes::flyingCard(node(), "cards/-1", cardPack ? cardPack->size : engine::Vec2{70, 100});
    setDecks(true);
    if (source) flying.setWorldPosition(source->worldPosition());
    if (CardPosition) engine().tweens().move(flying, CardPosition->worldPosition(), kFlySeconds);
    engine().tweens().scale(flying, {1.1f, 1.1f}, kFlySeconds);
    Node* copy = &flying;
    // The card is captured by value because the reference passed in may be gone when the timer
    // fires. It joins the hand just then, so handCount does not include it during the flight.
    Invoke(kArrival, kArrivalSeconds, [this, copy, card] {
        TableNodes::park(*copy);
        setDecks(true);
        GameController::addCardInHand(CardSet(), false);
        GameController::addCardInHand(card, false);
    });
}

void GameScene::onShowGameFinish(Node* card) {
    if (!GameFinishPanel) return;
    // The card is out of the hand while the confirmation asks: nothing is left to discard or group.
    for (Node* control : {Discard, DisCardBtn, ShowBtn, GroupBtn}) setShown(control, false);
    // The script gets its card before the panel opens, since its yes and no both act on that card.
    if (auto* finish = GameFinishPanel->getComponent<FinishGameScript>()) finish->card = card;
    GameFinishPanel->setActive(true);
}

void GameScene::onShowCards() {
    hideAllPlayButtons();
    setShown(Declarebtn, true);
}

void GameScene::onShowRummyTableID(const std::string& id) {
    Nodes::setText(TableIDText, id);
    setShown(TableIDPopUp, true);
}

void GameScene::onShowRummyTableJoin() { setShown(TableJoinPopUp, true); }

// Puts both decks back to their neutral picture, hides the play buttons and empties the hand. The
// chairs and seated_ stay as they are, unlike in onChangeGame.
void GameScene::onResetPlayer() {
    for (Node* deck : {cardPack, openDeck})
        if (deck && deck->image()) deck->image()->sprite = "cards/-1";
    hideAllPlayButtons();
    GameController::removeAllCards();
}

void GameScene::onChangeGame() {
    if (chairs)
        for (const auto& chair : chairs->children()) chair->setActive(false);
    // With nobody seated, late messages about players of the old table are ignored until the new
    // room's list arrives.
    seated_.clear();
    hideAllPlayButtons();
    setShown(MessagePanel, false);
    GameController::removeAllCards();
    setShown(Declarebtn, false);
    setShown(ResultPanel, false);
}

}  // namespace Pellora
