#pragma once
#include "tools/roomload/LatencyHistogram.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The figures of one load run and how they are printed: a latency row per kind of delivery and one for all
// of them, the CPU of every process taking part, and the server's memory with its sockets' kernel memory.
class LoadReport {
public:
    struct Memory {
        std::uint64_t connections = 0;
        std::uint64_t residentIdleKiB = 0;                   // the server before the load connected
        std::uint64_t residentLoadedKiB = 0;                 // at the end of the measured window
        std::optional<std::uint64_t> serverSocketBytes;      // the server's side of its links, at the end
        std::optional<std::uint64_t> machineTcpBytesBefore;  // every TCP socket of the machine
        std::optional<std::uint64_t> machineTcpBytesAfter;
        std::optional<std::uint64_t> socketStructuresBefore;  // the kernel's per-socket objects, machine-wide
        std::optional<std::uint64_t> socketStructuresAfter;
    };

    explicit LoadReport(double elapsedSeconds) : elapsed_(elapsedSeconds) {}
    double elapsedSeconds() const { return elapsed_; }

    // A kind timed from the moment it was sent (or due) to its delivery, on one clock; counted in "all".
    void addKind(std::string name, const LatencyHistogram& latencies);
    // A kind timed against something other than its sending; printed apart and left out of "all".
    void addRelativeKind(std::string name, const LatencyHistogram& latencies);
    // A process's user + system CPU seconds over the window.
    void addProcess(std::string role, int pid, double cpuSeconds);
    void setMemory(const Memory& memory) { memory_ = memory; }
    void addNote(std::string line) { notes_.push_back(std::move(line)); }

    void write(std::ostream& out) const;

private:
    struct Kind {
        std::string name;
        LatencyHistogram latencies;
    };
    struct Process {
        std::string role;
        int pid;
        double cpuSeconds;
    };

    void writeRow(std::ostream& out, const std::string& name, const LatencyHistogram& latencies) const;
    void writeMemory(std::ostream& out) const;

    double elapsed_;
    std::vector<Kind> kinds_;
    std::vector<Kind> relativeKinds_;
    std::vector<Process> processes_;
    std::optional<Memory> memory_;
    std::vector<std::string> notes_;
};
