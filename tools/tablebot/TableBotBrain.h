#pragma once
#include "link/CardSet.h"
#include "tools/tablebot/DealRecord.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A table bot's side of the game, without sockets: it reads the table's chat messages, keeps its own hand,
// and answers with the client messages a player would send, played with the practice bots' strategy
// (BotStrategy, HandSolver). It counts what a correct table and a correct bot should never produce: a
// refusal of its move, a card it did not ask for, a turn it cannot play.
class TableBotBrain {
public:
    // connectionId: the user's id, as the table names its players; displayName: sent with "GAME_REQUEST".
    TableBotBrain(std::string connectionId, std::string displayName);

    // Whether the bot asks for a seat once the table confirms the join (off: join and stop there).
    void setRequestSeat(bool requestSeat) { requestSeat_ = requestSeat; }
    // When the bot drops: as the practice strategy decides, never, at its first turn of every deal (a
    // first drop, before any draw) or at its first turn after a draw (a middle drop); or it holds (never
    // drops and never shows). A scripted bot (hold, first, second) never shows, so a Pool game of them
    // ends every deal by drops and its scores, eliminations and rejoins come out the same every time.
    enum class DropPlan { strategy, never, hold, firstTurn, secondTurn };
    void setDropPlan(DropPlan plan) { dropPlan_ = plan; }
    // Pool: take every rejoin offered; ask for the split offered once a player rejoined the game, and
    // accept every split asked of it.
    void setRejoin(bool rejoin) { rejoin_ = rejoin; }
    void setSplit(bool split) { split_ = split; }

    // One chat text from the table's game logic; returns the texts to send back, in order.
    std::vector<std::string> onMessage(const std::string& text);
    // The texts a bot that is done with the table sends.
    std::vector<std::string> leave() const;

    bool joined() const { return !roomId_.empty(); }
    const std::string& roomId() const { return roomId_; }
    const nlohmann::json& roomMeta() const { return roomMeta_; }
    bool dealRunning() const { return dealRunning_; }
    int dealsStarted() const { return dealsStarted_; }
    // Turns the table has announced, anyone's: the game moving on.
    int turnsSeen() const { return turnsSeen_; }
    // Deals that ended with a result.
    const std::vector<DealRecord>& finishedDeals() const { return finished_; }
    // Games that ended (a Points deal is a game; a Pool or Deals game ends with its winner or a split).
    int gamesEnded() const { return gamesEnded_; }
    const std::vector<std::string>& protocolErrors() const { return errors_; }
    const std::vector<CardSet>& hand() const { return hand_; }
    std::int32_t wildRank() const { return wildRank_; }
    const std::string& connectionId() const { return me_; }

    // Client messages: "TAG" first, the other keys in their documented order, every value a string
    // except the card ids of "UPDATE_CARD".
    static std::string message(const char* tag, std::initializer_list<std::pair<const char*, std::string>> fields = {});
    // "UPDATE_CARD" for a hand: the ids of each meld, "-1" between groups, the loose cards last.
    static std::string groupsMessage(const std::vector<CardSet>& hand, std::int32_t wildRank);

private:
    using Out = std::vector<std::string>;

    void dispatch(const std::string& tag, const nlohmann::json& message, Out& out);
    void onRoomMeta(const nlohmann::json& message, Out& out);
    void startDeal();
    void closeDeal(const std::string& endedBy);
    void onTurn(const nlohmann::json& message, Out& out);
    bool dropsNow(bool first) const;
    void onPoolOffer(const std::string& tag, const nlohmann::json& message, Out& out);
    void onCardDrawn(const nlohmann::json& message, Out& out);
    void playFourteen(Out& out);
    void declare(std::size_t position, Out& out);
    void discard(std::size_t position, Out& out);
    void submitFinalGroups(Out& out);
    void onResultRow(const nlohmann::json& message);
    void removeFace(std::int32_t face);
    void fail(const std::string& what);
    bool isMe(const nlohmann::json& message) const;
    std::vector<std::int32_t> faces() const;

    std::string me_;
    std::string displayName_;
    bool requestSeat_ = true;
    DropPlan dropPlan_ = DropPlan::strategy;
    bool rejoin_ = false;
    bool split_ = false;
    bool rejoinSeen_ = false;  // a player rejoined the game under way
    int gamesEnded_ = 0;
    std::size_t dealsAtGameEnd_ = 0;
    // The bot drew this deal: what makes a drop a middle drop. Counted by draws, not by "TURN" messages,
    // which a table may send again for the same turn.
    bool drewThisDeal_ = false;
    std::string roomId_;
    nlohmann::json roomMeta_;

    enum class Draw { None, Closed, Open };
    std::vector<CardSet> hand_;
    std::int32_t wildRank_ = 1;
    std::int32_t openFace_ = -1;  // the open deck's top card, -1 when unknown
    Draw awaitingDraw_ = Draw::None;
    bool dealRunning_ = false;
    bool firstTurn_ = true;
    bool dropped_ = false;
    bool declared_ = false;   // this bot sent "DONE"
    bool finalSent_ = false;  // "FINAL_CARD" or "FINAL_CARD_DONE" sent this deal
    CardSet finishingCard_;   // the card placed on the finish slot, given back if the show is refused
    int dealsStarted_ = 0;
    int turnsSeen_ = 0;
    DealRecord current_;
    std::string pendingCommit_;  // a deck commitment that came before its deal's start
    std::vector<DealRecord> finished_;
    std::vector<std::string> errors_;
};
