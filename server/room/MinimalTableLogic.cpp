/*
 * Answers each join with the room's settings, read from the text properties its creator gave, and
 * broadcasts a keep-alive from the tick. Leaving and chat change nothing here.
 */
#include "server/room/MinimalTableLogic.h"

#include "server/room/ServerMessages.h"

#include <charconv>

namespace roomserver {

namespace {

template <class Number>
Number property(const TableRoom& room, const char* key) {
    const auto& properties = room.creatorProperties();
    auto it = properties.find(key);
    Number value{};
    if (it == properties.end()) return value;
    const std::string& text = it->second;
    if constexpr (std::is_floating_point_v<Number>) {
        try {
            value = std::stod(text);
        } catch (const std::exception&) {
            value = 0;
        }
    } else {
        // Reads the leading digits: "12x" gives 12, while text that starts with no number, or one
        // too large for the type, leaves the zero set above.
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return value;
}

}  // namespace

void MinimalTableLogic::onJoin(TableRoom& room, const std::string& userId, bool) {
    ServerMessages::RoomMeta meta;
    meta.player = userId;
    meta.gameType = property<int>(room, "GameType");
    meta.verient = property<int>(room, "Verient");
    meta.verientType = property<int>(room, "VerientType");
    meta.table = property<int>(room, "Table");
    meta.gameMode = property<int>(room, "GameMode");
    meta.price = property<double>(room, "Price");
    meta.room = room.roomId();
    room.sendTo(userId, ServerMessages::roomMeta(meta));
}

void MinimalTableLogic::onLeave(TableRoom&, const std::string&) {}

void MinimalTableLogic::onChat(TableRoom&, const std::string&, const std::string&) {}

void MinimalTableLogic::onTick(TableRoom& room, std::int64_t nowMillis) {
    if (nowMillis - lastKeepAlive_ < keepAliveMillis_) return;
    // Set even when the room is empty, so a player who joins just afterwards may wait almost a
    // full interval for the first keep-alive.
    lastKeepAlive_ = nowMillis;
    if (!room.memberIds().empty()) room.broadcast(ServerMessages::connection());
}

}  // namespace roomserver
