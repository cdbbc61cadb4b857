/*
 * Formats unix seconds as Indian local time by shifting them and reading the result as UTC.
 */
#include "server/api/IndianTime.h"

#include <ctime>

namespace api {

std::string IndianTime::format(std::int64_t unixSeconds, const char* pattern) {
    // Second 0 becomes 19800, which gmtime_r splits into 05:30 on 01-01-1970 without consulting
    // the machine's zone.
    const auto shifted = static_cast<std::time_t>(unixSeconds + kOffsetSeconds);
    std::tm parts{};
    if (gmtime_r(&shifted, &parts) == nullptr) return {};
    char text[64];
    const auto length = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, length);
}

std::string IndianTime::dateTime(std::int64_t unixSeconds) { return format(unixSeconds, "%d-%m-%Y %H:%M"); }

std::string IndianTime::date(std::int64_t unixSeconds) { return format(unixSeconds, "%d %b %Y"); }

}  // namespace api
