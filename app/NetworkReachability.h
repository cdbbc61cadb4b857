#pragma once
#include "engine/Platform.h"

// Reachability from the system's network interfaces: any interface that is up, running and not
// loopback, with an IPv4 or IPv6 address, counts as a local network. The desktop has no mobile data.
class NetworkReachability {
public:
    static engine::Reachability current();
};
