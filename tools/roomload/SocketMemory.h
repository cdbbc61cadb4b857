#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Kernel memory held by TCP sockets, which a process's resident size does not show: the buffers of
// unread and unsent data and the memory reserved ahead for them.
class SocketMemory {
public:
    // Pages the whole machine's TCP sockets hold ("TCP: ... mem N" of /proc/net/sockstat).
    static std::optional<std::uint64_t> tcpPages(std::string_view sockstatText);
    // Bytes summed over every "skmem:(...)" of `ss -m` output: received and queued data plus forward
    // allocations and option memory (r + w + f + o).
    static std::uint64_t skmemBytes(std::string_view ssText);
    // The machine-wide figure now, in bytes.
    static std::optional<std::uint64_t> machineTcpBytes();
    // What the established sockets on local port `port` hold now (the server's side of its links), in
    // bytes; nullopt when `ss` cannot be run.
    static std::optional<std::uint64_t> serverSideBytes(unsigned short port);
};
