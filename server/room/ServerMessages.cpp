/*
 * Builds room messages as JSON objects, each starting from a shared helper that sets the tag, with
 * any further fields added by key. The functions keep no state and send nothing; the caller gets a
 * value to serialize and deliver. Key spelling and value types form the wire contract, so changing
 * either changes what receivers see.
 */
#include "server/room/ServerMessages.h"

namespace roomserver {

using nlohmann::json;

// The nested braces matter: nlohmann reads a list of pairs that start with strings as an object,
// so "CLOSE_ROOM" yields {"TAG":"CLOSE_ROOM"}.
json ServerMessages::tagged(const char* tag) { return json{{"TAG", tag}}; }

// Keys mix upper and camel case and must stay exactly as written. The default json type sorts
// them, so assignment order has no effect and TAG is not first in the serialized text.
json ServerMessages::roomMeta(const RoomMeta& meta) {
    json m = tagged("ROOM_META");
    m["PLAYER"] = meta.player;
    m["GameType"] = meta.gameType;
    m["Verient"] = meta.verient;
    m["VerientType"] = meta.verientType;
    m["Table"] = meta.table;
    m["GameMode"] = meta.gameMode;
    m["Price"] = meta.price;
    m["ROOM"] = meta.room;
    return m;
}

json ServerMessages::connection() { return tagged("CONNECTION"); }

json ServerMessages::waitingForPlayer() { return tagged("WAITING_FOR_PLAYER"); }

json ServerMessages::playerWaiting(const std::string& roomMessage) {
    json m = tagged("PLAYER_WAITING");
    m["ROOM_MESSAGE"] = roomMessage;
    return m;
}

json ServerMessages::newGameWaiting(const std::string& roomMessage) {
    json m = tagged("NEW_GAME_WAITING");
    m["ROOM_MESSAGE"] = roomMessage;
    return m;
}

json ServerMessages::rearrangeSeat(const std::string& roomMessage) {
    json m = tagged("REARRANGE_SEAT");
    m["ROOM_MESSAGE"] = roomMessage;
    return m;
}

json ServerMessages::waitingForNextRound() { return tagged("WAITING_FOR_NEXT_ROUND"); }

json ServerMessages::gameState(int value) {
    json m = tagged("GAME_STATE");
    m["VALUE"] = value;
    return m;
}

// Both strings are stored unchanged; with default settings, dump() throws later if either is not
// valid UTF-8.
json ServerMessages::removePlayer(const std::string& player, const std::string& displayName) {
    json m = tagged("REMOVE_PLAYER");
    m["PLAYER"] = player;
    m["DISPLAY_NAME"] = displayName;
    return m;
}

json ServerMessages::leaveTable(const std::string& player) {
    json m = tagged("LEAVE_TABLE");
    m["PLAYER"] = player;
    return m;
}

json ServerMessages::leaveForCoin(const std::string& player) {
    json m = tagged("LEAVE_FOR_COIN");
    m["PLAYER"] = player;
    return m;
}

json ServerMessages::roomFull(const std::string& player) {
    json m = tagged("ROOM_FULL");
    m["PLAYER"] = player;
    return m;
}

json ServerMessages::noOpponent() { return tagged("NO_OPPONENT"); }

json ServerMessages::closeRoom() { return tagged("CLOSE_ROOM"); }

}  // namespace roomserver
