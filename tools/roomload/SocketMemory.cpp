#include "tools/roomload/SocketMemory.h"

#include <unistd.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

std::optional<std::uint64_t> SocketMemory::tcpPages(std::string_view sockstatText) {
    std::istringstream lines{std::string(sockstatText)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("TCP:")) continue;
        std::istringstream words(line.substr(4));
        std::string key;
        std::uint64_t value = 0;
        while (words >> key >> value)
            if (key == "mem") return value;
    }
    return std::nullopt;
}

std::uint64_t SocketMemory::skmemBytes(std::string_view ssText) {
    std::uint64_t total = 0;
    constexpr std::string_view marker = "skmem:(";
    for (auto at = ssText.find(marker); at != std::string_view::npos; at = ssText.find(marker, at)) {
        at += marker.size();
        const auto close = ssText.find(')', at);
        if (close == std::string_view::npos) break;
        // Fields such as r0,rb131072,t0,tb2626560,f0,w0,o0,bl0,d0: a letter tag and a number each.
        std::istringstream fields(std::string(ssText.substr(at, close - at)));
        std::string field;
        while (std::getline(fields, field, ',')) {
            const auto digit = field.find_first_of("0123456789");
            if (digit == std::string::npos) continue;
            const std::string tag = field.substr(0, digit);
            if (tag == "r" || tag == "w" || tag == "f" || tag == "o") total += std::stoull(field.substr(digit));
        }
        at = close;
    }
    return total;
}

std::optional<std::uint64_t> SocketMemory::socketStructureBytes(std::string_view slabinfoText) {
    static const std::set<std::string> kCaches = {"TCP",    "sock_inode_cache", "filp",
                                                  "dentry", "eventpoll_epi",    "eventpoll_pwq"};
    std::istringstream lines{std::string(slabinfoText)};
    std::string line;
    std::uint64_t total = 0;
    std::size_t found = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t active = 0, all = 0, size = 0;
        if (!(fields >> name >> active >> all >> size) || !kCaches.contains(name)) continue;
        total += active * size;
        ++found;
    }
    if (found == 0) return std::nullopt;
    return total;
}

std::optional<std::uint64_t> SocketMemory::machineSocketStructureBytes() {
    std::ifstream in("/proc/slabinfo");
    if (!in) return std::nullopt;
    return socketStructureBytes(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

std::optional<std::uint64_t> SocketMemory::machineTcpBytes() {
    std::ifstream in("/proc/net/sockstat");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto pages = tcpPages(text);
    if (!pages) return std::nullopt;
    return *pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::optional<std::uint64_t> SocketMemory::serverSideBytes(unsigned short port) {
    // The command holds nothing but a number of ours.
    const std::string command = "ss -tmnH state established '( sport = :" + std::to_string(port) + " )' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string text;
    std::array<char, 65536> chunk{};
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) text.append(chunk.data(), got);
    if (pclose(pipe) != 0) return std::nullopt;
    return skmemBytes(text);
}
