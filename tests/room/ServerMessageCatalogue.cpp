/*
 * Holds a map from message TAG to the fields such a message must carry, and checks a JSON message
 * against it. conformanceFaults looks the TAG up and passes the listed fields to fits, which picks
 * a predicate by wire type; the array types apply one predicate to each element. Faults come back
 * as text instead of failing a test here, so a caller can print or gather them. The check runs one
 * way: keys that a message carries beyond the listed ones are not reported.
 */
#include "tests/room/ServerMessageCatalogue.h"

namespace roomtest {

using nlohmann::json;
using T = FieldType;

// Built once, on the first call, and returned by const reference, so references and iterators into
// it stay valid for later callers. A TAG with an empty field list is known but needs no field,
// which is different from a TAG that is not in the map at all. An entry with an empty key goes
// with CardFlat, where the key is not read.
const std::map<std::string, std::vector<FieldSpec>>& serverMessageCatalogue() {
    static const std::map<std::string, std::vector<FieldSpec>> catalogue = {
        // Room, seating and table life.
        {"ROOM_INFO",
         {{"PLAYER_NAME", T::Integer},
          {"ROOM_ID", T::Text},
          {"ROUND", T::Integer},
          {"Verient", T::Integer},
          {"VerientType", T::Integer},
          {"GAME_ENTRY", T::Amount},
          {"Price", T::Amount},
          {"ROOM_DATA", T::PlayerEntryArray}}},
        {"ROOM_META",
         {{"PLAYER", T::Text},
          {"GameType", T::Integer},
          {"Verient", T::Integer},
          {"VerientType", T::Integer},
          {"Table", T::Integer},
          {"GameMode", T::Integer},
          {"Price", T::Amount},
          {"ROOM", T::Text}}},
        {"WAITING_FOR_PLAYER", {}},
        {"PLAYER_WAITING", {{"ROOM_MESSAGE", T::Text}}},
        {"NEW_GAME_WAITING", {{"ROOM_MESSAGE", T::Text}}},
        {"REARRANGE_SEAT", {{"ROOM_MESSAGE", T::Text}}},
        {"WAITING_FOR_NEXT_ROUND", {}},
        {"GAME_STATE", {{"VALUE", T::Integer}}},
        {"REMOVE_PLAYER", {{"PLAYER", T::Text}, {"DISPLAY_NAME", T::Text}}},
        {"LEAVE_TABLE", {{"PLAYER", T::Text}}},
        {"LEAVE_FOR_COIN", {{"PLAYER", T::Text}}},
        {"ROOM_FULL", {{"PLAYER", T::Text}}},
        {"NO_OPPONENT", {}},
        {"CLOSE_ROOM", {}},
        {"CONNECTION", {}},
        // Deal start.
        {"START_DEAL", {}},
        {"TOSS_CARD", {{"PLAYER", T::Text}, {"", T::CardFlat}}},
        {"TOSS_WINNER", {{"DISPLAY_NAME", T::Text}}},
        {"DEALER", {{"PLAYER", T::Text}}},
        {"JOKER_CARD", {{"", T::CardFlat}}},
        {"OPEN_CARD", {{"", T::CardFlat}}},
        {"CLOSE_CARD", {{"VALUE", T::Text}}},
        {"CARDS_INFO", {{"PLAYER", T::Text}, {"CARDS", T::CardArray}}},
        {"CARDS", {{"PLAYER", T::Text}}},
        {"CARD_HISTORY", {{"CARDS", T::FaceCodeArray}}},
        // Turns and moves.
        {"TURN", {{"PLAYER", T::Text}, {"DISPLAY_NAME", T::Text}, {"TIME", T::Integer}}},
        {"CURRENT_TURN", {{"PLAYER", T::Text}, {"VALUE", T::Text}, {"DISPLAY_NAME", T::Text}}},
        {"TIME", {{"PLAYER", T::Text}, {"VALUE", T::Integer}, {"TIMER_TYPE", T::Flag}, {"TURN_ID", T::Text}}},
        {"TIMER_STOP", {{"PLAYER", T::Text}}},
        {"YOUR_NEW_CARD", {{"PLAYER", T::Text}, {"", T::CardFlat}}},
        {"YOUR_DEAL_CARD", {{"PLAYER", T::Text}, {"", T::CardFlat}}},
        {"CANT_PICK", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"MY_CARD", {{"PLAYER", T::Text}, {"INDEX", T::FaceCode}, {"VALUE", T::Text}}},
        {"LEAVE_EXTRA_CARD", {{"PLAYER", T::Text}, {"VALUE", T::FaceCode}, {"CARD_TYPE", T::Text}}},
        {"PLAYER_DISCARD", {{"PLAYER_ID", T::Text}, {"CARDS", T::PairArray}}},
        {"DONE", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"SORT_BTN", {{"PLAYER", T::Text}}},
        {"GROUP_INFO", {{"PLAYER", T::Text}, {"GROUP_NUMBER", T::Integer}, {"VALUE", T::Integer}}},
        {"AUTO_DROP_STATUS", {{"PLAYER", T::Text}, {"VALUE", T::Flag}}},
        {"PLAYER_STATE", {{"PLAYER", T::Text}, {"STATUS", T::Flag}, {"VALUE", T::Flag}}},
        // Drop, show and declaration.
        {"PACK_PLAYER", {{"PLAYER", T::Text}, {"DISPLAY_NAME", T::Text}}},
        {"PACK_MESSAGE", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"REQUEST_DECLARE", {}},
        {"REQUEST_SHOW_CARD",
         {{"PLAYER", T::Text}, {"DISPLAY_NAME", T::Text}, {"TIME", T::Integer}, {"VALUE", T::Text}}},
        {"GAME_FINISH", {{"PLAYER", T::Text}, {"TIME", T::Integer}, {"VALUE", T::Text}}},
        {"VALID_DACLARATION", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"INVALID_DACLARATION", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"DONT_SHOW", {{"PLAYER", T::Text}, {"ROOM_MESSAGE", T::Text}}},
        // Results.
        {"TOTAL_POINT", {{"PLAYER", T::Text}, {"STATE", T::Integer}, {"SCORE", T::Text}, {"VALUE", T::Text}}},
        {"RESULT",
         {{"PLAYER", T::Text},
          {"DISPLAY_NAME", T::Text},
          {"WINNER", T::Flag},
          {"VALUE", T::CardArray},
          {"POINT", T::Text},
          {"SCORE", T::Text},
          {"PACK_STATE", T::Text}}},
        {"RESULT_MESSAGE", {{"ROOM_MESSAGE", T::Text}}},
        {"REMOVE_SCORE_BOARD", {}},
        {"REMOVE_ALL_CARDS", {}},
        {"REMOVE_MESSAGE", {}},
        {"ROUND_FINISH", {}},
        {"WINNER", {{"PLAYER", T::Text}, {"VALUE", T::Amount}}},
        {"LOSS_GAME", {{"PLAYER", T::Text}, {"VALUE", T::Amount}}},
        {"GAME_WINNER", {{"PLAYER", T::Text}}},
        // Pool split and rejoin.
        {"SHOW_SPLIT_BUTTON", {{"PLAYER", T::Text}}},
        {"HIDE_SPLIT_BUTTON", {}},
        {"REQUEST_FOR_SPLIT", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"SPLIT_RESULT", {{"FINAL", T::Flag}, {"DATA", T::SplitEntryArray}}},
        {"CANCEL_SPLIT", {{"VALUE", T::Text}}},
        {"SHOW_REJOIN_BUTTON", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"RE_JOIN", {{"VALUE", T::Text}}},
        // Synchronisation after a reconnect.
        {"SYNCHRONIZE",
         {{"PLAYER", T::Text},
          {"SORT", T::Flag},
          {"ACCEPT_PANEL", T::Flag},
          {"FINAL_POP", T::Flag},
          {"DEACLARE", T::Flag},
          {"TIME", T::Integer},
          {"MESSAGE", T::Text},
          {"MESSAGE_PANEL", T::Flag}}},
        {"SYNCHRONIZE_GAME", {{"RESULT_PANEL", T::Flag}, {"NEW_GAME", T::Flag}}},
        {"GAME_OBJECT_STATUS", {{"PLAYER", T::Text}, {"OBJECT", T::Integer}, {"VALUE", T::Flag}}},
        {"SYNCHRONIZED_PLAYER", {{"PLAYER_ID", T::Text}, {"STATUS", T::Flag}, {"CARDS", T::CardArray}}},
        // The server's own: a refused command, and the deck's commitment and seed.
        {"COMMAND_REFUSED", {{"PLAYER", T::Text}, {"VALUE", T::Text}}},
        {"DECK_COMMIT", {{"VALUE", T::Text}}},
        {"DECK_REVEAL", {{"VALUE", T::Text}}},
    };
    return catalogue;
}

namespace {

// is_number_integer turns away 1.0 as well as 1.5, because the json library keeps floating-point
// numbers as a separate kind. The value is read as 64 bits first, so that 2147483648 is seen to be
// out of range instead of being narrowed to a negative number that would pass.
bool isInt32(const json& v) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX;
}

// Ignores other keys, so it serves both for an element of a card array and for a whole message
// whose card keys stand beside TAG and PLAYER.
bool isCard(const json& v) {
    if (!v.is_object()) return false;
    // contains has to come before the lookup, because operator[] on a const json requires the key
    // to exist.
    for (const char* key : {"RANK", "CARD_INDEX", "SUIT", "INDEX"})
        if (!v.contains(key) || !isInt32(v[key])) return false;
    return v.contains("JOKER") && v["JOKER"].is_boolean();
}

// An empty array passes. The array test comes first because a range-for would also walk the values
// of an object.
bool allOf(const json& v, bool (*check)(const json&)) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!check(e)) return false;
    return true;
}

// Exactly two integers: [3, 40] passes, [3] and [3, 40, 1] do not. The size is tested before the
// elements are indexed.
bool isPair(const json& v) { return v.is_array() && v.size() == 2 && isInt32(v[0]) && isInt32(v[1]); }

// The chain stops at the first failure, so a key is looked up only after contains has found it.
// CARDS must be there even for a player who holds none, but it may then be an empty array.
bool isPlayerEntry(const json& v) {
    return v.is_object() && v.contains("PLAYER_ID") && v["PLAYER_ID"].is_string() && v.contains("DISPLAY_NAME") &&
           v["DISPLAY_NAME"].is_string() && v.contains("TABLE_NUMBER") && isInt32(v["TABLE_NUMBER"]) &&
           v.contains("PLAYER_STATUS") && isInt32(v["PLAYER_STATUS"]) && v.contains("STATUS") &&
           v["STATUS"].is_boolean() && v.contains("CARDS") && allOf(v["CARDS"], isCard);
}

// All three values travel as strings, so a PLAYER_TOTAL sent as the number 120 does not pass.
bool isSplitEntry(const json& v) {
    return v.is_object() && v.contains("PLAYER_NAME") && v["PLAYER_NAME"].is_string() && v.contains("PLAYER_TOTAL") &&
           v["PLAYER_TOTAL"].is_string() && v.contains("PLAYER_ACCEPT") && v["PLAYER_ACCEPT"].is_string();
}

// There is no default case, so a compiler that warns about switches can point out a FieldType
// added without a check. The return after the switch covers a value outside the enum.
bool fits(const json& v, FieldType type) {
    switch (type) {
        case T::Text:
            return v.is_string();
        case T::Integer:
        // Shares the integer test: the catalogue tells a face code from a plain integer, the check
        // does not.
        case T::FaceCode:
            return isInt32(v);
        // Whole and fractional numbers both pass, such as 50 and 50.5, but the string "0.1" does
        // not.
        case T::Amount:
            return v.is_number();
        case T::Flag:
            return v.is_boolean();
        case T::CardArray:
            return allOf(v, isCard);
        case T::FaceCodeArray:
            return allOf(v, isInt32);
        case T::PairArray:
            return allOf(v, isPair);
        case T::PlayerEntryArray:
            return allOf(v, isPlayerEntry);
        case T::SplitEntryArray:
            return allOf(v, isSplitEntry);
        // conformanceFaults handles CardFlat before it calls fits, so this case only completes the
        // switch.
        case T::CardFlat:
            return isCard(v);
    }
    return false;
}

}  // namespace

// The first two checks return at once, since without a known TAG there is no field list to compare
// with. After that the faults add up: a ROOM_META that carries only PLAYER gives seven, one for
// each other key.
std::vector<std::string> conformanceFaults(const json& message) {
    if (!message.is_object() || !message.contains("TAG") || !message["TAG"].is_string()) return {"no text TAG"};
    const auto& catalogue = serverMessageCatalogue();
    auto it = catalogue.find(message["TAG"].get<std::string>());
    // dump keeps the quotes and escapes, so an empty TAG still shows in the fault.
    if (it == catalogue.end()) return {"unknown TAG " + message["TAG"].dump()};
    std::vector<std::string> faults;
    for (const auto& field : it->second) {
        if (field.type == T::CardFlat) {
            // The whole message is tested, as the card has no key of its own. One fault stands for
            // however many card keys are wrong.
            if (!isCard(message)) faults.push_back(it->first + ": card keys missing or mistyped at the top level");
        } else if (!message.contains(field.key)) {
            faults.push_back(it->first + ": missing " + field.key);
        } else if (!fits(message[field.key], field.type)) {
            // The dumped value shows the mistake: a price sent as text appears as "0.1" with its
            // quotes.
            faults.push_back(it->first + ": " + field.key + " has the wrong type: " + message[field.key].dump());
        }
    }
    return faults;
}

}  // namespace roomtest
