/*
 * Answers the money and record commands for game tables: it shows a balance, holds stakes, settles
 * a deal and stores a deal's record. The read helpers turn form text into checked ids, amounts and
 * JSON, and throw a Refusal before storage is called. The handlers then make one storage call and
 * map its outcome to an answer. A deal id ties the calls together: stakes are held under it, and
 * settling names the same id. Repeating a finished reserve, settle or record is answered as a
 * success.
 */
#include "server/api/RoomHandlers.h"

#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

#include "server/api/AnswerRecords.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;
using Amount = Storage::Amount;

constexpr std::size_t kIdCharacters = 64;
constexpr std::size_t kMaxPlayers = 16;
constexpr std::size_t kAmountListCharacters = 4096;
constexpr std::size_t kRecordCharacters = 512 * 1024;
// A game's entries and one hold for each rejoin: a few dozen at the most.
constexpr std::size_t kMaxHoldIds = 64;
// Room for a full list in compact JSON: each id may take 64 characters plus two quotes and a
// comma, and the list has two brackets. That is 64 * 67 + 2 = 4290 characters.
constexpr std::size_t kHoldIdListCharacters = kMaxHoldIds * (kIdCharacters + 3) + 2;
// Far above any stake, and far enough below the int64 range that sums of a few cannot overflow.
constexpr std::int64_t kMaxPaise = 1'000'000'000'000;

// Deal and table ids end up in score boards and logs: a plain alphabet keeps them unambiguous.
bool plainId(std::string_view id) {
    // The length is checked here too, because ids inside a JSON list do not pass through the field
    // limit of readId.
    if (id.empty() || id.size() > kIdCharacters) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != ':') return false;
    return true;
}

std::string readId(const HandlerContext& context, std::string_view name) {
    auto id = context.required(name, kIdCharacters);
    if (!plainId(id))
        throw Refusal("The field \"" + std::string(name) + "\" may hold only letters, digits and - _ . :");
    return id;
}

// "hold_ids": a JSON array text of distinct hold ids; absent means the deal id alone (an empty result).
std::vector<std::string> readHoldIds(const HandlerContext& context) {
    const auto text = context.optional("hold_ids", kHoldIdListCharacters);
    if (text.empty()) return {};
    // Malformed JSON becomes a discarded value instead of an exception and fails the array test.
    // An empty array is refused, since leaving the field out is the way to name the deal id alone.
    const auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array() || list.empty() || list.size() > kMaxHoldIds)
        throw Refusal("The field \"hold_ids\" must be a JSON array of 1 to " + std::to_string(kMaxHoldIds) +
                      " hold ids.");
    // The vector keeps the order in which the ids were sent; the set only finds duplicates.
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& entry : list) {
        if (!entry.is_string() || !plainId(entry.get_ref<const std::string&>()))
            throw Refusal("Every hold id of \"hold_ids\" must be text of letters, digits and - _ . :");
        if (!seen.insert(entry.get<std::string>()).second) throw Refusal("A hold id appears twice in \"hold_ids\".");
        ids.push_back(entry.get<std::string>());
    }
    return ids;
}

// The record as the server keeps it: compact JSON text, any bad UTF-8 replaced.
std::string readRecord(const HandlerContext& context, bool mustBeObject) {
    // A discarded value means malformed JSON and is always refused. Settling accepts any JSON
    // value here, while ROOM_RECORD insists on an object.
    const auto record = nlohmann::json::parse(context.required("record", kRecordCharacters), nullptr, false);
    if (record.is_discarded() || (mustBeObject && !record.is_object()))
        throw Refusal(mustBeObject ? "The field \"record\" must be a JSON object."
                                   : "The field \"record\" must be JSON.");
    // An indent of -1 writes the text on one line. The replace handler matters because the default
    // one throws on invalid UTF-8.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Gives a number only when the whole text is one: "12x", " 12" and "+12" all give nothing. A value
// outside the int64 range is reported by from_chars as an error and refused as well.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty() || text.size() > 19) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A number sent as a JSON string of decimal digits or as a JSON integer.
std::optional<std::int64_t> integerValue(const nlohmann::json& value) {
    // Numbers with a fraction or an exponent are not integers to the JSON library, so 5.0 is
    // refused.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_string()) return parseInteger(value.get_ref<const std::string&>());
    return std::nullopt;
}

// Takes the optional straight from the parsers, so text that is no number and an amount out of
// range end in the same refusal. Both limits are inclusive. Zero is allowed here; a caller that
// needs more must check for it, as reserve does.
std::int64_t readPaise(std::optional<std::int64_t> value, const std::string& what, bool mayBeNegative) {
    if (!value || *value > kMaxPaise || *value < (mayBeNegative ? -kMaxPaise : 0))
        throw Refusal(what + " must be a whole number of paise" + (mayBeNegative ? "" : ", not negative") + ".");
    return *value;
}

std::int64_t readUserId(std::optional<std::int64_t> value) {
    if (!value || *value <= 0) throw Refusal("Every \"user_id\" must be a positive number.");
    return *value;
}

// A JSON array text of {"user_id", "paise"} objects, one per user.
// A settlement's changes may be empty: a game called off before play releases its holds and moves nothing.
std::vector<Amount> readAmounts(const HandlerContext& context, std::string_view name, bool mayBeNegative,
                                bool mayBeEmpty = false) {
    const auto text = context.required(name, kAmountListCharacters);
    // A parse failure gives a discarded value, which the array test below refuses.
    const auto list = nlohmann::json::parse(text, nullptr, false);
    const std::string field = "\"" + std::string(name) + "\"";
    const std::size_t fewest = mayBeEmpty ? 0 : 1;
    if (!list.is_array() || list.size() < fewest || list.size() > kMaxPlayers)
        throw Refusal("The field " + field + " must be a JSON array of " + std::to_string(fewest) + " to " +
                      std::to_string(kMaxPlayers) + " {\"user_id\", \"paise\"} objects.");
    std::vector<Amount> amounts;
    std::set<std::int64_t> seen;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("user_id") || !entry.contains("paise"))
            throw Refusal("Every entry of " + field + " needs \"user_id\" and \"paise\".");
        // The id and the amount may each be a JSON integer or a string of digits. The "what" text
        // passed on names the field, so the refusal tells which list was wrong.
        const auto userId = readUserId(integerValue(entry["user_id"]));
        const auto paise = readPaise(integerValue(entry["paise"]), "Every \"paise\" of " + field, mayBeNegative);
        // Duplicates are found by number, so "5" and 5 are one user. Each user therefore has a
        // single amount in the list.
        if (!seen.insert(userId).second) throw Refusal("A user appears twice in " + field + ".");
        amounts.push_back({userId, paise});
    }
    return amounts;
}

// The paise of a refused user goes out as what that user can spend, not as the stake asked for.
// Ids and amounts are sent as text, like the other numbers in these answers.
nlohmann::json refusedUsers(const std::vector<Amount>& refused) {
    auto data = nlohmann::json::array();
    for (const auto& user : refused)
        data.push_back({{"user_id", std::to_string(user.userId)}, {"spendable_paise", std::to_string(user.paise)}});
    return data;
}

}  // namespace

void RoomHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    // The four commands use Access::Service, not the User access of the player screens: the users
    // concerned are named in the form, not taken from a session.
    table.add("ROOM_BALANCE", {Access::Service, "", true, &balance});
    table.add("ROOM_RESERVE", {Access::Service, "", true, &reserve});
    table.add("ROOM_SETTLE", {Access::Service, "", true, &settle});
    table.add("ROOM_RECORD", {Access::Service, "", true, &record});
}

ApiAnswer RoomHandlers::balance(const HandlerContext& context) {
    // At most 19 characters, the same length parseInteger accepts and enough for the largest
    // int64.
    const auto userId = readUserId(parseInteger(context.required("user_id", 19)));
    const auto balance = context.storage().balance(userId);
    if (!balance) throw Refusal("This account does not exist.");
    // The outer array holds one object, so the data is a list even for a single account. The coin
    // field repeats the full balance in rupees, with held money included.
    return ApiAnswer::ok("Balance.", nlohmann::json::array({{{"user_id", std::to_string(userId)},
                                                             {"balance_paise", std::to_string(balance->balancePaise)},
                                                             {"held_paise", std::to_string(balance->heldPaise)},
                                                             {"spendable_paise", std::to_string(balance->spendable())},
                                                             {"coin", AnswerRecords::rupees(balance->balancePaise)}}}));
}

ApiAnswer RoomHandlers::reserve(const HandlerContext& context) {
    const auto dealId = readId(context, "deal_id");
    const auto holds = readAmounts(context, "holds", false);
    // readAmounts lets zero through, so a stake of nothing has to be refused here.
    for (const auto& hold : holds)
        if (hold.paise == 0) throw Refusal("Every \"paise\" of \"holds\" must be more than zero.");
    const auto result = context.storage().reserve(dealId, holds, context.now());
    using Outcome = Storage::ReserveOutcome;
    // Holding the same stakes again is a success, so a caller that lost the first answer can
    // repeat the request. Other stakes under the same deal id are a conflict.
    switch (result.outcome) {
        case Outcome::Reserved:
            return ApiAnswer::ok("The stakes are held.");
        case Outcome::AlreadyReserved:
            return ApiAnswer::ok("The stakes were already held.");
        case Outcome::Conflict:
            return ApiAnswer::fail("This deal already holds other stakes.");
        case Outcome::AlreadySettled:
            return ApiAnswer::fail("This deal is already settled.");
        // Leaves the switch for the last return, the only answer that lists the players who fell
        // short.
        case Outcome::Refused:
            break;
    }
    return ApiAnswer::fail("Not every player has enough balance for the stake.", refusedUsers(result.refused));
}

// Reads and checks the whole settlement before the single storage call, so a refused field or a
// wrong sum leaves the balances untouched.
ApiAnswer RoomHandlers::settle(const HandlerContext& context) {
    Storage::DealSettlement deal;
    deal.dealId = readId(context, "deal_id");
    deal.tableId = readId(context, "table_id");
    // Losses are negative and wins positive, so both signs are allowed.
    deal.changes = readAmounts(context, "changes", true, true);
    deal.feePaise = readPaise(parseInteger(context.required("fee_paise", 19)), "The field \"fee_paise\"", false);
    deal.record = readRecord(context, false);
    // The dash is part of the prefix tested below. For deal "g7" the ids "g7" and "g7-2" pass, but
    // "g70" does not, although it begins with "g7". An empty list passes the loop unchecked.
    deal.holdIds = readHoldIds(context);
    // A game's holds are its own id and ids under it (its rejoins): releasing another game's stakes would
    // leave that game playing for money nobody holds.
    for (const auto& holdId : deal.holdIds)
        if (holdId != deal.dealId && holdId.rfind(deal.dealId + "-", 0) != 0)
            throw Refusal("The hold \"" + holdId +
                          "\" is not one of this game's: its id is the game's, or begins with it and -.");
    deal.at = context.now();

    // At most 16 changes of up to 10^12 paise each give 1.6 * 10^13, far inside the int64 range.
    // With losses of 500 and 500, a win of 900 and a fee of 100, the sum is -100 and matches. With
    // no changes the sum is 0, so the fee must be 0 too.
    std::int64_t sum = 0;
    for (const auto& change : deal.changes) sum += change.paise;
    // Money is neither made nor lost at a table: what the players lose is what the others win plus the fee.
    if (sum != -deal.feePaise)
        throw Refusal("The changes add up to " + std::to_string(sum) + " paise, not minus the fee of " +
                      std::to_string(deal.feePaise) + ".");

    const auto result = context.storage().settle(deal);
    using Outcome = Storage::SettleOutcome;
    // The account the storage call names, as text for the failures below that concern one player.
    // The other outcomes do not use it.
    const auto user = std::to_string(result.userId);
    switch (result.outcome) {
        case Outcome::Settled:
            return ApiAnswer::ok("The deal is settled.", nlohmann::json::array({{{"deal_id", deal.dealId}}}));
        // Settling a settled deal again is answered as a success with the same data, so a repeated
        // request does not look like a failure.
        case Outcome::AlreadySettled:
            return ApiAnswer::ok("The deal was already settled.", nlohmann::json::array({{{"deal_id", deal.dealId}}}));
        case Outcome::UnknownUser:
            return ApiAnswer::fail("The account " + user + " does not exist.",
                                   nlohmann::json::array({{{"user_id", user}}}));
        case Outcome::NoHold:
            return ApiAnswer::fail("The account " + user + " holds no stake in this game.",
                                   nlohmann::json::array({{{"user_id", user}}}));
        case Outcome::ExceedsHold:
            return ApiAnswer::fail("The loss of account " + user + " is more than it holds in this game.",
                                   nlohmann::json::array({{{"user_id", user}}}));
        // An id that ROOM_RECORD has already used for a record cannot be settled afterwards.
        case Outcome::Recorded:
            return ApiAnswer::fail("This id keeps a deal record without money; it cannot be settled.");
        // Leaves the switch for the last return, which names the account whose balance is too
        // small.
        case Outcome::Insufficient:
            break;
    }
    return ApiAnswer::fail("The balance of account " + user + " does not cover its loss.",
                           nlohmann::json::array({{{"user_id", user}}}));
}

// Keeps the record of a deal that moves no money. The id must not have stakes held under it,
// because such a deal has to go through ROOM_SETTLE.
ApiAnswer RoomHandlers::record(const HandlerContext& context) {
    const auto dealId = readId(context, "deal_id");
    const auto tableId = readId(context, "table_id");
    const auto record = readRecord(context, true);
    using Outcome = Storage::RecordOutcome;
    // Built once, as the success answers and the failure all name the deal.
    const auto data = nlohmann::json::array({{{"deal_id", dealId}}});
    switch (context.storage().storeRecord(dealId, tableId, record, context.now())) {
        case Outcome::Stored:
            return ApiAnswer::ok("The record is stored.", data);
        case Outcome::AlreadyStored:
            return ApiAnswer::ok("The record was already stored.", data);
        case Outcome::Held:
            break;
    }
    return ApiAnswer::fail("Stakes are held under this id: it is settled, not recorded.", data);
}

}  // namespace api
