/*
 * Builds the JSON record of one deal while it is played. begin comes first, since it wipes the
 * previous deal and sets the start that moves are timed from; players, moves and results are then
 * added as they happen. Moves gather apart as text, and record joins them to the rest in a copy,
 * so recording can go on afterwards.
 */
#include "server/room/DealRecorder.h"

namespace roomserver {

using nlohmann::json;

void DealRecorder::begin(const Header& header, std::int64_t startMillis) {
    startMillis_ = startMillis;
    record_ = json::object();
    record_["dealId"] = header.dealId;
    record_["table"] = header.table;
    record_["gameType"] = header.gameType;
    record_["variant"] = header.variant;
    record_["stakePaise"] = header.stakePaise;
    record_["decks"] = header.decks;
    record_["seed"] = header.seed;
    record_["commitment"] = header.commitment;
    // With no game id the deal counts as a game of its own and its own id stands in.
    record_["gameId"] = header.gameId.empty() ? header.dealId : header.gameId;
    record_["round"] = header.round;
    record_["variantType"] = header.variantType;
    record_["players"] = json::array();
    moves_.clear();
    record_["result"] = json::array();
    record_["feePaise"] = 0;
}

void DealRecorder::addPlayer(int seat, const std::string& userId, const std::string& name) {
    record_["players"].push_back(json{{"seat", seat}, {"userId", userId}, {"name", name}});
}

void DealRecorder::move(std::int64_t nowMillis, const char* kind, json fields) {
    json entry = json::object();
    entry["t"] = nowMillis - startMillis_;
    entry["kind"] = kind;
    // Copied after "t" and "kind", so a field with either name would overwrite it.
    for (auto& [key, value] : fields.items()) entry[key] = std::move(value);
    if (!moves_.empty()) moves_ += ',';
    moves_ += entry.dump();
}

json DealRecorder::record() const {
    json whole = record_;
    // Until something is written the record is null, and it stays null instead of becoming an
    // object with only moves.
    if (whole.is_null()) return whole;
    whole["moves"] = json::parse("[" + moves_ + "]");
    return whole;
}

void DealRecorder::addResult(const Result& result) {
    record_["result"].push_back(json{{"userId", result.userId},
                                     {"points", result.points},
                                     {"winner", result.winner},
                                     {"paise", result.paise},
                                     {"score", result.score},
                                     {"status", result.status},
                                     {"cards", result.cards.is_array() ? result.cards : json::array()}});
}

}  // namespace roomserver
