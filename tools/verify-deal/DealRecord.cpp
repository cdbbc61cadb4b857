/*
 * Turns one parsed JSON value into a DealRecord, stopping at the first field that has the wrong
 * shape. The public read resets the record, takes the deal id, then hands over to readBody for the
 * fields about the whole deal and to readMoves for the move list. The helpers report a bad field
 * by throwing a shape error, which gains the move's number on its way up and ends as text in the
 * caller's error string. Only shape is judged here; whether cards, users and points make sense is
 * left to the verifier.
 */
#include "tools/verify-deal/DealRecord.h"

#include <stdexcept>

#include "tools/verify-deal/JsonFieldReader.h"

namespace {

using nlohmann::json;
using Field = JsonFieldReader;

using RecordShapeError = JsonFieldReader::ShapeError;

// The key serves only the error text. Card ids are not range-checked here, and an empty list gives
// an empty vector.
std::vector<std::int64_t> cardsOf(const json& list, const char* key) {
    if (!list.is_array()) throw RecordShapeError(std::string("\"") + key + "\" is not a list of cards");
    std::vector<std::int64_t> cards;
    cards.reserve(list.size());
    for (const json& card : list) cards.push_back(Field::integerOf(card, key));
    return cards;
}

void requireObject(const json& value, const std::string& what) {
    if (!value.is_object()) throw RecordShapeError(what + " is not an object");
}

// Reads just the fields that the move's kind uses; the others keep their defaults, such as card
// -1. An unknown kind is refused, so a record with a move that could not be replayed fails as a
// whole.
DealRecord::Move readMove(const json& value) {
    requireObject(value, "the move");
    DealRecord::Move move;
    move.t = Field::integerAt(value, "t");
    move.kind = Field::textAt(value, "kind");
    const std::string& kind = move.kind;
    if (kind == "deal") {
        move.user = Field::textAt(value, "user");
        move.cards = cardsOf(Field::member(value, "cards"), "cards");
    } else if (kind == "joker" || kind == "open") {
        move.card = Field::integerAt(value, "card");
    } else if (kind == "draw") {
        move.user = Field::textAt(value, "user");
        move.from = Field::textAt(value, "from");
        // The replay takes whatever is not "closed" as a draw from the open pile, so no other word
        // may get through.
        if (move.from != "closed" && move.from != "open")
            throw RecordShapeError("\"from\" is \"" + move.from + "\", not \"closed\" or \"open\"");
        move.card = Field::integerAt(value, "card");
    } else if (kind == "discard" || kind == "show") {
        move.user = Field::textAt(value, "user");
        move.card = Field::integerAt(value, "card");
    } else if (kind == "reshuffle") {
        move.number = Field::integerAt(value, "number");
        move.cards = cardsOf(Field::member(value, "cards"), "cards");
    } else if (kind == "drop") {
        move.user = Field::textAt(value, "user");
        move.points = Field::integerAt(value, "points");
    } else if (kind == "declare") {
        move.user = Field::textAt(value, "user");
        for (const json& group : Field::arrayAt(value, "groups")) move.groups.push_back(cardsOf(group, "groups"));
        move.valid = Field::flagAt(value, "valid");
    } else {
        throw RecordShapeError("the kind \"" + kind + "\" is not a move this verifier knows");
    }
    return move;
}

void readBody(const json& value, DealRecord& record) {
    record.table = Field::labelAt(value, "table");
    record.gameType = Field::labelAt(value, "gameType");
    record.variant = Field::labelAt(value, "variant");
    record.variantType = Field::labelAt(value, "variantType");
    record.gameId = Field::labelAt(value, "gameId");
    // A missing round or stake leaves the field at 0 instead of failing the record.
    if (value.contains("round")) record.round = Field::integerAt(value, "round");
    if (value.contains("stakePaise")) record.stakePaise = Field::integerAt(value, "stakePaise");
    record.decks = Field::integerAt(value, "decks");
    record.seed = Field::textAt(value, "seed");
    record.commitment = Field::textAt(value, "commitment");
    for (const json& player : Field::arrayAt(value, "players")) {
        requireObject(player, "a player");
        record.players.push_back(
            {Field::integerAt(player, "seat"), Field::textAt(player, "userId"), Field::labelAt(player, "name")});
    }
    record.feePaise = Field::integerAt(value, "feePaise");
    for (const json& row : Field::arrayAt(value, "result")) {
        requireObject(row, "a result row");
        DealRecord::ResultRow read{Field::textAt(row, "userId"),
                                   Field::integerAt(row, "points"),
                                   Field::flagAt(row, "winner"),
                                   Field::integerAt(row, "paise"),
                                   std::nullopt,
                                   std::nullopt};
        // Score and status stay empty when the row lacks them, which keeps a missing score apart
        // from a score of 0.
        if (row.contains("score")) read.score = Field::integerAt(row, "score");
        if (row.contains("status")) read.status = Field::textAt(row, "status");
        record.result.push_back(std::move(read));
    }
}

void readMoves(const json& value, DealRecord& record) {
    const json& moves = Field::arrayAt(value, "moves");
    record.moves.reserve(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        try {
            record.moves.push_back(readMove(moves[i]));
        } catch (const RecordShapeError& fault) {
            // Moves are counted from 1 in messages, so a fault in moves[2] reads "move 3: ...".
            throw RecordShapeError("move " + std::to_string(i + 1) + ": " + fault.what());
        }
    }
}

}  // namespace

bool DealRecord::read(const json& value, DealRecord& record, std::string& error) {
    // Clears what an earlier read left behind, since the lists below are only appended to.
    record = DealRecord{};
    try {
        requireObject(value, "the record");
        // Read ahead of the rest so that a record that fails later can still be named by its id.
        record.dealId = Field::textAt(value, "dealId");
        readBody(value, record);
        readMoves(value, record);
        return true;
    } catch (const RecordShapeError& fault) {
        // On failure the record keeps the fields read so far; on success the error string is left
        // untouched.
        error = fault.what();
    } catch (const json::exception& fault) {
        error = fault.what();
    }
    return false;
}
