#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "link/RoomResults.h"

#include <nlohmann/json.hpp>

#include "account/WebRequests.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "link/CardSet.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

class CardHolderScript;
class GameSynchronize;
class Player;

// The table screen's controller: reacts to the room server's messages for the local player (play
// buttons, panels, the status line, the hub's turn and deal flags, the result board), follows the hub's
// table events, carries the screen's actions (sort, submit, leave, menu) and watches the server's
// keep-alive. Seats, decks and timers react to the same messages on their own.
class GameScene : public engine::Component {
public:
    using Node = engine::Node;

    // Play buttons and panels, wired by the layout.
    Node* GroupBtn = nullptr;
    Node* ShowBtn = nullptr;
    Node* DropBtn = nullptr;
    Node* SortBtn = nullptr;
    Node* DisCardBtn = nullptr;
    Node* Discard = nullptr;
    Node* Declarebtn = nullptr;
    // The synchroniser's declare panel: submitting closes it too, so no countdown keeps sending.
    GameSynchronize* synchroniser = nullptr;
    Node* MessagePanel = nullptr;
    Node* MessageText = nullptr;
    Node* NotDeclarePanel = nullptr;
    Node* NotDeclareText = nullptr;
    Node* ResultPanel = nullptr;
    Node* Result_Container = nullptr;
    Node* resultMessageText = nullptr;
    Node* TableIDPopUp = nullptr;
    Node* TableIDText = nullptr;
    Node* TableJoinPopUp = nullptr;
    Node* InsufficientPopUp = nullptr;
    Node* resultPopUp = nullptr;
    Node* userTitle = nullptr;
    Node* userMessage = nullptr;
    Node* askSplitPanel = nullptr;
    Node* acceptSplit = nullptr;
    Node* SplitButton = nullptr;
    Node* GameFinishPanel = nullptr;
    Node* Point_Score = nullptr;
    Node* coinText = nullptr;
    Node* ConnectionError = nullptr;
    Node* NewGameStartedText = nullptr;
    // The menu overlay; its own component keeps its leave button in line with the table.
    Node* MenuPanel = nullptr;
    Node* BackButton = nullptr;
    Node* SoundPanel = nullptr;
    Node* BuyCoin = nullptr;
    Node* QuitGamePanel = nullptr;
    Node* splitResultPanel = nullptr;
    CardHolderScript* cardHolder = nullptr;
    // Builds one result row under the node it is given.
    std::function<void(Node&)> resultRowSample;

    // Found by name when the screen starts (the seats' and decks' own builders make them).
    Node* currentPlayer = nullptr;
    Node* chairs = nullptr;
    Node* cardPack = nullptr;
    Node* openDeck = nullptr;
    Node* BendCard = nullptr;
    Node* CardPosition = nullptr;
    Node* dealCardPanel = nullptr;

    // The message panel's colours.
    static constexpr engine::Color ValidationCard{12 / 255.0f, 166 / 255.0f, 26 / 255.0f, 1};
    static constexpr engine::Color InValidationCard{176 / 255.0f, 1 / 255.0f, 20 / 255.0f, 1};
    static constexpr engine::Color NormalColor{0, 0, 0, 180 / 255.0f};

    static constexpr int kConnectionCredit = 4;
    static constexpr double kHeartbeatSeconds = 3.0;
    static constexpr double kFlySeconds = 0.3;
    static constexpr double kArrivalSeconds = 0.4;
    static constexpr double kNotDeclareSeconds = 2.0;
    static constexpr const char* kPracticeWin = "Congrats! You won.";
    static constexpr const char* kCashWin = "Congrats! You won Rs.";
    static constexpr const char* kPracticeLoss = "Sorry! You lose.";
    static constexpr const char* kCashLoss = "Sorry! You lose Rs.";

    std::int32_t ConnectionSignal = kConnectionCredit;

    // Room messages.
    void onRecivedMassage(const std::string& sender, const ChatMessage& message);
    void ChangeTable(const nlohmann::json& roomInfo);
    void setCoins();

    // The screen's actions.
    void ShortCard();
    void SendGroupCards();
    void showDealCards();
    void HideIfClickedOutside();
    void HideGroupButton();
    void GroupCards();
    void DiscardCard();
    void ShowCard();
    void DropAction();
    void HideDeclarePanel();
    void backAction();
    void leaveAndJoin();
    void leaveGameForCoin();
    void BackButtonAction();
    void Setting();
    void Coins();
    void updateCoin();
    void connectionstate();

    // Hub events.
    void onUpdateGamePoint(std::int32_t point);
    void onCardSelected(Node* card);
    void onAddCardFromCloseDeck(const CardSet& card);
    void onAddCardFromOpenDeck(const CardSet& card);
    void onShowGameFinish(Node* card);
    void onShowCards();
    void onShowRummyTableID(const std::string& id);
    void onShowRummyTableJoin();
    void onResetPlayer();
    void onChangeGame();

    // Whether the decks react to taps now (the decks' own buttons follow it when they have one).
    bool decksReact() const { return decksReact_; }
    // The players the table seats, from the last room state: messages about anyone else are strays.
    const std::set<std::string>& seatedPlayers() const { return seated_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void handle(const std::string& tag, const nlohmann::json& msg);
    bool handleTurn(const std::string& tag, const nlohmann::json& msg, bool me);
    bool handleDeclaration(const std::string& tag, const nlohmann::json& msg, bool me);
    bool handleEndOfDeal(const std::string& tag, const nlohmann::json& msg, bool me);
    bool handleTable(const std::string& tag, const nlohmann::json& msg, bool me);
    void onRoomInfo(const nlohmann::json& msg);
    void addResultRow(const nlohmann::json& msg);
    void showResultPopUp(const nlohmann::json& msg, const char* practiceText, const char* cashText);
    void gameOver();
    void hidePlay();
    void panelWithFit();
    void notice(const nlohmann::json& msg);
    void declare(const nlohmann::json& msg);
    void dropRule();
    void setDecks(bool react);
    void showMessage(engine::Color colour);
    void setBestFit(bool fit);
    void hideAllPlayButtons();
    void setPackIcon(bool shown);
    void addCard(const CardSet& card, Node* source);
    void openLobby();
    int selectedCount() const;
    Player* localSeat() const;
    int handCount() const;
    bool isMe(const nlohmann::json& msg) const;
    bool isStranger(const nlohmann::json& msg) const;
    static std::string localId();

    bool decksReact_ = false;
    std::set<std::string> seated_;
    WebRequests requests_;
};

}  // namespace Pellora
