/*
 * Plays a whole game again from its deal records and reports where the line-up, scores, statuses
 * or money differ from its own count. order() first fixes the sequence of rounds and the format,
 * and nothing is replayed if there are no rounds or the format cannot be recounted. playRound()
 * then takes the rounds in turn, seating the players before counting the points, because a rejoin
 * sets the score those points are added to. The scores, entries and left or eliminated marks in
 * players_ carry over from round to round, so the rounds must be taken in sequence. With a
 * summary, checkEnd() finally holds that state against the stated winner, split and prizes.
 */
#include "tools/verify-deal/GameRecount.h"

#include <algorithm>

namespace {

std::string roundName(const DealRecord& deal, std::size_t index) {
    return "round " + std::to_string(index + 1) + " (deal " + deal.dealId + ")";
}

// The first declare a player makes after their own show decides the answer. Another user's
// declare, or one with no show by this player before it, is passed over, so a player who never
// showed gets false.
bool showedWrongly(const DealRecord& deal, const std::string& userId) {
    bool showed = false;
    for (const auto& move : deal.moves) {
        if (move.kind == "show" && move.user == userId) showed = true;
        if (showed && move.kind == "declare" && move.user == userId) return !move.valid;
    }
    return false;
}

bool dropped(const DealRecord& deal, const std::string& userId) {
    return std::any_of(deal.moves.begin(), deal.moves.end(),
                       [&](const auto& move) { return move.kind == "drop" && move.user == userId; });
}

}  // namespace

std::vector<std::string> GameRecount::check(const GameSummary* summary, const std::vector<const DealRecord*>& deals,
                                            const Options& options) {
    GameRecount recount(summary, options);
    if (!recount.order(deals)) return recount.faults_;
    // A fault in one round does not stop the replay: the next round goes on from the recount's own
    // state.
    for (std::size_t i = 0; i < recount.rounds_.size(); ++i) recount.playRound(i);
    if (summary) recount.checkEnd();
    return recount.faults_;
}

// The rounds in the summary's order (or by their round numbers without one), each numbered in turn, all of
// one format.
bool GameRecount::order(const std::vector<const DealRecord*>& deals) {
    if (summary_) {
        std::map<std::string, const DealRecord*> byId;
        for (const DealRecord* deal : deals) byId[deal->dealId] = deal;
        for (const std::string& id : summary_->deals) {
            const auto found = byId.find(id);
            if (found == byId.end()) {
                fault("deal " + id + " of the summary is not among the records");
                // The missing deal leaves no gap in rounds_, so the later ones move up and fail
                // the numbering check as well. With deals 1, 2 and 3 listed and 2 missing, deal 3
                // takes the second place and is reported as numbered round 3.
                continue;
            }
            rounds_.push_back(found->second);
            // Erasing a matched deal leaves in byId just those the summary does not name, for the
            // loop below. It also means that an id listed twice in the summary is not found the
            // second time.
            byId.erase(found);
        }
        for (const auto& [id, deal] : byId) fault("deal " + id + " is of this game but not in the summary's deals");
    } else {
        rounds_ = deals;
        // Records with the same round number keep the order they were given in. The numbering
        // check then reports the repeat: in 1, 2, 2 the third record should be round 3.
        std::stable_sort(rounds_.begin(), rounds_.end(),
                         [](const DealRecord* a, const DealRecord* b) { return a->round < b->round; });
    }
    if (rounds_.empty()) {
        fault("the game has no deal records");
        return false;
    }
    for (std::size_t i = 0; i < rounds_.size(); ++i)
        if (rounds_[i]->round != static_cast<std::int64_t>(i + 1))
            fault(roundName(*rounds_[i], i) + " is numbered round " + std::to_string(rounds_[i]->round));
    // Without a summary the first round sets the format, and later rounds that differ are reported
    // against it.
    const std::string variant = summary_ ? summary_->variant : rounds_.front()->variant;
    const std::string variantType = summary_ ? summary_->variantType : rounds_.front()->variantType;
    for (std::size_t i = 0; i < rounds_.size(); ++i)
        if (rounds_[i]->variant != variant || rounds_[i]->variantType != variantType)
            fault(roundName(*rounds_[i], i) + " is of variant " + rounds_[i]->variant + "/" + rounds_[i]->variantType +
                  ", the game of " + variant + "/" + variantType);
    std::string error;
    if (!FormatRules::of(variant, variantType, rules_, error)) {
        fault(error);
        return false;
    }
    // FormatRules::of() accepts Points, so it has to be turned away here; the counting that
    // follows knows just Pool and Deals.
    if (rules_.kind == FormatRules::Kind::points) {
        fault("a Points deal is a game of its own; there is no game of several deals to recount");
        return false;
    }
    return true;
}

void GameRecount::playRound(std::size_t index) {
    const DealRecord& deal = *rounds_[index];
    const std::string where = roundName(deal, index);
    // The index equals the number of rounds already counted. This must be asked before
    // seatRound(), whose rejoins can raise the number still in and so hide that the game was
    // already down to one player.
    if (index > 0 && decided(index)) fault(where + " is played, but the game was decided before it");
    seatRound(deal, index);
    countRound(deal, where);
}

// Who must be dealt: round 1 seats the game's players; later, Pool deals everyone still in (and whoever
// rejoins), Deals everyone not gone, and a tie-break only the players tied at the top.
void GameRecount::seatRound(const DealRecord& deal, std::size_t index) {
    const std::string where = roundName(deal, index);
    std::set<std::string> dealt;
    for (const auto& seat : deal.players) dealt.insert(seat.userId);
    if (index == 0) {
        // Deals players start with chips to lose, 80 x 2 = 160 in a game of two deals, while Pool
        // players start at 0 and count up towards the limit.
        const std::int64_t start = rules_.kind == FormatRules::Kind::deals ? rules_.chipsPerDeal * rules_.deals : 0;
        for (const auto& seat : deal.players) {
            players_[seat.userId] = Player{start, 1, seat.seat, false, false};
            // joinOrder_ is filled in round 1 alone, together with players_, so each id in it can
            // be looked up with at(), and a player who rejoins comes back at the old place in the
            // order.
            joinOrder_.push_back(seat.userId);
        }
        return;
    }
    // The index counts from 0: in a game of two deals, 0 and 1 are the regular deals and 2 is the
    // first tie-break.
    const bool tieBreak = rules_.kind == FormatRules::Kind::deals && index >= static_cast<std::size_t>(rules_.deals);
    std::set<std::string> due;
    if (tieBreak) {
        for (const auto& userId : leaders()) due.insert(userId);
    } else {
        for (const auto& userId : stillIn()) due.insert(userId);
    }
    std::vector<std::string> rejoiners;
    for (const auto& seat : deal.players) {
        const auto found = players_.find(seat.userId);
        if (found == players_.end()) {
            fault(where + ": user " + seat.userId + " is dealt in, but did not start the game");
            continue;
        }
        Player& player = found->second;
        // The seat is taken afresh in each round the player is dealt into, as checkSplit() orders
        // the shares by the latest one.
        player.seat = seat.seat;
        if (due.count(seat.userId)) continue;
        // Elimination happens in Pool alone, so a player who is not due, has not left and is not
        // eliminated can only be outside a Deals tie-break. Rejoiners are collected first and
        // handled after the loop, since their order affects their scores.
        if (player.eliminated && !player.left)
            rejoiners.push_back(seat.userId);
        else
            fault(where + ": user " + seat.userId + " is dealt in, but " +
                  (player.left ? "left the game before"
                               : "the tie-break is between " + std::to_string(due.size()) + " others"));
    }
    for (const auto& userId : due)
        if (!dealt.count(userId)) fault(where + ": user " + userId + " should be dealt in, but is not");
    // Rejoins of one pause come one after another, each above the one before it; the record does not say
    // in which order they came, so they are taken in the order of the scores they started the round at.
    std::map<std::string, std::int64_t> startedAt;
    // The stated score less the round's points is where the player started the round: 81 after 20
    // points means a start at 61. It serves for sorting only; rejoin() works out the score itself.
    // A rejoiner whose row has no score is looked up as 0 and so sorts first.
    for (const auto& row : deal.result)
        if (row.score) startedAt[row.userId] = *row.score - row.points;
    std::stable_sort(rejoiners.begin(), rejoiners.end(),
                     [&](const std::string& a, const std::string& b) { return startedAt[a] < startedAt[b]; });
    for (const auto& userId : rejoiners) rejoin(userId, players_.at(userId), where);
}

// A rejoin pays another entry and comes back at the highest score still in, plus one, and only while no
// player still in has more than the format's rejoin limit.
void GameRecount::rejoin(const std::string& userId, Player& player, const std::string& where) {
    std::int64_t highest = 0;
    // The players still in are read again on each call, so an earlier rejoin of the same pause
    // counts. With the highest at 60, the first comes back at 61 and the second at 62. The limit
    // itself is still open: in a 101 game a highest of 79 passes and 80 is reported.
    for (const auto& other : stillIn()) highest = std::max(highest, players_.at(other).score);
    if (highest > rules_.rejoinUpTo)
        fault(where + ": user " + userId + " rejoins, but a player still in has " + std::to_string(highest) +
              ", more than the " + std::to_string(rules_.rejoinUpTo) + " up to which a rejoin is open");
    // The rejoin is carried out even after a fault, so that the round's points are added to a
    // player who is back in.
    player.score = highest + 1;
    player.eliminated = false;
    ++player.entries;
}

void GameRecount::countRound(const DealRecord& deal, const std::string& where) {
    std::int64_t taken = 0;  // Deals: the losers' points, which the winner takes in chips
    // The sum is needed before any score changes, because the winner's row may come before the
    // losers' rows. In Deals, losers with 30 and 80 points give the winner 110 chips and lose 30
    // and 80 themselves.
    for (const auto& row : deal.result)
        if (!row.winner) taken += row.points;
    for (const auto& row : deal.result) {
        const auto found = players_.find(row.userId);
        if (found == players_.end()) continue;  // named once, where the player is dealt
        Player& player = found->second;
        if (rules_.kind == FormatRules::Kind::pool)
            player.score += row.points;
        else
            player.score += row.winner ? taken : -row.points;
        // The stated score is compared but never taken over, so one wrong row can show up again in
        // later rounds that build on it.
        if (!row.score)
            fault(where + ": user " + row.userId + "'s row has no score; the recount gives " +
                  std::to_string(player.score));
        else if (*row.score != player.score)
            fault(where + ": user " + row.userId + "'s score is " + std::to_string(*row.score) +
                  ", the recount gives " + std::to_string(player.score));
        // The status is worked out after this round's points are added, since elimination depends
        // on the new total.
        const std::string status = expectedStatus(deal, row, player);
        if (!row.status)
            fault(where + ": user " + row.userId + "'s row has no status; the recount gives \"" + status + "\"");
        else if (*row.status != status)
            fault(where + ": user " + row.userId + "'s status is \"" + *row.status + "\", the recount gives \"" +
                  status + "\"");
        // The marks follow the recounted status and not the row's: a losing Pool player at 105 in
        // a 101 game is out even if the row says "Lost". They take effect in the next round's
        // line-up.
        if (status == "Left") player.left = true;
        if (status == "Eliminated") player.eliminated = true;
    }
}

// The first that applies of WINNER, Left, Eliminated, Wrong show, Dropped, Lost. Leaving is not a move
// of the record, so a row that says "Left" is taken at its word (the player is out of the game for good).
std::string GameRecount::expectedStatus(const DealRecord& deal, const DealRecord::ResultRow& row,
                                        const Player& player) const {
    if (row.winner) return "WINNER";
    // Left is tested before the score, so a player who leaves at or over the limit is marked as
    // left and not as eliminated, and seatRound() will not accept a rejoin.
    if (row.status && *row.status == "Left") return "Left";
    // Reaching the limit is enough: in a 101 game 100 stays in and 101 is out. This comes before
    // the wrong show, so a wrong show that takes a player from 30 to 110 reads "Eliminated".
    if (rules_.kind == FormatRules::Kind::pool && player.score >= rules_.outAt) return "Eliminated";
    if (showedWrongly(deal, row.userId)) return "Wrong show";
    if (dropped(deal, row.userId)) return "Dropped";
    return "Lost";
}

// After `played` rounds. Pool: at most one player still in. Deals: one player left, or all its deals
// played and one player alone at the top.
bool GameRecount::decided(std::size_t played) const {
    // With nobody left in, the game counts as decided too. In a two-deal game, 190 against 130
    // chips after the second deal decides it, while 160 each does not and calls for a tie-break.
    if (stillIn().size() <= 1) return true;
    return rules_.kind == FormatRules::Kind::deals && played >= static_cast<std::size_t>(rules_.deals) &&
           leaders().size() == 1;
}

std::vector<std::string> GameRecount::stillIn() const {
    std::vector<std::string> in;
    for (const auto& userId : joinOrder_) {
        const Player& player = players_.at(userId);
        if (!player.left && !player.eliminated) in.push_back(userId);
    }
    return in;
}

// Deals: the players not gone with the most chips.
std::vector<std::string> GameRecount::leaders() const {
    std::vector<std::string> top;
    std::int64_t most = 0;
    for (const auto& userId : stillIn()) {
        const std::int64_t chips = players_.at(userId).score;
        // The empty test takes the first player at any score, so the starting 0 in `most` is never
        // compared with a real one; otherwise a score below 0 would be skipped. Chips of 190, 130
        // and 190 give both players at 190.
        if (top.empty() || chips > most) {
            top = {userId};
            most = chips;
        } else if (chips == most) {
            top.push_back(userId);
        }
    }
    return top;
}

void GameRecount::checkEnd() {
    // This has to run before stillIn() is read, or the players who rejoined would be missing from
    // the count of those who split.
    if (summary_->split) rejoinsBeforeTheSplit();
    const auto in = stillIn();
    // The winner stays empty for a split or when no single player comes out on top. The checks
    // against a named winner are then skipped, but the entries, fee and sum of the prizes are
    // still checked.
    std::string winner;
    if (summary_->split) {
        if (rules_.kind != FormatRules::Kind::pool) fault("the game ends in a split, which only a Pool game offers");
        if (in.size() < 2 || in.size() > 3)
            fault("the game ends in a split with " + std::to_string(in.size()) +
                  " players still in; a split is open to two or three");
    } else if (rules_.kind == FormatRules::Kind::pool) {
        if (in.size() == 1)
            winner = in.front();
        else
            fault("the game ends with " + std::to_string(in.size()) + " players still in and no split");
    } else {
        const auto top = leaders();
        // An early end is accepted when at most one player is still in, because the others have
        // left.
        if (rounds_.size() < static_cast<std::size_t>(rules_.deals) && in.size() > 1)
            fault("the game ends after " + std::to_string(rounds_.size()) + " of its " + std::to_string(rules_.deals) +
                  " deals with " + std::to_string(in.size()) + " players still in");
        if (top.size() == 1)
            winner = top.front();
        else
            fault("the game ends with " + std::to_string(top.size()) + " players tied at the top");
    }
    const std::string named = summary_->winner.value_or("");
    if (!summary_->split && !winner.empty() && named != winner)
        fault("the summary's winner is " + (named.empty() ? std::string("none") : "user " + named) +
              ", the recount gives user " + winner);
    if (summary_->split && summary_->winner) fault("the summary names a winner, but the game ended in a split");
    checkMoney(winner);
}

// A rejoin in the pause after the last deal plays no deal before the split that follows it: only the
// summary's entries show it, and the split's shares count the player in at its rejoin score.
void GameRecount::rejoinsBeforeTheSplit() {
    for (const auto& stated : summary_->players) {
        const auto found = players_.find(stated.userId);
        if (found == players_.end()) continue;
        Player& player = found->second;
        // Exactly one entry more than counted is read as such a rejoin; any other difference is
        // left for checkMoney() to report. Several rejoins are taken in the order of the summary's
        // players, which decides who gets the lower score.
        if (player.eliminated && !player.left && stated.entries == player.entries + 1)
            rejoin(stated.userId, player, "after round " + std::to_string(rounds_.size()));
    }
}

// Every entry paid is in the pool; the prizes and the fee share it out exactly.
void GameRecount::checkMoney(const std::string& winner) {
    std::int64_t entries = 0;
    std::set<std::string> listed;
    for (const auto& player : summary_->players) {
        listed.insert(player.userId);
        const auto found = players_.find(player.userId);
        if (found == players_.end()) {
            fault("the summary lists user " + player.userId + ", who played no deal of the game");
            continue;
        }
        if (player.entries != found->second.entries)
            fault("the summary says user " + player.userId + " paid " + std::to_string(player.entries) +
                  " entries, the recount gives " + std::to_string(found->second.entries));
    }
    for (const auto& [userId, player] : players_) {
        // The pool is built from the recounted entries, not the stated ones. Three players of whom
        // one rejoined once make 4 entries, and at 1000 paise each that is a pool of 4000.
        entries += player.entries;
        if (!listed.count(userId)) fault("user " + userId + " played the game, but the summary does not list it");
    }
    const std::int64_t pool = entries * summary_->entryPaise;
    const std::int64_t fee = summary_->feePaise;
    if (fee < 0 || fee > pool)
        fault("the fee of " + std::to_string(fee) + " paise is not within the pool of " + std::to_string(pool));
    // The percentage is rounded down to whole paise: 15% of 999 is 149. Without the option, the
    // fee just has to lie within the pool.
    if (options_.feePercent && fee != pool * *options_.feePercent / 100)
        fault("the fee is " + std::to_string(fee) + " paise, but " + std::to_string(*options_.feePercent) + "% of " +
              std::to_string(pool) + " is " + std::to_string(pool * *options_.feePercent / 100));
    std::int64_t prizes = 0;
    for (const auto& prize : summary_->prizes) prizes += prize.paise;
    if (prizes + fee != pool)
        fault("the prizes (" + std::to_string(prizes) + " paise) and the fee (" + std::to_string(fee) +
              ") do not add up to the entries (" + std::to_string(entries) + " x " +
              std::to_string(summary_->entryPaise) + " = " + std::to_string(pool) + ")");
    if (summary_->split) return checkSplit(pool - fee);
    if (winner.empty()) return;
    // The winner must have the one and only prize row; the same total spread over two rows is
    // reported.
    const bool alone = summary_->prizes.size() == 1 && summary_->prizes.front().userId == winner &&
                       summary_->prizes.front().paise == pool - fee;
    if (!alone) fault("the whole prize of " + std::to_string(pool - fee) + " paise should go to user " + winner);
}

// The shares by the drops each player has left before elimination: w = max(0, (L-1-s) / first drop) + 1,
// share = P w / W rounded down, the leftover paise one each to the largest w (lower seat first).
void GameRecount::checkSplit(std::int64_t prize) {
    auto in = stillIn();
    // Seat order matters twice: the stated shares are compared in this order, and the stable sort
    // by weight below keeps the lower seat first among equals.
    std::sort(in.begin(), in.end(),
              [&](const std::string& a, const std::string& b) { return players_.at(a).seat < players_.at(b).seat; });
    std::vector<GameSummary::Share> shares;
    std::int64_t weights = 0;
    for (const auto& userId : in) {
        const Player& player = players_.at(userId);
        // In a 101 game with a first drop of 20, a score of 60 leaves (100 - 60) / 20 = 2 drops
        // and so weight 3; 75 gives weight 2 and 95 gives weight 1. The max keeps a score far past
        // the limit from pulling the weight below 1.
        const std::int64_t drops = std::max<std::int64_t>(0, (rules_.outAt - 1 - player.score) / rules_.firstDrop);
        shares.push_back({userId, player.score, drops, 0});
        weights += drops + 1;
    }
    std::int64_t given = 0;
    for (auto& share : shares) {
        // Multiplying before dividing loses less than one paisa per share. A prize of 1000 over
        // weights 3, 2 and 1 gives 500, 333 and 166, which is 999. The test for weights above 0
        // avoids a division by zero when nobody is still in.
        share.paise = weights > 0 ? prize * (share.dropsLeft + 1) / weights : 0;
        given += share.paise;
    }
    std::vector<std::size_t> byWeight(shares.size());
    for (std::size_t i = 0; i < byWeight.size(); ++i) byWeight[i] = i;
    std::stable_sort(byWeight.begin(), byWeight.end(),
                     [&](std::size_t a, std::size_t b) { return shares[a].dropsLeft > shares[b].dropsLeft; });
    // In the same example the one paisa left over goes to weight 3, making it 501. The test for an
    // empty list ends the loop when there is no share to add to.
    for (std::size_t i = 0; given < prize && !byWeight.empty(); ++i, ++given)
        ++shares[byWeight[i % byWeight.size()]].paise;

    const auto& stated = *summary_->split;
    if (stated.size() != shares.size())
        fault("the split has " + std::to_string(stated.size()) + " shares, the recount " +
              std::to_string(shares.size()));
    // Shares are compared place by place over the shorter length, so the right shares in another
    // order are reported as well.
    for (std::size_t i = 0; i < std::min(stated.size(), shares.size()); ++i) {
        const auto& a = stated[i];
        const auto& b = shares[i];
        if (a.userId != b.userId || a.score != b.score || a.dropsLeft != b.dropsLeft || a.paise != b.paise)
            fault("split share " + std::to_string(i + 1) + " is user " + a.userId + " at " + std::to_string(a.score) +
                  " with " + std::to_string(a.dropsLeft) + " drops left for " + std::to_string(a.paise) +
                  " paise; the recount gives user " + b.userId + " at " + std::to_string(b.score) + " with " +
                  std::to_string(b.dropsLeft) + " for " + std::to_string(b.paise));
    }
    std::map<std::string, std::int64_t> prizes;
    // Several prize rows for one user are added up before the comparison, which is made with the
    // recounted shares and not the stated ones.
    for (const auto& prizeRow : summary_->prizes) prizes[prizeRow.userId] += prizeRow.paise;
    std::map<std::string, std::int64_t> due;
    for (const auto& share : shares) due[share.userId] = share.paise;
    if (prizes != due) fault("the prizes are not the split's shares");
}
