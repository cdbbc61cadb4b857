#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Whether a process may open a descriptor for each link of a load, checked before anything is opened so a
// run stops at once with the limit to raise instead of failing thousands of connections in.
class DescriptorBudget {
public:
    // Descriptors a side needs for `connections` links: one each and a margin for its files, its listener or
    // resolver and the event loop's own.
    static std::uint64_t neededFor(std::uint64_t connections) { return connections + kMargin; }
    // What to raise when a process with limits soft/hard needs `needed` descriptors; nullopt when they do.
    // A process of ours can lift its soft limit up to the hard one, another process (`ownProcess` false)
    // keeps the soft limit it was started with.
    static std::optional<std::string> shortfall(const std::string& who, std::uint64_t needed, std::uint64_t soft,
                                                std::uint64_t hard, bool ownProcess);
    // Lifts this process's soft limit to `needed` when the hard limit allows it; the shortfall otherwise.
    static std::optional<std::string> reserveOwn(std::uint64_t needed);
    // Checks the limit another running process was started with.
    static std::optional<std::string> checkProcess(int pid, std::uint64_t needed);

private:
    static constexpr std::uint64_t kMargin = 64;
};
