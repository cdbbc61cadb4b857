#pragma once
#include <string>

namespace roomclient {

// Where the room server listens. A host written "wss://name" asks for TLS, "ws://name" for plain text.
struct Endpoint {
    std::string host;
    int port = 0;
    bool tls = false;

    static Endpoint parse(const std::string& hostText, int port, bool forceTls);
};

}  // namespace roomclient
