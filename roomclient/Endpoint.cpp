/*
 * Turns the host text a caller gives into host, port and TLS flag, throwing std::invalid_argument
 * when no usable name is left.
 */
#include "roomclient/Endpoint.h"

#include <stdexcept>

namespace roomclient {

Endpoint Endpoint::parse(const std::string& hostText, int port, bool forceTls) {
    Endpoint endpoint;
    endpoint.port = port;
    endpoint.tls = forceTls;
    std::string host = hostText;
    if (host.starts_with("wss://")) {
        endpoint.tls = true;
        host.erase(0, 6);
    } else if (host.starts_with("ws://")) {
        host.erase(0, 5);
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.empty() || host.find_first_of("/ ") != std::string::npos)
        throw std::invalid_argument("room server: bad host \"" + hostText + "\"");
    endpoint.host = host;
    return endpoint;
}

}  // namespace roomclient
