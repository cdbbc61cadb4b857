/*
 * Turns the table's chat messages into a rummy player's replies. onMessage parses a text, dispatch
 * picks the handling by its TAG, and handlers update the hand and the deal's record and append
 * replies to one list that goes back to the caller in order. A turn runs from onTurn, which drops
 * or asks for a card, through onCardDrawn to playFourteen, which shows or discards; awaitingDraw_
 * carries the open request between the two messages. startDeal resets what belongs to one deal, so
 * it must run before that deal's cards arrive. Problems are collected as text, not thrown.
 */
#include "tools/tablebot/TableBotBrain.h"

#include "hand/BotStrategy.h"
#include "hand/HandSolver.h"
#include "link/ClientTags.h"
#include "link/FaceCode.h"
#include "link/MessageFields.h"
#include "link/ServerTags.h"
#include "link/Tags.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

using Fields = MessageFields;

bool isRealFace(std::int32_t face) { return face >= FaceCode::kFirst && face <= FaceCode::kLast; }

// The table names the wild rank by a card; a printed joker there makes the aces wild.
std::int32_t wildRankOf(const CardSet& card) { return card.rank >= 1 && card.rank <= 13 ? card.rank : 1; }

}  // namespace

TableBotBrain::TableBotBrain(std::string connectionId, std::string displayName)
    : me_(std::move(connectionId)), displayName_(std::move(displayName)) {}

// ordered_json keeps keys in the order they are set, where the plain json type would sort them, so
// TAG stays first and the fields follow as the caller lists them. A key listed twice keeps its
// place and takes the later value.
std::string TableBotBrain::message(const char* tag, std::initializer_list<std::pair<const char*, std::string>> fields) {
    nlohmann::ordered_json out;
    out["TAG"] = tag;
    for (const auto& [key, value] : fields) out[key] = value;
    return out.dump();
}

// The solver sees face indexes and answers with positions, which lead back to the cards' ids, so
// faces must stay in the same order as hand. Two cards of one face keep their own ids this way.
std::string TableBotBrain::groupsMessage(const std::vector<CardSet>& hand, std::int32_t wildRank) {
    std::vector<std::int32_t> faces;
    for (const auto& card : hand) faces.push_back(card.index);
    const auto arrangement = Pellora::HandSolver::best(faces, wildRank);
    nlohmann::ordered_json out;
    out["TAG"] = ClientTags::UPDATE_CARD;
    auto ids = nlohmann::ordered_json::array();
    auto addGroup = [&](const std::vector<std::int32_t>& positions) {
        if (positions.empty()) return;
        // The separator goes in front of a group once something has been written, so the list
        // neither starts nor ends with it. Two melds of three and one loose card give 3 + 1 + 3 +
        // 1 + 1 = 9 entries.
        if (!ids.empty()) ids.push_back("-1");
        for (const auto position : positions) ids.push_back(std::to_string(hand.at(position).ID));
    };
    for (const auto& group : arrangement.groups) addGroup(group);
    addGroup(arrangement.ungrouped);
    out["VALUE"] = std::move(ids);
    return out.dump();
}

std::vector<std::string> TableBotBrain::leave() const { return {message(ClientTags::LEAVE_ROOM, {{"PLAYER", me_}})}; }

std::vector<std::string> TableBotBrain::onMessage(const std::string& text) {
    Out out;
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        fail("the table sent a text that is not a JSON object: " + text.substr(0, 80));
        return out;
    }
    const std::string tag = Fields::text(parsed, "TAG");
    try {
        dispatch(tag, parsed, out);
    } catch (const std::exception& error) {
        // One unreadable message is abandoned; what it already queued still goes out.
        fail("unreadable " + tag + ": " + error.what());
    }
    return out;
}

// Compares the tag with the known ones in turn and ignores a text whose tag matches none. Messages
// about other players arrive here too, which is why many branches test isMe.
void TableBotBrain::dispatch(const std::string& tag, const nlohmann::json& m, Out& out) {
    if (tag == "ROOM_META") return onRoomMeta(m, out);
    if (tag == Tags::START_DEAL) return startDeal();
    if (tag == ServerTags::CARDS_INFO) {
        if (isMe(m)) {
            hand_.clear();
            for (const auto& card : Fields::array(m, "CARDS")) hand_.push_back(CardSet::fromJson(card));
        }
        return;
    }
    if (tag == "SYNCHRONIZED_PLAYER") {
        if (isMe(m)) {
            hand_.clear();
            for (const auto& card : Fields::array(m, "CARDS")) hand_.push_back(CardSet::fromJson(card));
        }
        return;
    }
    if (tag == Tags::JOKER_CARD) {
        wildRank_ = wildRankOf(CardSet::fromJson(m));
        return;
    }
    if (tag == Tags::OPEN_CARD) {
        openFace_ = CardSet::fromJson(m).index;
        return;
    }
    if (tag == Tags::TURN) return onTurn(m, out);
    if (tag == ServerTags::YOUR_NEW_CARD || tag == ServerTags::YOUR_DEAL_CARD) return onCardDrawn(m, out);
    // No isMe test here: whoever discards, that card becomes the top of the open deck. For the
    // bot's own discard it repeats what discard() already set.
    if (tag == ClientTags::MY_CARD) {
        openFace_ = Fields::int32(m, "INDEX");
        return;
    }
    if (tag == Tags::LEAVE_EXTRA_CARD) {
        // The table took the card out itself (a turn that ran out); only a 14-card hand still holds it.
        if (isMe(m) && hand_.size() == 14) removeFace(Fields::int32(m, "VALUE"));
        return;
    }
    if (tag == "CANT_PICK") {
        if (!isMe(m)) return;
        fail("the table refused the card it asked for: " + Fields::text(m, "VALUE"));
        // The fallback runs once: awaitingDraw_ moves from Open to Closed, so a second refusal is
        // recorded but asks for nothing more, and the bot cannot loop on requests.
        if (awaitingDraw_ == Draw::Open) {
            awaitingDraw_ = Draw::Closed;
            out.push_back(message(ClientTags::REQUEST_NEW_CARD));
        }
        return;
    }
    if (tag == ClientTags::DONE) {
        if (isMe(m) && hand_.size() >= 13) out.push_back(groupsMessage(hand_, wildRank_));
        return;
    }
    if (tag == ServerTags::REQUEST_SHOW_CARD) {
        // A bot that showed on its own has set finalSent_ in declare(), so submitFinalGroups adds
        // nothing when the table then asks it for the show.
        current_.declarer = Fields::text(m, "PLAYER");
        // The one who showed submits now; the others are only told to group their cards.
        if (isMe(m))
            submitFinalGroups(out);
        else if (!dropped_ && dealRunning_ && hand_.size() >= 13)
            out.push_back(groupsMessage(hand_, wildRank_));
        return;
    }
    if (tag == ServerTags::GAME_FINISH) {
        // Addressed to each player who must submit its final groups.
        if (isMe(m)) submitFinalGroups(out);
        return;
    }
    if (tag == ServerTags::VALID_DACLARATION || tag == ServerTags::INVALID_DACLARATION) {
        const bool valid = tag == ServerTags::VALID_DACLARATION;
        current_.verdicts.push_back({Fields::text(m, "PLAYER"), valid});
        if (isMe(m) && !valid) fail("the table judged the bot's declaration invalid: " + Fields::text(m, "VALUE"));
        return;
    }
    if (tag == "DONT_SHOW") {
        if (!isMe(m)) return;
        fail("the table refused the bot's show: " + Fields::text(m, "ROOM_MESSAGE"));
        // The finishing card comes back to the hand, and the turn ends with a plain discard.
        if (finishingCard_.ID >= 0) hand_.push_back(finishingCard_);
        finishingCard_ = CardSet();
        // Both flags are cleared so that a later show in this deal can submit final groups again.
        // The refused hand, 13 + 1 = 14 cards, goes straight to a discard without asking
        // declareWith again, which could pick the same show.
        declared_ = finalSent_ = false;
        if (hand_.size() == 14) discard(Pellora::BotStrategy::chooseDiscard(faces(), wildRank_), out);
        return;
    }
    if (tag == ServerTags::PACK_PLAYER) {
        if (isMe(m)) dropped_ = current_.dropped = true;
        return;
    }
    if (tag == Tags::RESULT) return onResultRow(m);
    // The first commit during a running deal belongs to it. A further one is taken as the next
    // deal's and waits in pendingCommit_ until startDeal collects it.
    if (tag == "DECK_COMMIT") {
        // Announced before the deal's start, or just after it.
        if (dealRunning_ && current_.deckCommit.empty())
            current_.deckCommit = m.dump();
        else
            pendingCommit_ = m.dump();
        return;
    }
    if (tag == "DECK_REVEAL") {
        // The seed may come after the message that closed the deal.
        (dealRunning_ || finished_.empty() ? current_ : finished_.back()).deckReveal = m.dump();
        return;
    }
    if (tag == Tags::WINNER || tag == Tags::LOSS_GAME) {
        DealRecord::Amount amount{Fields::text(m, "PLAYER"), Fields::text(m, "VALUE"), tag == Tags::WINNER};
        if (dealRunning_ || finished_.empty())
            current_.amounts.push_back(amount);
        else
            finished_.back().amounts.push_back(amount);
        return;
    }
    if (tag == "ROUND_FINISH" || tag == Tags::WAITING_FOR_NEXT_ROUND || tag == "NEW_GAME_WAITING" ||
        tag == ServerTags::CLOSE_ROOM) {
        // closeDeal clears dealRunning_, so when several of these tags follow one deal, the first
        // that finds a result closes it and the others pass. Without rows or amounts the deal
        // stays open for a result still to come.
        if (dealRunning_ && (!current_.rows.empty() || !current_.amounts.empty())) closeDeal(tag);
        // A new game waits for players only once the game before it is over.
        if (tag == "NEW_GAME_WAITING" && finished_.size() > dealsAtGameEnd_) {
            // Remembering the count keeps a repeated message from counting twice. With 3 deals
            // finished and 0 at the last game's end, 3 > 0 counts a game; a second
            // NEW_GAME_WAITING compares 3 > 3 and counts none.
            dealsAtGameEnd_ = finished_.size();
            ++gamesEnded_;
            // A rejoin seen in one game must not open the way to asking for a split in the next.
            rejoinSeen_ = false;
        }
        return;
    }
    if (tag == "SHOW_REJOIN_BUTTON" || tag == "RE_JOIN" || tag == "SHOW_SPLIT_BUTTON" || tag == "REQUEST_FOR_SPLIT")
        return onPoolOffer(tag, m, out);
    if (tag == "NO_OPPONENT") {
        // Everyone else left: the deal ends with this bot as the last player.
        if (dealRunning_) closeDeal(tag);
        return;
    }
    if (tag == "ROOM_FULL") {
        if (isMe(m)) fail("the table has no seat for the bot");
        return;
    }
    if (tag == "LEAVE_FOR_COIN") {
        if (isMe(m)) fail("the table says the bot's balance does not cover the stake");
        return;
    }
}

void TableBotBrain::onRoomMeta(const nlohmann::json& m, Out& out) {
    if (!isMe(m)) return;
    // The room id is still empty at the first confirmation. A repeated ROOM_META refreshes the
    // stored data but asks for no second seat.
    const bool first = roomId_.empty();
    roomId_ = Fields::text(m, "ROOM");
    roomMeta_ = m;
    if (first && requestSeat_) out.push_back(message(ClientTags::GAME_REQUEST, {{"DISPLAY_NAME", displayName_}}));
}

void TableBotBrain::startDeal() {
    if (dealRunning_) {
        if (!current_.rows.empty() || !current_.amounts.empty())
            closeDeal(Tags::START_DEAL);
        else
            fail("a deal ended without a result");
    }
    dealRunning_ = true;
    ++dealsStarted_;
    drewThisDeal_ = false;
    current_ = DealRecord();
    current_.number = dealsStarted_;
    current_.roomId = roomId_;
    current_.deckCommit = std::exchange(pendingCommit_, std::string());
    hand_.clear();
    wildRank_ = 1;
    openFace_ = -1;
    // A request left open by the last deal would make onTurn ignore the bot's turns in this one.
    awaitingDraw_ = Draw::None;
    firstTurn_ = true;
    dropped_ = declared_ = finalSent_ = false;
    finishingCard_ = CardSet();
}

// The record is copied and current_ stays as it is. From here on, late rows, amounts and the
// deck's seed go to finished_.back(), because dealRunning_ is false.
void TableBotBrain::closeDeal(const std::string& endedBy) {
    current_.endedBy = endedBy;
    finished_.push_back(current_);
    dealRunning_ = false;
}

void TableBotBrain::onTurn(const nlohmann::json& m, Out& out) {
    ++turnsSeen_;
    // The table may send TURN again for the same turn. While a requested card is outstanding the
    // repeat is ignored, so the bot does not ask for two cards.
    if (!isMe(m) || dropped_ || awaitingDraw_ != Draw::None) return;
    if (!dealRunning_) return fail("a turn outside a deal");
    const bool first = firstTurn_;
    firstTurn_ = false;
    if (hand_.size() == 14) return playFourteen(out);
    if (hand_.size() != 13) return fail("a turn with " + std::to_string(hand_.size()) + " cards in the hand");
    const auto hand = faces();
    if (dropsNow(first)) {
        out.push_back(message(ClientTags::DROP, {{"PLAYER", me_}}));
        dropped_ = current_.dropped = true;
        return;
    }
    if (isRealFace(openFace_) && Pellora::BotStrategy::takeOpenCard(hand, openFace_, wildRank_)) {
        awaitingDraw_ = Draw::Open;
        out.push_back(message(ClientTags::REQUEST_DEAL_CARD));
    } else {
        awaitingDraw_ = Draw::Closed;
        out.push_back(message(ClientTags::REQUEST_NEW_CARD));
    }
}

// Scripted plans look at draws instead of turn messages. With secondTurn, the first turn finds
// drewThisDeal_ false and draws; the bot's next turn finds it true and drops before drawing again.
bool TableBotBrain::dropsNow(bool first) const {
    switch (dropPlan_) {
        case DropPlan::strategy:
            return first && Pellora::BotStrategy::dropFirstHand(faces(), wildRank_);
        case DropPlan::never:
        case DropPlan::hold:
            return false;
        case DropPlan::firstTurn:
            return !drewThisDeal_;
        case DropPlan::secondTurn:
            return drewThisDeal_;
    }
    return false;
}

void TableBotBrain::onPoolOffer(const std::string& tag, const nlohmann::json& m, Out& out) {
    if (tag == "RE_JOIN") {
        // The table's announcement of a rejoin carries its text; a resync answer carries none.
        if (Fields::text(m, "VALUE").find("rejoined") != std::string::npos) rejoinSeen_ = true;
        return;
    }
    if (!isMe(m)) return;
    if (tag == "SHOW_REJOIN_BUTTON" && rejoin_) out.push_back(message("RE_JOIN", {{"PLAYER", me_}}));
    if (tag == "SHOW_SPLIT_BUTTON" && split_ && rejoinSeen_) out.push_back(message("ASK_SPLIT", {{"PLAYER", me_}}));
    if (tag == "REQUEST_FOR_SPLIT" && split_) out.push_back(message("ACCEPT_SPLIT", {{"PLAYER", me_}}));
}

void TableBotBrain::onCardDrawn(const nlohmann::json& m, Out& out) {
    const bool fromOpen = Fields::text(m, "TAG") == ServerTags::YOUR_DEAL_CARD;
    if (!isMe(m)) {
        // The card under the one taken is not known until the table says so.
        if (fromOpen) openFace_ = -1;
        return;
    }
    // A card is expected only while a request is open. The request is cleared right after, so a
    // repeated card message is reported and does not enter the hand twice.
    if (awaitingDraw_ == Draw::None) return fail("the table handed over a card the bot did not ask for");
    awaitingDraw_ = Draw::None;
    drewThisDeal_ = true;
    if (fromOpen) openFace_ = -1;
    hand_.push_back(CardSet::fromJson(m));
    if (hand_.size() != 14) return fail("a draw left " + std::to_string(hand_.size()) + " cards in the hand");
    playFourteen(out);
}

void TableBotBrain::playFourteen(Out& out) {
    const auto hand = faces();
    // A scripted bot never shows: its deals end by the others' drops, the same every time.
    const bool mayShow = dropPlan_ == DropPlan::strategy || dropPlan_ == DropPlan::never;
    const std::int32_t finish = mayShow ? Pellora::BotStrategy::declareWith(hand, wildRank_) : -1;
    if (finish >= 0 && static_cast<std::size_t>(finish) < hand_.size()) return declare(finish, out);
    const std::int32_t position = Pellora::BotStrategy::chooseDiscard(hand, wildRank_);
    if (position < 0 || static_cast<std::size_t>(position) >= hand_.size()) {
        fail("the strategy chose no card to discard");
        // Position 0 exists because the hand has 14 cards here, and throwing any card ends the
        // turn, where sending nothing would leave the table waiting.
        return discard(0, out);
    }
    discard(position, out);
}

// position must be a valid index into the 14-card hand. The finishing card leaves the hand first,
// so the groups sent cover the other 13, and it is kept so that DONT_SHOW can give it back. DONE,
// the groups and FINAL_CARD go out in that order, and finalSent_ stops a later request from
// sending final groups again.
void TableBotBrain::declare(std::size_t position, Out& out) {
    finishingCard_ = hand_[position];
    hand_.erase(hand_.begin() + static_cast<std::ptrdiff_t>(position));
    declared_ = finalSent_ = true;
    current_.declarer = me_;
    out.push_back(message(ClientTags::DONE, {{"PLAYER", me_}, {"VALUE", std::to_string(finishingCard_.ID)}}));
    out.push_back(groupsMessage(hand_, wildRank_));
    out.push_back(message(ClientTags::FINAL_CARD));
}

void TableBotBrain::discard(std::size_t position, Out& out) {
    const CardSet card = hand_[position];
    hand_.erase(hand_.begin() + static_cast<std::ptrdiff_t>(position));
    openFace_ = card.index;
    out.push_back(
        message(ClientTags::MY_CARD,
                {{"VALUE", std::to_string(card.ID)}, {"INDEX", std::to_string(card.index)}, {"PLAYER", me_}}));
    // As the app's hand does after its own discard: the table keeps every player's arrangement.
    out.push_back(groupsMessage(hand_, wildRank_));
}

void TableBotBrain::submitFinalGroups(Out& out) {
    if (finalSent_ || dropped_ || !dealRunning_ || hand_.size() < 13) return;
    finalSent_ = true;
    out.push_back(groupsMessage(hand_, wildRank_));
    out.push_back(message(declared_ ? ClientTags::FINAL_CARD : ClientTags::FINAL_CARD_DONE));
}

void TableBotBrain::onResultRow(const nlohmann::json& m) {
    DealRecord::ResultRow row;
    row.player = Fields::text(m, "PLAYER");
    row.displayName = Fields::text(m, "DISPLAY_NAME");
    row.winner = Fields::flag(m, "WINNER");
    row.points = Fields::text(m, "POINT");
    row.score = Fields::text(m, "SCORE");
    row.packState = Fields::text(m, "PACK_STATE");
    // Entries whose index is -1 are not counted as cards, so a list of 15 entries with two of them
    // gives 13.
    if (Fields::has(m, "VALUE"))
        for (const auto& card : Fields::array(m, "VALUE"))
            if (CardSet::fromJson(card).index != -1) ++row.cards;
    // Rows that come after the message closing the deal still belong to it.
    if (dealRunning_ || finished_.empty())
        current_.rows.push_back(row);
    else
        finished_.back().rows.push_back(row);
}

void TableBotBrain::removeFace(std::int32_t face) {
    const auto it = std::find_if(hand_.begin(), hand_.end(), [face](const CardSet& c) { return c.index == face; });
    if (it != hand_.end()) hand_.erase(it);
}

void TableBotBrain::fail(const std::string& what) { errors_.push_back(what); }

bool TableBotBrain::isMe(const nlohmann::json& message) const { return Fields::isLocalPlayer(message, me_); }

// Keeps the order of hand_, so a position the strategy returns can be used directly as an index
// into it.
std::vector<std::int32_t> TableBotBrain::faces() const {
    std::vector<std::int32_t> out;
    out.reserve(hand_.size());
    for (const auto& card : hand_) out.push_back(card.index);
    return out;
}
