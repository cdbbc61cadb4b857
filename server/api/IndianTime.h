#pragma once
#include <cstdint>
#include <string>

namespace api {

// Times as the players read them: India keeps one time zone (UTC+05:30) and no daylight saving, so the
// server formats in it whatever zone its own machine is set to.
class IndianTime {
public:
    static constexpr std::int64_t kOffsetSeconds = 5 * 3600 + 30 * 60;

    // "02-01-2027 21:41" for unix seconds.
    static std::string dateTime(std::int64_t unixSeconds);
    // "02 Jan 2027".
    static std::string date(std::int64_t unixSeconds);

private:
    static std::string format(std::int64_t unixSeconds, const char* pattern);
};

}  // namespace api
