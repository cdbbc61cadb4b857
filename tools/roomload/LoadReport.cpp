/*
 * Collects the figures of a run and prints them as aligned text. The add calls store copies, so
 * the histograms passed in may be cleared afterwards, and write() lays out latency rows, CPU
 * shares, memory and notes in that order. Number formatting is stream state shared by the writing
 * methods, so the order of their calls matters.
 */
#include "tools/roomload/LoadReport.h"

#include <iomanip>

namespace {

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

}  // namespace

void LoadReport::addKind(std::string name, const LatencyHistogram& latencies) {
    kinds_.push_back({std::move(name), latencies});
}

void LoadReport::addRelativeKind(std::string name, const LatencyHistogram& latencies) {
    relativeKinds_.push_back({std::move(name), latencies});
}

void LoadReport::addProcess(std::string role, int pid, double cpuSeconds) {
    processes_.push_back({std::move(role), pid, cpuSeconds});
}

// Relies on write() having set std::fixed, and its widths match the header line there. It leaves
// the precision at 2 for whatever is printed next.
void LoadReport::writeRow(std::ostream& out, const std::string& name, const LatencyHistogram& latencies) const {
    const double perSecond = elapsed_ > 0 ? static_cast<double>(latencies.count()) / elapsed_ : 0;
    out << std::left << std::setw(12) << name << std::right << std::setw(11) << latencies.count() << std::setw(10)
        << std::setprecision(0) << perSecond << std::setprecision(2);
    // The histogram ends at one second: a percentile in its last bucket is only known to be beyond.
    for (const double fraction : {0.5, 0.9, 0.99}) {
        const double millis = latencies.percentileMicros(fraction) / 1000;
        // With a slowest sample of 2.5 s, a p99 in the last bucket prints as ">1000", while the
        // max column still shows 2500.00.
        if (millis >= LatencyHistogram::kLimitMicros / 1000.0)
            out << std::setw(10) << ">" + std::to_string(LatencyHistogram::kLimitMicros / 1000);
        else
            out << std::setw(10) << millis;
    }
    out << std::setw(10) << latencies.maxMicros() / 1000 << "\n";
}

void LoadReport::writeMemory(std::ostream& out) const {
    const Memory& m = *memory_;
    const double connections = static_cast<double>(m.connections == 0 ? 1 : m.connections);
    // Converted before subtracting, as the unsigned counts would wrap if the server's memory had
    // shrunk. 10240 KiB idle and 30720 KiB loaded over 1000 connections give 20.5 KiB each.
    const double resident =
        (static_cast<double>(m.residentLoadedKiB) - static_cast<double>(m.residentIdleKiB)) * 1024.0;
    // An unknown part counts as 0 in the total, so the per-connection figure then covers only what
    // could be read.
    const double buffers = static_cast<double>(m.serverSocketBytes.value_or(0));
    // Both ends of every link are on this machine and hold the same structures: half are the server's.
    const bool structuresKnown = m.socketStructuresBefore && m.socketStructuresAfter;
    const double structures =
        structuresKnown
            ? (static_cast<double>(*m.socketStructuresAfter) - static_cast<double>(*m.socketStructuresBefore)) / 2
            : 0;
    out << "memory server: resident +" << mib(resident) << " MiB, socket buffers ";
    if (m.serverSocketBytes)
        out << mib(buffers) << " MiB";
    else
        out << "unknown (no ss)";
    out << ", socket structures ";
    if (structuresKnown)
        out << "+" << mib(structures) << " MiB";
    else
        out << "unknown (/proc/slabinfo needs root)";
    out << "; " << (resident + buffers + structures) / connections / 1024.0 << " KiB per connection ("
        << resident / connections / 1024.0 << " resident + " << (buffers + structures) / connections / 1024.0
        << " kernel)\n";
    // This change takes in other programs' sockets too, so it stays out of the per-connection
    // figure.
    if (m.machineTcpBytesBefore && m.machineTcpBytesAfter)
        out << "memory machine: TCP socket buffers changed by "
            << mib(static_cast<double>(*m.machineTcpBytesAfter) - static_cast<double>(*m.machineTcpBytesBefore))
            << " MiB over the run (both ends of every link, /proc/net/sockstat)\n";
}

void LoadReport::write(std::ostream& out) const {
    out << std::fixed << std::setprecision(1) << "window " << elapsed_
        << " s; latency from send (or due) to delivery, ms\n";
    out << std::left << std::setw(12) << "kind" << std::right << std::setw(11) << "deliveries" << std::setw(10)
        << "per s" << std::setw(10) << "p50" << std::setw(10) << "p90" << std::setw(10) << "p99" << std::setw(10)
        << "max"
        << "\n";
    // Percentiles of separate kinds cannot be combined, so the buckets are merged and the
    // percentiles taken from the sum.
    LatencyHistogram all;
    for (const Kind& kind : kinds_) {
        writeRow(out, kind.name, kind.latencies);
        all.merge(kind.latencies);
    }
    if (!kinds_.empty()) writeRow(out, "all", all);
    for (const Kind& kind : relativeKinds_) {
        out << "(not from the send: " << kind.name << ")\n";
        writeRow(out, kind.name, kind.latencies);
    }
    // Rows leave the precision at 2. From here one decimal is used: 1.5 CPU seconds over a 10 s
    // window print as 15.0 %, and a process with several busy threads can pass 100.
    out << std::setprecision(1);
    for (const Process& p : processes_)
        out << "cpu " << p.role << " (pid " << p.pid << "): " << (elapsed_ > 0 ? 100.0 * p.cpuSeconds / elapsed_ : 0)
            << " % of a core (user + system)\n";
    if (memory_) writeMemory(out);
    for (const std::string& note : notes_) out << note << "\n";
    out.flush();
}
