#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace api {

// One round of a score board, as the app's score board and round-detail panel read it, from one stored deal
// record: {"round", "joker", "detail": [{"name", "player_id", "point", "score", "cards", "status"}], and for
// the hand history "dealId", "commitment", "seed" and the whole "record"}. Records written before the rows
// carried their score, state and cards still give what they hold: the cards come from the player's declared
// groups, the joker from the joker move, the round from the record's place in its game.
class ScoreRound {
public:
    // Takes the record, which the entry keeps whole: records are the bulk of the answer and are not copied.
    static nlohmann::json build(nlohmann::json record, const std::string& dealId, int position);
    // The round number an entry built by build() carries.
    static int roundOf(const nlohmann::json& entry);
    // A card id's face code: the place in the pack (53 cards with the printed joker) counted from 1.
    static int faceOf(std::int64_t cardId) { return static_cast<int>(cardId % 53) + 1; }
};

}  // namespace api
