/*
 * Gives every event one static raiser, so the acting component calls a function and the others
 * subscribe to the matching event. Everything is static inline: the program shares a single copy,
 * and there is no instance to create or pass around. The flags are plain public values, so writing
 * one notifies nobody; code that needs others to react must raise an event as well. Several
 * raisers have names unlike their events, so look up the pair here before subscribing.
 */
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Event.h"
#include "link/CardSet.h"
#include "link/ChatMessage.h"

namespace engine {
// Declared only, because the events just pass Node pointers on; files that include this header
// need the full type only if they use the node.
class Node;
}

namespace Pellora {

// The hub through which the table's components talk without holding references to each other: static
// events, the table-wide flags and small formatting and device helpers. Every room chat text reaches
// the subscribers of onRecivedMassage as one shared ChatMessage, so it is parsed at most once.
class GameController {
public:
    // The arguments are what each subscriber receives. An Event<> carries no data and only says
    // that something happened.
    template <class... Args>
    using Event = engine::Event<Args...>;

    // Table-wide flags and values.
    static inline std::string Message;
    // The start values here and in restoreStartValues must stay the same; a flag added in one
    // place has to be added in the other, or a fresh run inherits its old value.
    static inline bool isMyTurn = false;
    static inline bool isPlayerActive = true;
    static inline bool isGameOver = false;
    static inline bool GameStarted = true;
    // Starts as the empty card with its numbers at -1, so comparing it with CardSet() tells
    // whether a card has been put here.
    static inline CardSet ExtraCard;
    static inline bool extraCardFromPack = false;
    // The start value -1 is neither a rank (1..13) nor a face code (1..53), so it cannot be taken
    // for a real card.
    static inline std::int32_t JokerCard = -1;
    // Kept as text, so comparisons are textual: "0" and "00" differ.
    static inline std::string turnID = "0";
    static inline float countTimer = 60;
    static inline float coin = 0;

    // Events.
    static inline Event<const std::string&, const ChatMessage&> onRecivedMassage;
    static inline Event<const nlohmann::json&> onAddPlayer;
    // Id first, then name. Both are strings, so the compiler does not notice when a subscriber
    // swaps them.
    static inline Event<const std::string&, const std::string&> onRemovePlayer;
    static inline Event<> onResetPlayer;
    static inline Event<> onRemoveAllCard;
    // The bool is the dealt argument of addCardInHand, passed on unchanged.
    static inline Event<const CardSet&, bool> onAddCardToHolder;
    static inline Event<const CardSet&> onAddCardFromCloseDeck;
    static inline Event<const CardSet&> onAddCardFromOpenDeck;
    static inline Event<> onSendGroupData;
    static inline Event<> onSortCard;
    // Raised by resetCards; makeGroup raises onArrangeGroup instead.
    static inline Event<> onArrangeCard;
    static inline Event<> onCreateGroupType;
    static inline Event<> onHideGroupType;
    static inline Event<> onArrangeGroup;
    // The pointer carries no ownership, so a subscriber that stores it must make sure the node
    // still exists before using it later.
    static inline Event<engine::Node*> onCardSelected;
    static inline Event<> onShowCards;
    static inline Event<engine::Node*> onShowGameFinish;
    static inline Event<const std::string&> onShowCardHistory;
    static inline Event<const std::string&> onShowRummyTableID;
    static inline Event<> onShowRummyTableJoin;
    static inline Event<> onClockSound;
    static inline Event<> onUpdateCoin;
    static inline Event<> onLowBalance;
    // Raised by recoverAppConnection, while the similarly named recoverConnection raises
    // onReConnectServer. Mixing them up compiles without complaint, since neither event carries
    // data.
    static inline Event<> onRecoverConnection;
    static inline Event<> onReConnectServer;
    static inline Event<const std::string&> onMobileNotRegister;

    // Raisers.
    static void chatRecived(const std::string& sender, const std::string& message);
    static void newPlayer(const nlohmann::json& player) { onAddPlayer.raise(player); }
    static void removePlayer(const std::string& id, const std::string& name) { onRemovePlayer.raise(id, name); }
    static void resetPlayer() { onResetPlayer.raise(); }
    static void removeAllCards() { onRemoveAllCard.raise(); }
    static void addCardInHand(const CardSet& card, bool dealt) { onAddCardToHolder.raise(card, dealt); }
    static void addCardFromCloseDeck(const CardSet& card) { onAddCardFromCloseDeck.raise(card); }
    static void addCardFromOpenDeck(const CardSet& card) { onAddCardFromOpenDeck.raise(card); }
    // Sends nothing itself: it raises onSendGroupData and leaves the work to the subscribers.
    static void sendCardToServer() { onSendGroupData.raise(); }
    static void sortHandCard() { onSortCard.raise(); }
    static void resetCards() { onArrangeCard.raise(); }
    static void createGroup() { onCreateGroupType.raise(); }
    static void hideCardGroupType() { onHideGroupType.raise(); }
    static void makeGroup() { onArrangeGroup.raise(); }
    static void selectCard(engine::Node* card) { onCardSelected.raise(card); }
    static void showCards() { onShowCards.raise(); }
    static void showGameFinishPanel(engine::Node* card) { onShowGameFinish.raise(card); }
    static void showHistoryPanel(const std::string& player) { onShowCardHistory.raise(player); }
    static void showRummyTablePopUP(const std::string& tableId) { onShowRummyTableID.raise(tableId); }
    static void showRummyTableJoinPopUP() { onShowRummyTableJoin.raise(); }
    static void clockPlay() { onClockSound.raise(); }
    static void updateCoin() { onUpdateCoin.raise(); }
    static void lowBalance() { onLowBalance.raise(); }
    static void recoverAppConnection() { onRecoverConnection.raise(); }
    static void recoverConnection() { onReConnectServer.raise(); }
    static void notRegister(const std::string& message) { onMobileNotRegister.raise(message); }

    // Formatting and device helpers.
    static constexpr const char* MatchEmailPattern =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

    static std::string getCoinPrefix();
    // Throws std::invalid_argument when the part after the first point does not read as an
    // integer; the part before it is not checked.
    static std::string addCoinWithOneDigitPoint(const std::string& str);
    static std::string removeDecimalPoint(const std::string& str);
    // Takes text with optional commas and spaces, so "100000" and "1,00,000" give the same result.
    // A text without digits, an empty one included, throws std::invalid_argument, so callers with
    // optional amounts have to check first.
    static std::string getStringCoin(const std::string& text);
    static std::string getStringCoinWithoutDecimal(const std::string& text);
    static bool validateEmail(const std::string& email);
    // Also writes the text to the log, so whatever is shown to the player can be read there too.
    static void showToast(const std::string& text);
    static void shareText(const std::string& message);

    // Puts every flag back to its start value, for a fresh run (tests, the headless player).
    static void restoreStartValues();
};

}  // namespace Pellora
