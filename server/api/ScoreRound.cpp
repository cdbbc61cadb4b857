/*
 * Turns one stored deal record into a score board entry, coping with records that lack some
 * fields. build() first indexes the players' names and the moves, then makes a detail entry for
 * each object in "result", filling gaps from those two indexes. The helpers read leniently: a
 * missing key or a value of the wrong type gives an empty result. User ids take one text form
 * before they serve as keys, so names, moves and result rows match.
 */
#include "server/api/ScoreRound.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace api {
namespace {

using nlohmann::json;

// Numbers in a record may be JSON numbers or their decimal text.
std::optional<std::int64_t> integerOf(const json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    std::int64_t number = 0;
    // The whole text must be a number that fits 64 bits: "12" gives 12, while "12a", "+12" and
    // empty text give nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<std::int64_t> integerAt(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return std::nullopt;
    return integerOf(object[key]);
}

std::string textAt(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return {};
    const auto& value = object[key];
    if (value.is_string()) return value.get<std::string>();
    if (const auto number = integerOf(value)) return std::to_string(*number);
    return {};
}

// A user id as the score board writes it: the decimal text, whatever form the record used.
std::string userOf(const json& object, const char* key) {
    const auto id = integerAt(object, key);
    return id ? std::to_string(*id) : textAt(object, key);
}

// The result refers into the object or to one shared empty array, so the object must outlive it.
const json& arrayAt(const json& object, const char* key) {
    static const json empty = json::array();
    if (!object.is_object() || !object.contains(key) || !object[key].is_array()) return empty;
    return object[key];
}

// The groups of a "declare" move laid out as card objects with a break between groups.
json cardsOfGroups(const json& groups) {
    auto cards = json::array();
    for (const auto& group : groups) {
        if (!group.is_array()) continue;
        // The break goes in only once something is laid out, so none leads the list: groups [[0,
        // 1], [52]] give faces 1, 2, -1, 53.
        if (!cards.empty()) cards.push_back({{"CARD_INDEX", -1}});
        for (const auto& card : group)
            if (const auto id = integerOf(card); id && *id >= 0)
                cards.push_back({{"INDEX", *id}, {"CARD_INDEX", ScoreRound::faceOf(*id)}});
    }
    return cards;
}

struct Moves {
    std::map<std::string, json> declared;  // user -> card objects
    std::set<std::string> dropped;
    std::optional<std::int64_t> jokerCard;
};

Moves readMoves(const json& record) {
    Moves moves;
    for (const auto& move : arrayAt(record, "moves")) {
        const auto kind = textAt(move, "kind");
        if (kind == "declare")
            moves.declared[userOf(move, "user")] = cardsOfGroups(arrayAt(move, "groups"));
        else if (kind == "drop")
            moves.dropped.insert(userOf(move, "user"));
        else if (kind == "joker")
            moves.jokerCard = integerAt(move, "card");
    }
    return moves;
}

std::string jokerOf(const json& record, const Moves& moves) {
    // The record's own joker is taken as a face code, but the move holds a card id: card 60
    // becomes 60 % 53 + 1 = 8. Those faces start at 1, so "0" can stand for no joker.
    if (const auto face = integerAt(record, "joker")) return std::to_string(*face);
    if (moves.jokerCard && *moves.jokerCard >= 0) return std::to_string(ScoreRound::faceOf(*moves.jokerCard));
    return "0";
}

json playerEntry(const json& row, const std::map<std::string, std::string>& names, const Moves& moves) {
    const auto user = userOf(row, "userId");
    const auto points = integerAt(row, "points").value_or(0);
    std::string name = textAt(row, "name");
    if (name.empty())
        if (const auto found = names.find(user); found != names.end()) name = found->second;
    std::string status = textAt(row, "status");
    if (status.empty()) {
        const bool winner = row.contains("winner") && row["winner"].is_boolean() && row["winner"].get<bool>();
        // A winner mark in the row outranks a drop move.
        status = winner ? "WINNER" : moves.dropped.count(user) ? "Dropped" : "Lost";
    }
    json cards = arrayAt(row, "cards");
    // The fallback depends on the key being absent: a row with an empty "cards" array stays empty
    // even if the player declared.
    if (!row.contains("cards"))
        if (const auto found = moves.declared.find(user); found != moves.declared.end()) cards = found->second;
    json entry = json::object();
    entry.emplace("name", name);
    entry.emplace("player_id", user);
    entry.emplace("point", std::to_string(points));
    entry.emplace("score", std::to_string(integerAt(row, "score").value_or(points)));
    // Cards go into the entry as JSON text. Invalid UTF-8 is replaced, since dump() would
    // otherwise throw on it.
    entry.emplace("cards", cards.dump(-1, ' ', false, json::error_handler_t::replace));
    entry.emplace("status", status);
    return entry;
}

}  // namespace

json ScoreRound::build(json record, const std::string& dealId, int position) {
    std::map<std::string, std::string> names;
    for (const auto& player : arrayAt(record, "players")) names[userOf(player, "userId")] = textAt(player, "name");
    const auto moves = readMoves(record);
    auto detail = json::array();
    for (const auto& row : arrayAt(record, "result"))
        if (row.is_object()) detail.push_back(playerEntry(row, names, moves));

    json entry = json::object();
    const auto round = integerAt(record, "round");
    // A round of zero or below counts as missing: round 0 at position 3 gives "3".
    entry.emplace("round", std::to_string(round && *round > 0 ? *round : position));
    entry.emplace("joker", jokerOf(record, moves));
    entry.emplace("detail", std::move(detail));
    entry.emplace("dealId", dealId);
    entry.emplace("commitment", textAt(record, "commitment"));
    entry.emplace("seed", textAt(record, "seed"));
    // Moved last, because everything above still reads from the record.
    entry.emplace("record", std::move(record));
    return entry;
}

// build() stores the round as text, which integerAt() parses back; an entry without a readable
// round gives 0.
int ScoreRound::roundOf(const json& entry) {
    const auto round = integerAt(entry, "round");
    return round ? static_cast<int>(*round) : 0;
}

}  // namespace api
