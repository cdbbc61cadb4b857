#include "server/api/LobbyHandlers.h"

#include <cmath>
#include <cstdlib>

#include "server/api/AnswerRecords.h"

namespace api {
namespace {

// A decimal number in degrees within [-limit, limit]; refuses anything else, including "nan" and "1e3".
double degrees(const HandlerContext& context, std::string_view name, double limit) {
    const auto text = context.required(name, 32);
    if (text.find_first_not_of("+-.0123456789") != std::string::npos)
        throw HandlerContext::Refusal("The field \"" + std::string(name) + "\" must be a decimal number.");
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > limit)
        throw HandlerContext::Refusal("The field \"" + std::string(name) + "\" is not a valid position.");
    return value;
}

}  // namespace

void LobbyHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    table.add("LOCATION_ALERT", {Access::Public, "", true, &locationAlert});
    table.add("PRE_ROOMS", {Access::Public, "", true, &preRooms});
}

ApiAnswer LobbyHandlers::locationAlert(const HandlerContext& context) {
    degrees(context, "lng", 180);
    degrees(context, "lat", 90);
    // No region is closed to play at present; the positions are checked so a closed list can be added here.
    return ApiAnswer::ok("Your location is allowed.");
}

ApiAnswer LobbyHandlers::preRooms(const HandlerContext& context) {
    auto data = nlohmann::json::array();
    for (const auto& room : context.storage().preRooms()) data.push_back(AnswerRecords::preRoom(room));
    return ApiAnswer::ok("Table offers.", std::move(data));
}

}  // namespace api
