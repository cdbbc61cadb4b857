#pragma once
#include "server/api/HandlerTable.h"

namespace api {

// REPORT_PLAYER and REPORT_GAME: a player's complaint about other players or about a game, kept for the
// support staff. The sender is always the session's user, and each may send a few an hour
// (reports_per_hour), so the table of complaints cannot be flooded.
class ReportHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer reportPlayer(const HandlerContext& context);
    static ApiAnswer reportGame(const HandlerContext& context);

    static constexpr std::size_t kMessageCharacters = 1000;
    static constexpr std::size_t kMaxPlayers = 16;
};

}  // namespace api
