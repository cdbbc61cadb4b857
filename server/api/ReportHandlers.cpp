/*
 * Takes complaints about players or games and stores them for the session's user. Both handlers
 * fill one Storage::Report step by step: the game id, the reported players if the complaint is
 * about players, then the message. Each reader throws a Refusal on bad input, so store, the last
 * step, receives only a complete report. It adds the sender and the time and applies the hourly
 * limit.
 */
#include "server/api/ReportHandlers.h"

#include <charconv>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "server/api/FormParser.h"
#include "server/api/TableInfoHandlers.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

// "game_id" is the table's id, "-" and the round (empty before the first round starts).
void readGameId(const HandlerContext& context, Storage::Report& report) {
    report.gameId = context.required("game_id", 72);
    // Splits at the last dash, so dashes inside the table part stay there: "a-b-4" gives table
    // "a-b" and round "4". Without a dash the table part is empty.
    const auto dash = report.gameId.rfind('-');
    const auto table = dash == std::string::npos ? std::string() : report.gameId.substr(0, dash);
    const auto round = dash == std::string::npos ? std::string() : report.gameId.substr(dash + 1);
    // At most six digits keep std::stoi below within the range of int. An empty round passes and
    // is stored as 0.
    const bool roundOk = round.size() <= 6 && round.find_first_not_of("0123456789") == std::string::npos;
    if (!TableInfoHandlers::isRoomId(table) || !roundOk)
        throw Refusal("The field \"game_id\" must be the table id, \"-\" and the round number.");
    report.tableId = table;
    report.round = round.empty() ? 0 : std::stoi(round);
}

void readMessage(const HandlerContext& context, Storage::Report& report) {
    const auto text = context.form().get("message").value_or("");
    // The form reader already refuses text that is not UTF-8; checked again here because the complaint is
    // stored and shown to the support staff as it is.
    if (!FormParser::isValidUtf8(text)) throw Refusal("Your complaint must be plain text (UTF-8).");
    // Going byte by byte is enough: in UTF-8 every byte of a multi-byte character is 0x80 or
    // higher, so none can look like a control character here.
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7F)
            throw Refusal("Your complaint may not hold control characters.");
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) throw Refusal("Please write your complaint.");
    // Counts characters, not bytes, so scripts with multi-byte letters get the same length.
    if (HandlerContext::characterCount(text) > ReportHandlers::kMessageCharacters)
        throw Refusal("Your complaint is too long: at most 1,000 characters, please.");
    report.message = std::string(text);
}

// Accepts 42 and "42" alike by turning both into text first. Other JSON types leave the text empty
// and give nothing. At most 18 characters always fit an int64, and the whole text must be used up,
// so "42a" is refused, as are zero and negative ids.
std::optional<std::int64_t> playerIdOf(const nlohmann::json& value) {
    std::string text;
    if (value.is_string()) text = value.get<std::string>();
    if (value.is_number_integer()) text = std::to_string(value.get<std::int64_t>());
    std::int64_t id = 0;
    if (text.empty() || text.size() > 18) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

// A JSON array text of the reported players' ids (as text or numbers); it may be empty.
void readPlayers(const HandlerContext& context, Storage::Report& report) {
    // With exceptions turned off, malformed JSON gives a discarded value, which fails the array
    // test below.
    const auto list = nlohmann::json::parse(context.required("player_id", 1024), nullptr, false);
    if (!list.is_array() || list.size() > ReportHandlers::kMaxPlayers)
        throw Refusal("The field \"player_id\" must be a JSON array of at most 16 player ids.");
    std::set<std::int64_t> seen;
    for (const auto& value : list) {
        const auto id = playerIdOf(value);
        if (!id) throw Refusal("Every entry of \"player_id\" must be a player's id.");
        if (*id == context.callerId()) throw Refusal("You cannot report yourself.");
        // The set holds parsed numbers, so 7 and "7" count as the same player.
        if (!seen.insert(*id).second) throw Refusal("A player appears twice in \"player_id\".");
        // The storage lookup comes last, after the checks that need no storage.
        if (!context.storage().findUserById(*id))
            throw Refusal("The player " + std::to_string(*id) + " does not exist.");
        report.playerIds.push_back(*id);
    }
}

ApiAnswer store(const HandlerContext& context, Storage::Report& report) {
    report.userId = context.activeCaller().id;
    report.at = context.now();
    const int limit = context.settings().reportsPerHour;
    using Outcome = Storage::ReportOutcome;
    // The last argument is the start of the window, one hour of 3600 seconds back from now. The
    // limit comes from the settings, and the answer below quotes the same number.
    if (context.storage().addReport(report, limit, context.now() - 3600) == Outcome::LimitReached)
        return ApiAnswer::fail("You have sent " + std::to_string(limit) +
                               " reports in the last hour. Please try again later.");
    return ApiAnswer::ok("Thank you. Your report has been sent to our team.");
}

}  // namespace

void ReportHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    // The reporter is the session's user: a "user_id" naming anyone else is refused before these run.
    table.add("REPORT_PLAYER", {Access::User, "user_id", true, &reportPlayer});
    table.add("REPORT_GAME", {Access::User, "user_id", true, &reportGame});
}

ApiAnswer ReportHandlers::reportPlayer(const HandlerContext& context) {
    Storage::Report report;
    report.kind = "player";
    readGameId(context, report);
    readPlayers(context, report);
    readMessage(context, report);
    return store(context, report);
}

ApiAnswer ReportHandlers::reportGame(const HandlerContext& context) {
    Storage::Report report;
    report.kind = "game";
    readGameId(context, report);
    // No players are read for a game complaint, so playerIds stays empty.
    readMessage(context, report);
    return store(context, report);
}

}  // namespace api
