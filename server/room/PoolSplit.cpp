/*
 * Runs the splitting of a pool's prize among its last two or three players. offerTo shows the
 * button, a player's request in command opens the split, and the answers pass through answered
 * until all agree or one declines. A refusal, a timeout or a player gone from the seats ends in
 * cancel, while agreement hands the caller the prizes to pay. The offer holds the player list, and
 * shares are computed afresh from the table each time, in that list's order.
 */
#include "server/room/PoolSplit.h"

#include "server/room/PoolScoring.h"

#include <cstdio>
#include <cstdlib>

namespace roomserver {

using nlohmann::json;

namespace {

// How long an asked split may hold the next deal of its pool.
constexpr std::int64_t kAnswerMillis = 30'000;

json tagged(const char* tag) { return json{{"TAG", tag}}; }

const TableSeat* seatOf(const std::vector<TableSeat>& seats, const std::string& userId) {
    for (const auto& t : seats)
        if (t.occupied() && t.userId == userId) return &t;
    return nullptr;
}

}  // namespace

// 12345 paise gives "123.45". The remainder of a negative amount is negative too, so llabs keeps a
// second minus sign out of the text: -150 gives "-1.50".
std::string PoolSplit::rupeeText(std::int64_t paise) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(paise / 100),
                  static_cast<long long>(std::llabs(paise % 100)));
    return text;
}

void PoolSplit::offerTo(TableRoom& room, const std::vector<TableSeat>& seats, const std::vector<int>& in) {
    // A split already being decided is left alone, so a new call cannot replace its players
    // halfway.
    if (!format_.isPool() || offer_.isOpen()) return;
    // The old offer goes before the players are counted, so its button also disappears when no new
    // offer follows.
    if (offer_.isOffered()) {
        offer_.withdraw();
        room.broadcast(tagged("HIDE_SPLIT_BUTTON"));
    }
    if (in.size() < 2 || in.size() > 3) return;
    std::vector<std::string> players;
    // The numbers in `in` are positions in `seats`, not user ids.
    for (int i : in) players.push_back(seats[static_cast<std::size_t>(i)].userId);
    offer_.offer(players);
    for (int i : in) {
        const TableSeat& t = seats[static_cast<std::size_t>(i)];
        // Bots belong to the offer and take a share, but have no screen to show a button on.
        if (t.bot) continue;
        json m = tagged("SHOW_SPLIT_BUTTON");
        m["PLAYER"] = t.userId;
        room.sendTo(t.userId, m);
    }
}

void PoolSplit::expire(TableRoom& room, std::int64_t nowMillis) {
    // The opening time comes from the table's nowMillis in command, so both must be read from the
    // same clock.
    if (offer_.isOpen() && nowMillis - offer_.openedAt() >= kAnswerMillis)
        cancel(room, "The split was not answered in time");
}

void PoolSplit::checkSeated(TableRoom& room, const std::vector<TableSeat>& seats) {
    if (!offer_.isOpen()) return;
    // Returns at the first missing player, because cancel withdraws the offer whose list is being
    // walked.
    for (const auto& userId : offer_.players())
        if (!seatOf(seats, userId)) return cancel(room, "A player of the split left the table");
}

void PoolSplit::cancel(TableRoom& room, const std::string& why) {
    offer_.withdraw();
    json m = tagged("CANCEL_SPLIT");
    m["VALUE"] = why;
    room.broadcast(m);
    room.broadcast(tagged("HIDE_SPLIT_BUTTON"));
}

PoolSplit::Reply PoolSplit::command(TableRoom& room, const std::string& tag, const TableSeat& from,
                                    const Table& table) {
    const std::string& userId = from.userId;
    // Answers are handled before the between-deals check: they need only an open split and a
    // player who was asked.
    if (tag == "ACCEPT_SPLIT" || tag == "DECLINE_SPLIT") {
        if (!offer_.isOpen()) return {"No split is open", std::nullopt};
        const auto answer = offer_.answer(userId, tag == "ACCEPT_SPLIT");
        if (answer == SplitOffer::Answer::Refused) return {"You were not asked to split", std::nullopt};
        return answered(room, answer, from.name, table);
    }
    if (!table.betweenDeals || !offer_.offeredTo(userId)) return {"No split is offered to you now", std::nullopt};
    // Shows the shares without opening a split. Any tag that gets past this point is taken as a
    // request to split, so the caller must pass only split commands.
    if (tag == "CHECK_SPLIT_AMOUNT") {
        room.sendTo(userId, result(false, table));
        return {};
    }
    if (offer_.isOpen()) return {"A split is already being decided", std::nullopt};
    // A rejoin adds an entry to the pool and a player to the game, which would change the shares
    // being agreed.
    if (table.rejoinPending) return {"Wait: a player is rejoining", std::nullopt};
    offer_.ask(userId, table.nowMillis);
    const auto split = shares(table);
    std::vector<std::string> bots;
    for (std::size_t k = 0; k < offer_.players().size(); ++k) {
        const std::string& other = offer_.players()[k];
        const TableSeat* seat = seatOf(table.seats, other);
        if (other == userId || !seat) continue;
        if (seat->bot) {
            // Bots answer only after the loop, since the last answer can settle the split and
            // withdraw the offer the loop is reading.
            bots.push_back(other);
            continue;
        }
        json m = tagged("REQUEST_FOR_SPLIT");
        m["PLAYER"] = other;
        m["VALUE"] = from.name + " asks to split the prize: Rs. " + rupeeText(split[k]) + " for you";
        room.sendTo(other, m);
    }
    for (const auto& other : offer_.players()) room.sendTo(other, result(false, table));
    // Practice bots take any split they are offered.
    for (const auto& bot : bots) {
        const auto answer = offer_.answer(bot, true);
        // Once the split is settled the offer is gone, so the remaining bots are not asked.
        if (answer != SplitOffer::Answer::Waiting) return answered(room, answer, "", table);
    }
    return {};
}

PoolSplit::Reply PoolSplit::answered(TableRoom& room, SplitOffer::Answer answer, const std::string& name,
                                     const Table& table) {
    if (answer == SplitOffer::Answer::Declined) {
        cancel(room, name + " declined the split");
        return {};
    }
    if (answer == SplitOffer::Answer::Agreed) {
        Reply reply;
        // The agreement and the final result both read the offer's players, so they must be made
        // before the offer is withdrawn.
        reply.agreed = agreement(table);
        room.broadcast(result(true, table));
        room.broadcast(tagged("HIDE_SPLIT_BUTTON"));
        offer_.withdraw();
        return reply;
    }
    // Others have yet to answer, so the players of the split see who has accepted so far.
    for (const auto& other : offer_.players()) room.sendTo(other, result(false, table));
    return {};
}

PoolSplit::Agreement PoolSplit::agreement(const Table& table) const {
    const auto split = shares(table);
    const PoolScoring pool(format_);
    Agreement agreed;
    json rows = json::array();
    for (std::size_t k = 0; k < offer_.players().size(); ++k) {
        const std::string& userId = offer_.players()[k];
        const TableSeat* seat = seatOf(table.seats, userId);
        const std::int64_t score = seat ? seat->score : 0;
        // split[k] belongs to the k-th player of the offer, which holds because shares adds one
        // score per player, even for one without a seat.
        agreed.prizes.push_back({userId, split[k]});
        rows.push_back(
            json{{"userId", userId}, {"score", score}, {"dropsLeft", pool.dropsLeft(score)}, {"paise", split[k]}});
    }
    agreed.record = json{{"shares", std::move(rows)}};
    return agreed;
}

std::vector<std::int64_t> PoolSplit::shares(const Table& table) const {
    std::vector<std::int64_t> scores;
    for (const auto& userId : offer_.players()) {
        const TableSeat* seat = seatOf(table.seats, userId);
        scores.push_back(seat ? seat->score : 0);
    }
    return PoolScoring(format_).splitShares(table.prizePaise, scores);
}

// A final result shows every player as accepted; before that each row carries the player's own
// state from the offer.
json PoolSplit::result(bool final, const Table& table) const {
    const auto split = shares(table);
    json data = json::array();
    for (std::size_t k = 0; k < offer_.players().size(); ++k) {
        const std::string& userId = offer_.players()[k];
        const TableSeat* seat = seatOf(table.seats, userId);
        data.push_back(json{{"PLAYER_NAME", seat ? seat->name : userId},
                            {"PLAYER_TOTAL", rupeeText(split[k])},
                            {"PLAYER_ACCEPT", final ? std::string("Accepted") : offer_.stateOf(userId)}});
    }
    json m = tagged("SPLIT_RESULT");
    m["FINAL"] = final;
    m["DATA"] = std::move(data);
    return m;
}

}  // namespace roomserver
