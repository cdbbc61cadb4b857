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
    // Bytes of the kernel's own structures for open TCP sockets in a /proc/slabinfo text: the socket,
    // its inode, file and dentry and its epoll entries (active objects times their size).
    static std::optional<std::uint64_t> socketStructureBytes(std::string_view slabinfoText);
    // The machine-wide figures now, in bytes (the structures need root to read).
    static std::optional<std::uint64_t> machineTcpBytes();
    static std::optional<std::uint64_t> machineSocketStructureBytes();
    // What the established sockets on local port `port` hold now (the server's side of its links), in
    // bytes; nullopt when `ss` cannot be run.
    static std::optional<std::uint64_t> serverSideBytes(unsigned short port);
};
