#include "tools/verify-deal/DealRecord.h"

#include <charconv>
#include <stdexcept>

namespace {

using nlohmann::json;

// Thrown inside the reader only, and turned into the reader's false answer with its text.
class RecordShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const json& member(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) throw RecordShapeError(std::string("\"") + key + "\" is missing");
    return *found;
}

std::int64_t integerOf(const json& value, const char* key) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            throw RecordShapeError(std::string("\"") + key + "\" is out of range");
        return value.get<std::int64_t>();
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        std::int64_t number = 0;
        const char* end = text.data() + text.size();
        const auto [stop, fault] = std::from_chars(text.data(), end, number);
        if (!text.empty() && fault == std::errc() && stop == end) return number;
    }
    throw RecordShapeError(std::string("\"") + key + "\" is not a whole number");
}

std::int64_t integerAt(const json& object, const char* key) { return integerOf(member(object, key), key); }

std::string textOf(const json& value, const char* key) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    throw RecordShapeError(std::string("\"") + key + "\" is not text");
}

std::string textAt(const json& object, const char* key) { return textOf(member(object, key), key); }

// Fields that describe the table but decide nothing the verifier checks: any scalar, or absent.
std::string labelAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_primitive()) return found->dump();
    throw RecordShapeError(std::string("\"") + key + "\" is not a plain value");
}

bool flagAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (value.is_boolean()) return value.get<bool>();
    throw RecordShapeError(std::string("\"") + key + "\" is not true or false");
}

const json& arrayAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_array()) throw RecordShapeError(std::string("\"") + key + "\" is not a list");
    return value;
}

std::vector<std::int64_t> cardsOf(const json& list, const char* key) {
    if (!list.is_array()) throw RecordShapeError(std::string("\"") + key + "\" is not a list of cards");
    std::vector<std::int64_t> cards;
    cards.reserve(list.size());
    for (const json& card : list) cards.push_back(integerOf(card, key));
    return cards;
}

void requireObject(const json& value, const std::string& what) {
    if (!value.is_object()) throw RecordShapeError(what + " is not an object");
}

DealRecord::Move readMove(const json& value) {
    requireObject(value, "the move");
    DealRecord::Move move;
    move.t = integerAt(value, "t");
    move.kind = textAt(value, "kind");
    const std::string& kind = move.kind;
    if (kind == "deal") {
        move.user = textAt(value, "user");
        move.cards = cardsOf(member(value, "cards"), "cards");
    } else if (kind == "joker" || kind == "open") {
        move.card = integerAt(value, "card");
    } else if (kind == "draw") {
        move.user = textAt(value, "user");
        move.from = textAt(value, "from");
        if (move.from != "closed" && move.from != "open")
            throw RecordShapeError("\"from\" is \"" + move.from + "\", not \"closed\" or \"open\"");
        move.card = integerAt(value, "card");
    } else if (kind == "discard" || kind == "show") {
        move.user = textAt(value, "user");
        move.card = integerAt(value, "card");
    } else if (kind == "reshuffle") {
        move.number = integerAt(value, "number");
        move.cards = cardsOf(member(value, "cards"), "cards");
    } else if (kind == "drop") {
        move.user = textAt(value, "user");
        move.points = integerAt(value, "points");
    } else if (kind == "declare") {
        move.user = textAt(value, "user");
        for (const json& group : arrayAt(value, "groups")) move.groups.push_back(cardsOf(group, "groups"));
        move.valid = flagAt(value, "valid");
    } else {
        throw RecordShapeError("the kind \"" + kind + "\" is not a move this verifier knows");
    }
    return move;
}

void readBody(const json& value, DealRecord& record) {
    record.table = labelAt(value, "table");
    record.gameType = labelAt(value, "gameType");
    record.variant = labelAt(value, "variant");
    record.variantType = labelAt(value, "variantType");
    record.gameId = labelAt(value, "gameId");
    if (value.contains("round")) record.round = integerAt(value, "round");
    if (value.contains("stakePaise")) record.stakePaise = integerAt(value, "stakePaise");
    record.decks = integerAt(value, "decks");
    record.seed = textAt(value, "seed");
    record.commitment = textAt(value, "commitment");
    for (const json& player : arrayAt(value, "players")) {
        requireObject(player, "a player");
        record.players.push_back({integerAt(player, "seat"), textAt(player, "userId"), labelAt(player, "name")});
    }
    record.feePaise = integerAt(value, "feePaise");
    for (const json& row : arrayAt(value, "result")) {
        requireObject(row, "a result row");
        DealRecord::ResultRow read{textAt(row, "userId"), integerAt(row, "points"),
                                   flagAt(row, "winner"), integerAt(row, "paise"),
                                   std::nullopt,          std::nullopt};
        if (row.contains("score")) read.score = integerAt(row, "score");
        if (row.contains("status")) read.status = textAt(row, "status");
        record.result.push_back(std::move(read));
    }
}

void readMoves(const json& value, DealRecord& record) {
    const json& moves = arrayAt(value, "moves");
    record.moves.reserve(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        try {
            record.moves.push_back(readMove(moves[i]));
        } catch (const RecordShapeError& fault) {
            throw RecordShapeError("move " + std::to_string(i + 1) + ": " + fault.what());
        }
    }
}

}  // namespace

bool DealRecord::read(const json& value, DealRecord& record, std::string& error) {
    record = DealRecord{};
    try {
        requireObject(value, "the record");
        record.dealId = textAt(value, "dealId");
        readBody(value, record);
        readMoves(value, record);
        return true;
    } catch (const RecordShapeError& fault) {
        error = fault.what();
    } catch (const json::exception& fault) {
        error = fault.what();
    }
    return false;
}
