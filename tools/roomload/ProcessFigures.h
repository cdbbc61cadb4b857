#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What /proc tells about one process: its CPU time, resident memory and descriptor limit. The parsers take
// the files' text so that odd process names and missing fields can be tried without a process.
class ProcessFigures {
public:
    struct Limit {
        std::uint64_t soft = 0;
        std::uint64_t hard = 0;
    };

    // utime + stime of a /proc/<pid>/stat text, in clock ticks; nullopt when it does not read as one.
    static std::optional<std::uint64_t> cpuTicks(std::string_view statText);
    // VmRSS of a /proc/<pid>/status text, in KiB (0 when absent).
    static std::uint64_t residentKiB(std::string_view statusText);
    // "Max open files" of a /proc/<pid>/limits text; "unlimited" reads as the largest value.
    static std::optional<Limit> openFiles(std::string_view limitsText);

    // The same, read from the live process (0 for "self" means this process).
    static std::optional<std::uint64_t> cpuTicksOf(int pid);
    static std::uint64_t residentKiBOf(int pid);
    static std::optional<Limit> openFilesOf(int pid);
    // CPU seconds per clock tick of the figures above.
    static double secondsPerTick();

private:
    static std::string read(int pid, const char* file);
};
