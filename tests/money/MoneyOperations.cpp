/*
 * Carries out one numbered operation of the mix for one client: run() times it, choose() picks it
 * from the index and the seeded random numbers. Deposits and deals are written to the shared
 * journal before their request goes out and marked when the answer comes, so that a lost answer
 * still leaves a trace; withdrawals are noted from their answer alone. Answers that do not fit
 * become faults in the journal, and the run goes on. A second client exists so that the same
 * request can be sent twice at the same moment.
 */
#include "tests/money/MoneyOperations.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "server/api/StorageError.h"
#include "server/api/WithdrawalStore.h"
#include "tests/money/MoneyServer.h"
#include "tests/money/MoneyTraffic.h"

namespace {

using Amount = MoneyJournal::Amount;
using Kind = MoneyJournal::Kind;
using Retry = MoneyClient::Retry;

// Refusals are told apart by these texts, so they must match the server's wording; a refusal
// worded otherwise is reported as a fault.
constexpr const char* kShort = "Not every player has enough balance for the stake.";
constexpr const char* kAlreadySettled = "This deal is already settled.";
constexpr const char* kWaiting = "You already have a withdrawal waiting to be paid.";
constexpr const char* kNotEnough = "You do not have enough cash to withdraw.";
constexpr const char* kCouponUsed = "You have already used this coupon.";
constexpr const char* kRefusalNote = "The account holder asked us to stop it.";

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The number after "receipt=" in a redirect's address, or 0.
std::int64_t receiptOf(const std::string& location) {
    const auto at = location.find("receipt=");
    if (at == std::string::npos) return 0;
    std::int64_t id = 0;
    // Starts behind the 8 characters of "receipt=" and stops at the first character that is no
    // digit: "receipt=42&x=1" gives 42. Without a digit the result is 0, which callers take as no
    // receipt.
    for (auto i = at + 8; i < location.size() && location[i] >= '0' && location[i] <= '9'; ++i)
        id = id * 10 + (location[i] - '0');
    return id;
}

std::string formTokenIn(const std::string& page) {
    // Relies on the name and value attributes standing side by side in this order. If the marker
    // or the closing quote is missing, the token is empty.
    const std::string marker = "name=\"form_token\" value=\"";
    const auto at = page.find(marker);
    if (at == std::string::npos) return {};
    const auto end = page.find('"', at + marker.size());
    return end == std::string::npos ? std::string() : page.substr(at + marker.size(), end - at - marker.size());
}

// Whether the refusal's data names this user. The id is compared as text, so user 17 must be
// listed as "17".
bool refusedUser(const MoneyClient::Answer& answer, std::int64_t userId) {
    if (!answer.envelope.is_object() || !answer.envelope["data"].is_array()) return false;
    for (const auto& entry : answer.envelope["data"])
        if (entry.is_object() && entry.value("user_id", "") == std::to_string(userId)) return true;
    return false;
}

}  // namespace

// Each of the two clients has a connection of its own, because a libcurl handle may not be used by
// two threads at once.
MoneyOperations::MoneyOperations(const Context& context, std::uint64_t seed)
    : context_(context),
      client_(context.server, context.traffic, context.patience),
      twin_(context.server, context.traffic, context.patience),
      random_(seed) {}

// Runs send with both clients at the same time and returns when both are done, so the callable may
// hold references to the caller's locals. It must not draw from random_, which has no lock; the
// journal has its own.
template <typename Send>
void MoneyOperations::atOnce(Send send) {
    std::thread second([&] { send(twin_); });
    send(client_);
    second.join();
}

void MoneyOperations::run(int index) {
    const auto started = std::chrono::steady_clock::now();
    // choose() returns the kind only after the operation is done, so the time takes in its retries
    // and replays as well.
    const auto kind = choose(index);
    context_.journal.took(kind, std::chrono::steady_clock::now() - started);
}

MoneyJournal::Kind MoneyOperations::choose(int index) {
    const auto& players = context_.players;
    // The first operations go through the players in turn, one deposit of Rs 3,000 each without
    // the coupon: with 40 players these are indexes 0 to 39. Later stakes are held against this
    // money.
    if (index < static_cast<int>(players.size())) {
        deposit(players[static_cast<std::size_t>(index)], 3000, false);
        return Kind::Deposit;
    }
    // Out of 100 rolls, 20 are deposits, 3 coupon races, 34 settlements, 4 holds, 23 withdrawals
    // or decisions and 16 refusals. Each bound below is the running sum, so changing one share
    // shifts its neighbour.
    const auto roll = random_() % 100;
    if (roll < 20) {
        // Rs 100 to 2,999, and three in ten with the coupon.
        deposit(anyPlayer(), 100 + static_cast<std::int64_t>(random_() % 2900), random_() % 10 < 3);
        return Kind::Deposit;
    }
    if (roll < 23) {
        couponRace(anyPlayer());
        return Kind::Deposit;
    }
    if (roll < 57) {
        settlement(index);
        return Kind::Settlement;
    }
    if (roll < 61) {
        hold(index);
        return Kind::Hold;
    }
    if (roll < 84) {
        // A decision needs a waiting withdrawal; without one the player asks for another.
        if (roll >= 73) {
            if (auto waiting = context_.journal.takePending(random_)) {
                // Three in four are paid and the others refused; one in ten goes through the
                // command line tool instead of the store. The withdrawal is off the pending list
                // now, so this client has to decide it.
                decide(*waiting, random_() % 4 != 0, random_() % 10 == 0, false);
                return Kind::Decision;
            }
        }
        withdrawal();
        return Kind::Withdrawal;
    }
    refusal(index);
    return Kind::Refusal;
}

const MoneyPlayer& MoneyOperations::anyPlayer() { return context_.players[random_() % context_.players.size()]; }

// Draws again until a player who withdraws comes up, so the context must hold at least one or the
// loop does not end.
const MoneyPlayer& MoneyOperations::anyWithdrawingPlayer() {
    for (;;) {
        const auto& player = anyPlayer();
        if (player.withdraws) return player;
    }
}

// Shuffles pointers to all players and keeps the first few, so nobody appears twice in a deal. The
// count must not exceed the number of players, or resize() would fill up with null pointers; the
// callers here ask for six at most.
std::vector<const MoneyPlayer*> MoneyOperations::distinctPlayers(int count) {
    std::vector<const MoneyPlayer*> all;
    for (const auto& player : context_.players) all.push_back(&player);
    std::shuffle(all.begin(), all.end(), random_);
    all.resize(static_cast<std::size_t>(count));
    return all;
}

// The id is the key under which a deal may be repeated. It stays unique as long as no two
// operations of a run share an index, and the word in the middle keeps the kinds apart.
std::string MoneyOperations::dealId(int index, const char* what) const {
    return context_.runId + "-" + what + "-" + std::to_string(index);
}

std::string MoneyOperations::amountsJson(const std::vector<Amount>& amounts) {
    auto list = nlohmann::json::array();
    // Ids and amounts travel as strings here, while recordJson() writes them as numbers.
    for (const auto& amount : amounts)
        list.push_back({{"user_id", std::to_string(amount.userId)}, {"paise", std::to_string(amount.paise)}});
    return list.dump();
}

std::string MoneyOperations::recordJson(const std::string& dealId, const std::vector<Amount>& amounts) const {
    auto players = nlohmann::json::array();
    for (const auto& amount : amounts) players.push_back({{"userId", amount.userId}, {"score", amount.paise}});
    return nlohmann::json{{"dealId", dealId}, {"kind", "deal"}, {"players", players}}.dump();
}

void MoneyOperations::fault(const std::string& what, const MoneyClient::Answer& answer) {
    // The body is cut at 300 characters so that a whole HTML page does not end up in the report.
    context_.journal.fault(what + ": HTTP " + std::to_string(answer.status) + " " + answer.body.substr(0, 300));
}

// ---- deposits ---------------------------------------------------------------------------------------

std::string MoneyOperations::openPayment(const MoneyPlayer& player, std::int64_t rupees, bool coupon) {
    std::string query = "coin=" + std::to_string(rupees) + "&username=" + std::to_string(player.id) +
                        "&token=" + MoneyHttp::encode(player.pageToken);
    if (coupon) query += std::string("&promocode=") + kCoupon;
    // A page opened again only leaves an open payment behind, which moves no money.
    const auto answer = client_.openPage(query, Retry::WithSameKey);
    // No answer is counted but is no fault, since the server may be down for longer than the
    // client waits. The empty token tells the caller to stop.
    if (!answer.delivered) {
        context_.journal.count("payment page not opened (no answer)");
        return {};
    }
    // Only a page answered with 200 is searched; another status, or a page without the field, is a
    // fault.
    const auto token = answer.status == 200 ? formTokenIn(answer.body) : std::string();
    if (token.empty()) fault("the payment page did not open for user " + std::to_string(player.id), answer);
    return token;
}

// Posts the form and returns its receipt, or 0 if the answer was lost or wrong. First posts and
// replays both come through here, and paid() compares the receipt with the one noted before. The
// payment must have gone through posting() already, because paid() looks its token up.
std::int64_t MoneyOperations::pay(const MoneyJournal::Payment& payment, MoneyClient* via) {
    const auto answer =
        (via ? *via : client_)
            .postPage({{"form_token", payment.formToken}, {"token", payment.pageToken}, {"action", "pay"}},
                      Retry::WithSameKey);
    if (answer.attempts > 1) context_.journal.count("payment posted again after a lost answer");
    if (!answer.delivered) {
        context_.journal.count("deposit unknown");
        return 0;
    }
    // Success is a redirect with status 303 whose address names the receipt; a 303 without one
    // counts as a fault too.
    const auto receipt = answer.status == 303 ? receiptOf(answer.location) : 0;
    if (receipt == 0) {
        fault("paying a deposit of user " + std::to_string(payment.userId), answer);
        return 0;
    }
    context_.journal.paid(payment.formToken, receipt);
    return receipt;
}

void MoneyOperations::deposit(const MoneyPlayer& player, std::int64_t rupees, bool coupon) {
    const auto token = openPayment(player, rupees, coupon);
    if (token.empty()) return;
    // Rupees become paise here: Rs 3,000 is 300000.
    const MoneyJournal::Payment payment{player.id, rupees * 100, token, player.pageToken, coupon, 0};
    // The page is open and the payment still to come: until the matching -1 the operation counts
    // as half done.
    context_.traffic.midway(1);
    // Has to come before the post. If the server is killed after writing the credit but before
    // answering, this entry is the only sign of where the money came from.
    context_.journal.posting(payment);
    const auto receipt = pay(payment);
    context_.traffic.midway(-1);
    if (receipt == 0) return;
    // One deposit in 20 is raced with itself; of the others, one in ten is posted a second time
    // afterwards.
    if (random_() % 20 == 0) {
        // Two posts of the form at once: both lead to the one receipt.
        auto again = payment;
        again.receiptId = receipt;
        atOnce([&](MoneyClient& via) {
            if (pay(again, &via) != receipt)
                context_.journal.fault("payment " + std::to_string(receipt) + " posted twice at once: another receipt");
        });
        context_.journal.count("deposit posted twice at once");
        return;
    }
    if (random_() % 10 != 0) return;
    // A reload of the form, or a second tap on "Pay": the same receipt, and no second credit.
    auto again = payment;
    again.receiptId = receipt;
    if (pay(again) != receipt)
        context_.journal.fault("a second post of payment " + std::to_string(receipt) + " did not lead to its receipt");
    context_.journal.count("deposit posted twice");
}

void MoneyOperations::couponRace(const MoneyPlayer& player) {
    // Both pages are opened with the coupon before either is paid, so a check made only on opening
    // would let both through. Either payment must still lead to a receipt.
    const auto first = openPayment(player, 500, true);
    const auto second = openPayment(player, 700, true);
    // The paise repeat the Rs 500 and Rs 700 of the pages opened above, so each pair has to be
    // changed together. A page that did not open is passed over.
    for (const auto& [token, paise] : {std::pair{first, 50000}, std::pair{second, 70000}}) {
        if (token.empty()) continue;
        const MoneyJournal::Payment payment{player.id, paise, token, player.pageToken, true, 0};
        context_.journal.posting(payment);
        pay(payment);
    }
    context_.journal.count("coupon raced by two pages");
}

// ---- deals ------------------------------------------------------------------------------------------

MoneyClient::Answer MoneyOperations::reserve(const std::string& dealId, const std::vector<Amount>& holds) {
    // Sending this again is harmless because of the deal id: the same id with the same stakes is
    // expected to be answered OK, not held twice.
    return client_.service({{"TAG", "ROOM_RESERVE"}, {"deal_id", dealId}, {"holds", amountsJson(holds)}},
                           Retry::WithSameKey);
}

MoneyClient::Answer MoneyOperations::settle(const std::string& dealId, const std::vector<Amount>& changes,
                                            std::int64_t feePaise, const std::vector<std::string>& holdIds,
                                            MoneyClient* via) {
    // Every field follows from the arguments, even the table id, which is taken from the length of
    // the deal id. A repeat with the same arguments therefore sends the same form.
    MoneyHttp::Fields fields = {{"TAG", "ROOM_SETTLE"},
                                {"deal_id", dealId},
                                {"table_id", "money-table-" + std::to_string(dealId.size() % 7)},
                                {"changes", amountsJson(changes)},
                                {"fee_paise", std::to_string(feePaise)},
                                {"record", recordJson(dealId, changes)}};
    // Left out when the list is empty, so that the deal id alone says which stakes are meant.
    if (!holdIds.empty()) fields.emplace_back("hold_ids", nlohmann::json(holdIds).dump());
    return (via ? *via : client_).service(fields, Retry::WithSameKey);
}

// Holds a second stake for one player of the game and returns its paise, or 0 when it was refused
// or is unknown. On return holdIds lists the holds that the game's settlement has to name.
std::int64_t MoneyOperations::rejoin(const std::string& gameId, std::int64_t userId,
                                     std::vector<std::string>& holdIds) {
    const auto id = gameId + "-rejoin";
    // Rs 10 to 100, which is 1000 to 10000 paise.
    const std::vector<Amount> stake = {{userId, (10 + static_cast<std::int64_t>(random_() % 91)) * 100}};
    context_.journal.planned(id, stake, gameId);
    const auto answer = reserve(id, stake);
    holdIds = {gameId, id};
    if (!answer.delivered) {
        // Named all the same: if it is held, the game's settlement releases it.
        context_.journal.count("reserve unknown");
        // A stake that may not be held adds nothing, as the losses drawn later must stay within
        // what is surely held.
        return 0;
    }
    if (answer.ok()) {
        context_.journal.reserved(id);
        context_.journal.count("game with a rejoin");
        return stake[0].paise;
    }
    // Being short of money is an ordinary refusal; anything else is a fault. Either way the hold
    // is marked refused and dropped from the list, leaving the game's own.
    if (answer.message() != kShort) fault("holding the rejoin " + id, answer);
    context_.journal.reserveRefused(id);
    holdIds = {gameId};
    return 0;
}

void MoneyOperations::settlement(int index) {
    // Two to six players, each with a stake of Rs 10 to 300.
    const auto players = distinctPlayers(2 + static_cast<int>(random_() % 5));
    std::vector<Amount> holds;
    for (const auto* player : players)
        holds.push_back({player->id, (10 + static_cast<std::int64_t>(random_() % 291)) * 100});
    const auto id = dealId(index, "deal");
    // Planned before it is sent, so that stakes held without an answer can still be traced to this
    // deal.
    context_.journal.planned(id, holds);
    const auto held = reserve(id, holds);
    if (held.attempts > 1) context_.journal.count("reserve sent again after a lost answer");
    // Without an answer nobody knows whether the stakes are held, so the deal is not settled and
    // stays in the journal as planned only.
    if (!held.delivered) {
        context_.journal.count("reserve unknown");
        return;
    }
    if (!held.ok()) {
        if (held.message() != kShort) return fault("reserving deal " + id, held);
        context_.journal.reserveRefused(id);
        context_.journal.count("reserve refused: a player short");
        return;
    }
    context_.journal.reserved(id);
    // From here to midway(-1) there must be no return, or the count of half done operations would
    // stay too high.
    context_.traffic.midway(1);
    // One deal in 20 reserves again under the same id with the same stakes, which must be answered
    // OK.
    if (random_() % 20 == 0) {
        const auto again = reserve(id, holds);
        if (!again.ok()) fault("reserving deal " + id + " again with the same stakes", again);
        context_.journal.count("reserve sent twice");
    }
    // A Pool or Deals game: its first player rejoins, staking again under another hold of the game's.
    auto stakes = holds;
    std::vector<std::string> holdIds;
    // One game in four has a rejoin. Only the copy in stakes grows: with 5000 held and 2000 added,
    // the first player can lose up to 7000, while holds keeps what was reserved, for sending the
    // reservation again.
    if (random_() % 4 == 0) stakes[0].paise += rejoin(id, holds[0].userId, holdIds);

    // One winner takes what the others lose, less the fee; now and then a deal is called off unplayed.
    std::vector<Amount> changes;
    std::int64_t fee = 0;
    // One deal in 20 skips this block: no changes and no fee, so the settlement only gives the
    // stakes back.
    if (random_() % 20 != 0) {
        const auto winner = random_() % stakes.size();
        std::int64_t lost = 0;
        for (std::size_t i = 0; i < stakes.size(); ++i) {
            if (i == winner) continue;
            // One loser in three loses the whole stake, the others from nothing up to all of it;
            // the + 1 makes the full stake possible.
            const auto loss =
                random_() % 3 == 0 ? stakes[i].paise : static_cast<std::int64_t>(random_() % (stakes[i].paise + 1));
            changes.push_back({stakes[i].userId, -loss});
            lost += loss;
        }
        // A tenth, rounded down, and the winner gets the rest, so the changes and the fee always
        // add up to zero: losses of 3000 and 2505 make 5505, a fee of 550 and 4955 for the winner.
        fee = lost / 10;
        changes.push_back({stakes[winner].userId, lost - fee});
    }
    // The amounts are noted before they are sent, so a settlement carried out without an answer
    // can still be compared with them.
    context_.journal.settling(id, changes, fee);
    const auto settled = settle(id, changes, fee, holdIds);
    context_.traffic.midway(-1);
    if (settled.attempts > 1) context_.journal.count("settle sent again after a lost answer");
    if (!settled.delivered) {
        context_.journal.count("settle unknown");
        return;
    }
    if (!settled.ok()) return fault("settling deal " + id, settled);
    // Only an acknowledged settlement gets here. From now on other clients may pick this deal
    // through anySettled() for their replays.
    context_.journal.settled(id);

    // Of 100 settled deals about 4 are settled twice at once, 6 settled again afterwards and 2
    // reserved again; the others are left alone.
    const auto replay = random_() % 100;
    if (replay < 4) {
        // The room server's retry racing another: both answered OK, the deal moved money once.
        atOnce([&](MoneyClient& via) {
            const auto again = settle(id, changes, fee, holdIds, &via);
            if (!again.ok()) fault("settling deal " + id + " twice at once", again);
        });
        context_.journal.count("settle sent twice at once");
    } else if (replay < 10) {
        const auto again = settle(id, changes, fee, holdIds);
        if (!again.ok()) fault("settling deal " + id + " again", again);
        context_.journal.count("settle sent twice");
    } else if (replay < 12) {
        const auto again = reserve(id, holds);
        // The stakes are the original ones, yet the id is used up: the reservation must fail, and
        // with exactly this message.
        if (again.ok() || again.message() != kAlreadySettled) fault("reserving the settled deal " + id, again);
        context_.journal.count("refusal: reserve of a settled deal");
    }
}

void MoneyOperations::hold(int index) {
    std::vector<Amount> holds;
    // One or two players with Rs 1 to 20 each. No settlement follows for this id, so the stakes
    // are meant to be still held when the run ends.
    for (const auto* player : distinctPlayers(1 + static_cast<int>(random_() % 2)))
        holds.push_back({player->id, (1 + static_cast<std::int64_t>(random_() % 20)) * 100});
    const auto id = dealId(index, "hold");
    context_.journal.planned(id, holds);
    const auto held = reserve(id, holds);
    if (!held.delivered) {
        context_.journal.count("reserve unknown");
        return;
    }
    if (held.ok()) {
        context_.journal.reserved(id);
    } else if (held.message() == kShort) {
        context_.journal.reserveRefused(id);
    } else {
        fault("holding stakes for " + id, held);
    }
}

// ---- withdrawals ------------------------------------------------------------------------------------

bool MoneyOperations::requestWithdrawal(const MoneyPlayer& player, const std::string& rupees, bool mayBeAccepted,
                                        MoneyClient* via, std::vector<MoneyJournal::Withdrawal>* accepted) {
    // No key of the client's own: the server's one waiting withdrawal a player may have is what stops a
    // repeated request, so one whose answer is lost is counted as unknown, not sent again.
    const auto answer = (via ? *via : client_)
                            .player({{"TAG", "REDEEM"},
                                     {"transfer_type", "1"},
                                     {"user_id", std::to_string(player.id)},
                                     {"name", player.accountName},
                                     {"number", player.accountNumber},
                                     {"ifsc", player.ifsc},
                                     {"amount", rupees}},
                                    player.sessionToken, Retry::Never);
    // There is no id to note, so the journal counts the lost answer against the player: one more
    // withdrawal of theirs may exist.
    if (!answer.delivered) {
        context_.journal.requestUnknown(player.id);
        context_.journal.count("withdrawal request unknown");
        return false;
    }
    if (answer.ok()) {
        const auto& data = answer.envelope["data"];
        // The id comes as a string in the first entry of data. If it is missing the result is 0,
        // which the next check reports as a fault.
        const auto id = data.is_array() && !data.empty() ? std::stoll(data[0].value("id", "0")) : 0;
        if (!mayBeAccepted || id <= 0) {
            fault("a withdrawal of Rs " + rupees + " was accepted", answer);
            return true;
        }
        const MoneyJournal::Withdrawal withdrawal{id, player.id, std::stoll(rupees) * 100, ""};
        // With a list given, the journal is left out for now: once requested() knows the
        // withdrawal, another client may take it and decide it.
        if (accepted)
            accepted->push_back(withdrawal);
        else
            context_.journal.requested(withdrawal);
        return true;
    }
    const auto message = answer.message();
    // Both refusals are accepted whenever they come, since the client does not work out what the
    // player has won. The second is compared only by its beginning, so the server may add to it.
    if (message == kWaiting)
        context_.journal.count("refusal: withdrawal while one waits");
    else if (message.rfind(kNotEnough, 0) == 0)
        context_.journal.count("refusal: withdrawal beyond the winnings");
    else
        fault("a withdrawal request of user " + std::to_string(player.id), answer);
    return false;
}

void MoneyOperations::withdrawal() {
    const auto& player = anyWithdrawingPlayer();
    // Rs 100 to 499.
    const auto rupees = std::to_string(100 + random_() % 400);
    // Out of 20, one is a race of two requests, two are followed by a second tap and 17 are asked
    // once.
    const auto kind = random_() % 20;
    if (kind == 0) {
        // Two taps at once: one withdrawal at most. The operator hears of it only after both are answered,
        // so neither can find the other decided already.
        std::vector<MoneyJournal::Withdrawal> first, second;
        std::atomic<bool> once{false};
        atOnce([&](MoneyClient& via) {
            // exchange() returns false to the first caller and true to the other, so each thread
            // fills a list of its own and neither needs a lock.
            requestWithdrawal(player, rupees, true, &via, once.exchange(true) ? &second : &first);
        });
        if (first.size() + second.size() > 1)
            context_.journal.fault("two withdrawals of user " + std::to_string(player.id) + " at once");
        // Both threads have finished here, so handing over the withdrawals can no longer affect
        // the race.
        for (const auto& list : {first, second})
            for (const auto& withdrawal : list) context_.journal.requested(withdrawal);
        context_.journal.count("withdrawal asked twice at once");
        return;
    }
    requestWithdrawal(player, rupees, true);
    // A second tap: refused while the first waits (unless the operator decided it in between).
    if (kind < 3) requestWithdrawal(player, rupees, true);
}

// Gives one decision, through the tool or straight through the store, and compares the outcome
// with what is due: a first decision must take effect, a replay must be told that the withdrawal
// is decided already. takePending() gave the withdrawal to this client alone, so no other client
// can come in between.
void MoneyOperations::decide(const MoneyJournal::Withdrawal& withdrawal, bool payIt, bool throughTool, bool replay) {
    const std::string decision = payIt ? api::WithdrawalStore::kPaid : api::WithdrawalStore::kRefused;
    const auto what = std::string(replay ? "deciding again " : "deciding ") + "withdrawal " +
                      std::to_string(withdrawal.id) + " as " + decision;
    bool done = false;
    if (throughTool) {
        std::vector<std::string> command = {"withdrawals", payIt ? "paid" : "refuse", std::to_string(withdrawal.id)};
        if (!payIt) command.insert(command.end(), {"--note", kRefusalNote});
        std::string output;
        // Up to 20 runs in all, this one and 19 in the loop. Exit code 1 by itself is no reason to
        // repeat, because it is also the right answer to a replay; the text about the locked
        // database has to be there too.
        int status = context_.server.admin(command, &output);
        // As below: the tool says so and writes nothing when the database stays busy past its wait; the operator
        // runs it again.
        for (int attempt = 1; status == 1 && output.find("database is locked") != std::string::npos && attempt < 20;
             ++attempt) {
            context_.journal.count("decision retried: database busy");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            status = context_.server.admin(command, &output);
        }
        context_.journal.count("decision through rummy-api-admin");
        // A first decision must exit with 0, a replay with 1.
        if (status != (replay ? 1 : 0))
            return context_.journal.fault(what + ": rummy-api-admin exit " + std::to_string(status) + ": " + output);
        done = status == 0;
    } else {
        api::WithdrawalStore store(context_.storage);
        // The server writes all the while, and SQLite's busy wait is not a queue: on a loaded machine this
        // operator's write can lose its turn for longer than the wait. Nothing was written then, so the operator
        // presses again.
        const auto result = [&] {
            for (int attempt = 1;; ++attempt) {
                try {
                    return payIt ? store.markPaid(withdrawal.id, unixNow())
                                 : store.refuse(withdrawal.id, kRefusalNote, unixNow());
                } catch (const api::StorageError&) {
                    // The twentieth failure is passed on to the caller. The 19 pauses before it
                    // add 950 ms to the store's own waiting.
                    if (attempt == 20) throw;
                    context_.journal.count("decision retried: database busy");
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        }();
        using Outcome = api::WithdrawalStore::DecisionOutcome;
        if (result.outcome != (replay ? Outcome::AlreadyDecided : Outcome::Decided))
            return context_.journal.fault(what + ": outcome " + std::to_string(static_cast<int>(result.outcome)) +
                                          ", state " + result.withdrawal.state);
        done = result.outcome == Outcome::Decided;
    }
    // False for a replay, which gets this far only if it changed nothing, so the journal keeps the
    // first decision even when the second went the other way.
    if (done) context_.journal.decided(withdrawal.id, decision);
    // The operator presses again, or a second operator decides the other way: nothing changes.
    if (!replay && random_() % 5 == 0) {
        // Takes the same route again with either decision at even odds. The replay flag stops it
        // from replaying itself in turn.
        decide(withdrawal, random_() % 2 == 0, throughTool, true);
        context_.journal.count("decision given twice");
    }
}

// ---- refusals and replays that change nothing -------------------------------------------------------

void MoneyOperations::refusal(int index) {
    auto& journal = context_.journal;
    // Rolls 1 to 7 choose a replay or a refusal. Roll 0, like a case that finds nothing suitable
    // in the journal yet, breaks out to the oversized reservation at the end, so early calls have
    // something to do as well.
    switch (random_() % 8) {
        case 1:
            // The false makes any acceptance a fault; both usual refusals will do, as the player
            // may have a withdrawal waiting.
            requestWithdrawal(anyWithdrawingPlayer(), "99999999999", false);
            return;
        case 2:
            if (const auto paid = journal.anyPaid(random_)) {
                if (pay(*paid) != paid->receiptId)
                    journal.fault("a paid form posted again did not lead to receipt " +
                                  std::to_string(paid->receiptId));
                journal.count("refusal: a paid form posted again");
                return;
            }
            break;
        case 3:
            if (const auto paid = journal.anyPaid(random_)) {
                const auto answer = client_.postPage(
                    {{"form_token", paid->formToken}, {"token", paid->pageToken}, {"action", "cancel"}},
                    Retry::WithSameKey);
                // A paid payment must answer 409, Conflict. A lost answer proves nothing either
                // way and is passed over.
                if (answer.delivered && answer.status != 409) fault("cancelling a paid payment", answer);
                journal.count("refusal: cancel of a paid payment");
                return;
            }
            break;
        case 4:
            if (const auto deal = journal.anySettled(random_)) {
                // The same deal id with other changes (adding up the same): the first settlement stands.
                auto changes = deal->second.changes;
                // With -500 and 450 and a fee of 50, the swap gives 450 and -500: the sum is still
                // zero, so the request cannot fail for not adding up. A deal called off has no
                // changes and is sent as it was.
                if (changes.size() >= 2) std::swap(changes.front().paise, changes.back().paise);
                const auto answer = settle(deal->first, changes, deal->second.feePaise);
                // OK is the expected answer although the amounts differ. Whether any money moved
                // cannot be seen from it, only from the database.
                if (answer.delivered && !answer.ok()) fault("settling deal " + deal->first + " once more", answer);
                journal.count("refusal: a settled deal settled again otherwise");
                return;
            }
            break;
        case 5: {
            const auto users = journal.couponUsers();
            if (users.empty()) break;
            auto at = users.begin();
            // A set has no access by index, so the iterator is moved forward step by step.
            std::advance(at, static_cast<std::ptrdiff_t>(random_() % users.size()));
            // The search finds somebody, because the journal's coupon users come from payments
            // made for these same players.
            const auto& player = *std::find_if(context_.players.begin(), context_.players.end(),
                                               [&](const MoneyPlayer& p) { return p.id == *at; });
            const auto answer =
                client_.player({{"TAG", "COUPON_CODE"}, {"code", kCoupon}, {"user", std::to_string(player.id)}},
                               player.sessionToken, Retry::WithSameKey);
            // This player has an acknowledged deposit opened with the coupon, so the code must be
            // turned down, and for that reason.
            if (answer.delivered && (answer.ok() || answer.message() != kCouponUsed))
                fault("checking a used coupon for user " + std::to_string(player.id), answer);
            journal.count("refusal: a coupon used twice");
            return;
        }
        case 6: {
            // A settlement of a deal nobody reserved: nobody holds a stake in it.
            const auto players = distinctPlayers(2);
            const auto id = dealId(index, "unheld");
            journal.planned(id, {});
            // Marked refused before anything is sent: whatever the answer, and even without one,
            // nothing may be held or settled under this id.
            journal.reserveRefused(id);
            // -1000, 900 and the fee of 100 add up to zero, so only the lack of stakes speaks
            // against the settlement.
            const auto answer = settle(id, {{players[0]->id, -1000}, {players[1]->id, 900}}, 100);
            if (answer.delivered && answer.ok()) fault("settling the unreserved deal " + id, answer);
            journal.count("refusal: settle without stakes");
            return;
        }
        case 7:
            if (const auto deal = journal.anySettled(random_)) {
                const auto answer = reserve(deal->first, deal->second.holds);
                // The stakes are those first planned, so the only thing wrong with the request is
                // that the deal is over.
                if (answer.delivered && (answer.ok() || answer.message() != kAlreadySettled))
                    fault("reserving the settled deal " + deal->first, answer);
                journal.count("refusal: reserve of a settled deal");
                return;
            }
            break;
        default:
            break;
    }
    // Stakes beyond any balance, beside ordinary ones: nobody's are held.
    const auto players = distinctPlayers(1 + static_cast<int>(random_() % 3));
    // Only the first player asks for too much; up to two others stake an ordinary Rs 10. A
    // reservation holds all stakes or none, so one player short must refuse the whole deal.
    std::vector<Amount> holds = {{players[0]->id, kBeyondAnyBalance}};
    for (std::size_t i = 1; i < players.size(); ++i) holds.push_back({players[i]->id, 1000});
    const auto id = dealId(index, "beyond");
    journal.planned(id, holds);
    const auto answer = reserve(id, holds);
    // The deal then stays planned, neither reserved nor refused.
    if (!answer.delivered) return;
    // The answer must be a refusal, give the right reason and name the first player as the one who
    // is short.
    if (answer.ok() || answer.message() != kShort || !refusedUser(answer, players[0]->id))
        return fault("reserving more than a balance for " + id, answer);
    journal.reserveRefused(id);
    journal.count("refusal: reserve beyond the balance");
}
