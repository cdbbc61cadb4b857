#include "lobby/StakeText.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::string StakeText::shortest(float value) {
    char buffer[64];
    // The fixed format keeps 100000 from reading "1e+05"; to_chars still picks the shortest digits that
    // read back as the same float, so 0.1f is "0.1".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string StakeText::whole(float value) {
    if (!std::isfinite(value)) return "0";
    return std::to_string(std::llround(value));
}

std::optional<float> StakeText::parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    float value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

long long StakeText::paise(float value) {
    if (!std::isfinite(value)) return 0;
    return std::llround(static_cast<double>(value) * 100.0);
}
