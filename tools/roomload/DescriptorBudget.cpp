/*
 * Compares the descriptors a run needs with a process's soft and hard limits, and returns either
 * the advice to print or nullopt when nothing stands in the way. One comparison serves both sides;
 * only the path for the calling process changes a limit.
 */
#include "tools/roomload/DescriptorBudget.h"
#include "tools/roomload/ProcessFigures.h"

#include <sys/resource.h>

std::optional<std::string> DescriptorBudget::shortfall(const std::string& who, std::uint64_t needed, std::uint64_t soft,
                                                       std::uint64_t hard, bool ownProcess) {
    const std::string need = std::to_string(needed);
    // Tested first, so the soft-limit message below can rely on the hard limit being high enough.
    if (hard < needed)
        return who + " may open " + std::to_string(hard) + " descriptors at most (hard limit) and needs " + need +
               ": raise the hard limit to " + need + " or more (as root: prlimit --nofile=" + need + ":" + need +
               " --pid PID, or nofile in /etc/security/limits.conf, or LimitNOFILE= for a service), then start " +
               "it from a shell that ran ulimit -n " + need;
    // With needed 1064, soft 1024 and hard 4096, another process gets this message; our own gets
    // nullopt and reserveOwn lifts the limit.
    if (!ownProcess && soft < needed)
        return who + " was started with a soft limit of " + std::to_string(soft) + " descriptors and needs " + need +
               ": start it from a shell that ran ulimit -n " + need + " (its hard limit " + std::to_string(hard) +
               " allows it)";
    return std::nullopt;
}

std::optional<std::string> DescriptorBudget::reserveOwn(std::uint64_t needed) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return "the descriptor limit of the load generator cannot be read";
    if (auto missing = shortfall("the load generator", needed, limit.rlim_cur, limit.rlim_max, true)) return missing;
    // Returning here keeps a higher soft limit from being lowered to needed.
    if (limit.rlim_cur >= needed) return std::nullopt;
    // shortfall has already established that needed fits under the hard limit, which is passed
    // back unchanged.
    limit.rlim_cur = needed;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return "the load generator could not lift its descriptor limit to " + std::to_string(needed) +
               ": run it after ulimit -n " + std::to_string(needed);
    return std::nullopt;
}

std::optional<std::string> DescriptorBudget::checkProcess(int pid, std::uint64_t needed) {
    const auto limit = ProcessFigures::openFilesOf(pid);
    const std::string who = "the server (pid " + std::to_string(pid) + ")";
    if (!limit) return who + ": its descriptor limit cannot be read from /proc (is it running?)";
    return shortfall(who, needed, limit->soft, limit->hard, false);
}
