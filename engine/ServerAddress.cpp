/*
 * Judges an address by its text alone, without looking up any name. plainTextRefusal() cuts the
 * host out of a web address with hostOf(), secureRoomHost() strips the room server's own prefix,
 * and both leave the question of this machine to isLoopbackHost().
 */
#include "engine/ServerAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool startsWith(std::string_view text, std::string_view head) { return lowered(text.substr(0, head.size())) == head; }

const char* const kWhy = "plain text is only for this machine (127.0.0.1, ::1, localhost)";

}  // namespace

bool ServerAddress::isLoopbackHost(std::string_view host) {
    std::string name = lowered(host);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name == "localhost") return true;
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    // Only a real IPv4 address in 127.0.0.0/8.
    in_addr v4{};
    return inet_pton(AF_INET, name.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

std::string ServerAddress::hostOf(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // Brackets stay, since the colons inside are no port separator. Without a closing one, npos +
    // 1 wraps to 0 and the host is empty.
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

std::optional<std::string> ServerAddress::plainTextRefusal(std::string_view url) {
    if (startsWith(url, "https://") && !hostOf(url).empty()) return std::nullopt;
    if (startsWith(url, "http://") && isLoopbackHost(hostOf(url))) return std::nullopt;
    return "refused \"" + std::string(url) + "\": the address must start with https:// (" + kWhy + ")";
}

std::string ServerAddress::secureRoomHost(const std::string& host) {
    if (startsWith(host, "wss://")) return host;
    const bool plain = startsWith(host, "ws://");
    std::string name = plain ? host.substr(5) : host;
    while (!name.empty() && name.back() == '/') name.pop_back();
    // The name without prefix and trailing slashes serves only this test; the caller gets its own
    // text back.
    if (isLoopbackHost(name)) return host;
    if (plain)
        throw std::invalid_argument("room server: refused \"" + host + "\": the address must use wss:// (" + kWhy +
                                    ")");
    return "wss://" + host;
}

}  // namespace engine
