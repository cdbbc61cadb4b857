#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the app may talk in plain text: only to this machine (the local servers of ./play and the
// tests). Anything that leaves it carries passwords, session tokens and money, so it goes over TLS
// (https, wss) or not at all.
class ServerAddress {
public:
    // Whether a host (a name or an address, IPv6 with or without brackets) is this machine: 127.0.0.0/8,
    // ::1 or localhost. A name that only starts like an address ("127.0.0.1.example.com") is not.
    static bool isLoopbackHost(std::string_view host);
    // The host of "scheme://[user@]host[:port][/path]"; empty when the text has no scheme.
    static std::string hostOf(std::string_view url);
    // Why the app must not use this web address, or nullopt: https anywhere, and http to this machine,
    // are fine; plain http to any other host (or an address without a scheme) is refused.
    static std::optional<std::string> plainTextRefusal(std::string_view url);
    // The room server's host as the room client should take it ("name", "ws://name" or "wss://name"):
    // this machine may stay plain; another host named bare gets TLS ("wss://name"); "ws://" to another
    // host throws std::invalid_argument saying why.
    static std::string secureRoomHost(const std::string& host);
};

}  // namespace engine
