/*
 * Walks the system's interface list and stops at the first entry that passes the address family
 * and flag tests.
 */
#include "app/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

engine::Reachability NetworkReachability::current() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return engine::Reachability::NotReachable;
    bool reachable = false;
    for (const ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        // ifa_addr can be null for an interface without an address, so this test must precede the
        // family read.
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return reachable ? engine::Reachability::ViaLocalAreaNetwork : engine::Reachability::NotReachable;
}
