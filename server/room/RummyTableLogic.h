#pragma once
#include "server/room/DealDeck.h"
#include "server/room/DealRecorder.h"
#include "server/room/DealScoring.h"
#include "server/room/GameFormat.h"
#include "server/room/GameLedger.h"
#include "server/room/PoolSplit.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "server/room/TableLogic.h"
#include "server/room/TableSeat.h"
#include "server/room/TurnClock.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace roomserver {

class Settlement;

// The authoritative game of 13-card rummy at one table: seats, toss, the verifiable deal, turns with
// their clocks, draws, discards, drops, shows and their judgement with the app's own rules, the result
// with its money, practice bots and the resync of a returning player. A Points deal is a game of its
// own; Pool and Deals games run over several deals with their entries, eliminations, rejoins and splits
// (docs/pool-and-deals.md; the rules themselves live in GameFormat, PoolScoring, DealsScoring,
// SplitOffer and GameLedger). Every command acts for
// the authenticated user the room names; a command out of turn, for a card not held or in the wrong
// phase is refused to that player alone and changes nothing.
class RummyTableLogic final : public TableLogic {
public:
    enum class Phase { Waiting, Countdown, Reserving, Play, Declare, Finals, Result };

    RummyTableLogic(TableSettings settings, std::int64_t keepAliveMillis, const ServerClock& clock);
    ~RummyTableLogic() override;

    void onJoin(TableRoom& room, const std::string& userId, bool rejoin) override;
    void onLeave(TableRoom& room, const std::string& userId) override;
    void onChat(TableRoom& room, const std::string& userId, const std::string& text) override;
    void onTick(TableRoom& room, std::int64_t nowMillis) override;

    // For tests and the fuzz target.
    Phase phase() const { return phase_; }
    const std::vector<TableSeat>& seats() const { return seats_; }
    int turnSeat() const { return turnSeat_; }
    std::size_t closedCount() const { return closed_.size(); }
    const std::vector<DealDeck::Card>& openPile() const { return pile_; }
    // The id of the deal played last, empty before any.
    const std::string& lastDealId() const { return lastDealId_; }
    // The record of the deal played last (null before any), as sent with its settlement.
    nlohmann::json lastDealRecord() const {
        return lastRecord_.empty() ? nlohmann::json() : nlohmann::json::parse(lastRecord_);
    }
    // The deal's number within its game, from 1 (0 before any).
    int round() const { return round_; }
    // The Pool or Deals game under way, if any.
    const GameLedger* game() const { return game_ ? &*game_ : nullptr; }
    // The summary of the last Pool or Deals game that ended (null before any).
    const nlohmann::json& lastGameSummary() const { return lastGameSummary_; }
    // Empty when every card of the deal is in exactly one place and the turn is held by one player.
    std::string checkInvariants() const;

private:
    struct Command;

    // Seating and table life.
    void configure(TableRoom& room);
    void requestSeat(TableRoom& room, const std::string& userId, const std::string& name);
    void seat(TableRoom& room, const std::string& userId, const std::string& name, bool bot);
    void fillWithBots(TableRoom& room);
    void leaveSeat(TableRoom& room, int seatIndex);
    void freeLeavingSeats(TableRoom& room);
    void updateWaiting(TableRoom& room);
    // The one place a game's first countdown starts, once two players are seated.
    void mayStartCountdown(TableRoom& room);
    void sendRoomInfo(TableRoom& room, const std::string* toUser);
    void resync(TableRoom& room, const std::string& userId);

    // The deal.
    void startDeal(TableRoom& room);
    void reserveStakes(TableRoom& room);
    void deal(TableRoom& room);
    void toss(TableRoom& room);
    void beginTurn(TableRoom& room, int seatIndex);
    void endTurn(TableRoom& room);
    void passTurn(TableRoom& room);
    void tickTurn(TableRoom& room);
    void timeOut(TableRoom& room);
    void drawClosed(TableRoom& room, int seatIndex);
    void drawOpen(TableRoom& room, int seatIndex);
    void discard(TableRoom& room, int seatIndex, std::int32_t cardId);
    void drop(TableRoom& room, int seatIndex);
    void show(TableRoom& room, int seatIndex, std::int32_t cardId);
    void judgeShow(TableRoom& room);
    void acceptFinal(TableRoom& room, int seatIndex);
    void finishDeal(TableRoom& room, int winnerSeat);
    void settleDeal(TableRoom& room, int winnerSeat, const std::map<int, std::vector<DealScoring::Group>>& hands);
    void scoreDeal(int winnerSeat);
    std::string statusOf(int seatIndex, int winnerSeat) const;
    void storeRecord(TableRoom& room, const std::string& id, const nlohmann::json& record);
    bool refillClosed();
    void afterPlayerOut(TableRoom& room, int seatIndex, bool wasTurn);
    void botMove(TableRoom& room);

    // Pool and Deals games.
    void beginGame(TableRoom& room, const std::vector<int>& players);
    void abandonGame();
    void nextDealOfGame(TableRoom& room);
    bool holdsNextDeal() const;
    std::vector<int> seatsInGame(bool countLeaving) const;
    std::vector<std::int64_t> scoresInGame() const;
    bool decideGame(TableRoom& room);
    void afterSeatFreed(TableRoom& room);
    void endGame(TableRoom& room, int winnerSeat, const std::vector<GameLedger::Prize>* splitPrizes,
                 const nlohmann::json& split);
    void endGameBetweenDeals(TableRoom& room, int winnerSeat, const std::vector<GameLedger::Prize>* splitPrizes,
                             const nlohmann::json& split);
    void offerRejoins(TableRoom& room);
    void askedRejoin(TableRoom& room, int seatIndex);
    void completeRejoin(TableRoom& room, int seatIndex, const std::string& holdId);
    void offerSplit(TableRoom& room);
    void handleSplit(TableRoom& room, int seatIndex, const std::string& tag);
    void releaseHold(TableRoom& room, const std::string& holdId);

    // Commands.
    void handle(TableRoom& room, const std::string& userId, const Command& command);
    void askedResync(TableRoom& room, int seatIndex);
    void refuse(TableRoom& room, int seatIndex, const std::string& userId, const char* tag, const std::string& why);
    bool takeRefusalToken(TableSeat& seat);
    void storeGroups(TableSeat& seat, const nlohmann::json& value);

    // Helpers.
    int seatOf(const std::string& userId) const;
    int playingCount() const;
    int nextPlaying(int fromSeat) const;
    bool isPlaying(int seatIndex) const;
    std::vector<DealDeck::Card>::const_iterator findCard(const TableSeat& seat, std::int32_t id) const;
    nlohmann::json card(const DealDeck::Card& c) const;
    nlohmann::json cards(const std::vector<DealDeck::Card>& hand) const;
    nlohmann::json discardPairs(int seatIndex) const;
    std::string turnId() const;
    std::int64_t botThink();
    bool isCashTable() const { return gameType_ == 1; }
    bool isPractice() const { return gameType_ == 3; }
    std::int64_t stakePaise() const { return stakePaise_; }
    bool movesMoney() const { return isCashTable() && settings_.settlement && stakePaise_ > 0; }
    // What a seat must cover: a Points deal's worst loss, or a game's entry.
    std::int64_t entryPaise() const { return format_.spansDeals() ? stakePaise_ : 80 * stakePaise_; }

    TableSettings settings_;
    std::int64_t keepAliveMillis_;
    const ServerClock& serverClock_;
    std::int64_t lastKeepAlive_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers from the settlement check it
    bool configured_ = false;
    int gameType_ = 0;
    int variant_ = 1;
    int variantType_ = 0;
    int tableSize_ = 2;
    double price_ = 0;
    std::int64_t stakePaise_ = 0;
    GameFormat format_;
    std::mt19937_64 random_;

    std::int64_t now_ = 0;
    Phase phase_ = Phase::Waiting;
    std::int64_t deadline_ = 0;
    std::vector<TableSeat> seats_;
    std::vector<std::string> pendingSeats_;  // waiting for their balance
    TableSeat strangers_;                    // the refusal budget of members without a seat

    // The current game (Pool and Deals).
    std::optional<GameLedger> game_;
    int gameNumber_ = 0;
    int round_ = 0;
    PoolSplit split_;
    nlohmann::json lastGameSummary_;

    // The current deal.
    int dealNumber_ = 0;  // deals at this table, for the deal ids
    std::string dealId_;
    std::optional<DealDeck> deck_;
    std::deque<DealDeck::Card> closed_;  // front is the top
    std::vector<DealDeck::Card> pile_;   // back is the top
    std::vector<bool> pileDiscarded_;    // whether each pile card was a player's discard
    std::vector<std::vector<int>> discardsBySeat_;
    DealDeck::Card joker_;
    std::optional<DealDeck::Card> finish_;
    std::vector<DealDeck::Card> dead_;  // hands of players out of the deal
    DealScoring scoring_{1};
    int reshuffles_ = 0;
    int dealer_ = -1;
    int firstSeat_ = -1;
    int turnSeat_ = -1;
    int turnNumber_ = 0;
    std::optional<std::int32_t> drawnThisTurn_;
    TurnClock clock_;
    int declarer_ = -1;
    std::int64_t botActAt_ = 0;
    DealRecorder recorder_;
    std::string lastDealId_;
    std::string lastRecord_;      // the last deal's record as text: tables keep it, so it is kept small
    nlohmann::json lastResults_;  // its result rows, which the end of the deal announces
};

}  // namespace roomserver
