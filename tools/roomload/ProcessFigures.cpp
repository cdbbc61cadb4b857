#include "tools/roomload/ProcessFigures.h"

#include <unistd.h>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint64_t> ProcessFigures::cpuTicks(std::string_view statText) {
    // The name in parentheses may hold spaces and parentheses itself: the fields start after the last ')'.
    const auto close = statText.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::istringstream fields(std::string(statText.substr(close + 1)));
    std::string field;
    std::optional<std::uint64_t> utime;
    // Field 3 is the state, right after the name; utime is field 14 and stime field 15.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = wholeNumber(field);
        if (i == 15) {
            const auto stime = wholeNumber(field);
            if (!utime || !stime) return std::nullopt;
            return *utime + *stime;
        }
    }
    return std::nullopt;
}

std::uint64_t ProcessFigures::residentKiB(std::string_view statusText) {
    std::istringstream lines{std::string(statusText)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("VmRSS:")) continue;
        std::istringstream value(line.substr(6));
        std::uint64_t kib = 0;
        value >> kib;
        return kib;
    }
    return 0;
}

std::optional<ProcessFigures::Limit> ProcessFigures::openFiles(std::string_view limitsText) {
    std::istringstream lines{std::string(limitsText)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("Max open files")) continue;
        std::istringstream values(line.substr(14));
        std::string soft, hard;
        values >> soft >> hard;
        auto read = [](const std::string& text) -> std::optional<std::uint64_t> {
            if (text == "unlimited") return std::numeric_limits<std::uint64_t>::max();
            return wholeNumber(text);
        };
        const auto s = read(soft), h = read(hard);
        if (!s || !h) return std::nullopt;
        return Limit{*s, *h};
    }
    return std::nullopt;
}

std::string ProcessFigures::read(int pid, const char* file) {
    const std::string path = "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/" + file;
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::uint64_t> ProcessFigures::cpuTicksOf(int pid) { return cpuTicks(read(pid, "stat")); }

std::uint64_t ProcessFigures::residentKiBOf(int pid) { return residentKiB(read(pid, "status")); }

std::optional<ProcessFigures::Limit> ProcessFigures::openFilesOf(int pid) { return openFiles(read(pid, "limits")); }

double ProcessFigures::secondsPerTick() { return 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK)); }
