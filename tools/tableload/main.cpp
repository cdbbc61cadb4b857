// Load figures for the room server's tables, in this process on one thread: rummy-tableload --help.
#include "tools/tableload/TableLoad.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The defaults named in this text are also written as initialisers in TableLoad::Options and
// Arguments. Nothing ties the two together, so a changed default has to be changed in both places.
constexpr const char* kUsage =
    "usage: rummy-tableload [--logic rummy|bench] [--tables 2000] [--scale 100] [--seconds 10]\n"
    "                       [--warmup 3] [--tick-us 1000] [--seats 6] [--core N] [--virtual SECONDS]\n"
    "\n"
    "Runs the room service's tables in this process on one thread, without sockets: every table is a room\n"
    "with one in-process observer member, and the service is ticked as the server's timer ticks it.\n"
    "The tables' clock runs --scale times faster than the wall (100: a table second lasts 10 ms), so\n"
    "turns, bot pauses and countdowns all shrink by that factor. Reports moves per second (draws,\n"
    "discards, shows and drops), the lateness of every \"TIME\" tick against the wall time it was due\n"
    "(p50/p99/max, wall milliseconds), the CPU used, and resident memory per table.\n"
    "\n"
    "  --logic L     rummy: six-seat practice tables seated with bots only (default);\n"
    "                bench: the load-test logic, one stamped broadcast per table second\n"
    "  --tables N    tables (default 2000)\n"
    "  --scale K     table milliseconds per wall millisecond (default 100)\n"
    "  --seconds S   measured wall seconds (default 10), after --warmup S unmeasured ones (default 3)\n"
    "  --tick-us U   wall microseconds between the end of one service tick and the next (default 1000)\n"
    "  --seats N     seats per table, 2 to 6 (default 6)\n"
    "  --core N      pin the thread to core N (or run it under taskset -c N)\n"
    "  --virtual S   instead: play S table seconds in virtual time (100 ms steps) as fast as the core\n"
    "                can, and report moves per CPU second and the memory per table at the end\n"
    "  --help, -h    print this and exit\n";

// Two values double as switches: virtualSeconds at 0 means the real-time run, and core at -1 means
// no pinning. read() refuses both from the user, so they can only mean that the option was not
// given.
struct Arguments {
    tableload::TableLoad::Options load;
    double seconds = 10;
    double warmup = 3;
    double virtualSeconds = 0;
    int core = -1;
};

// Accepts a text only if the number uses up the whole of it: for an int, "12x" stops at the x and
// "1.5" at the point, so both fail, as does a number too large for the type. On failure value may
// already be overwritten.
template <typename T>
bool parse(const std::string& text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Returns an error text, empty when the arguments are good; sets help for --help.
std::string read(int argc, char** argv, Arguments& a, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help ends the reading at once, so what follows it is not checked; a bad argument before
        // it has already returned its error.
        if (arg == "--help" || arg == "-h") {
            help = true;
            return {};
        }
        // Apart from help, each option takes a value. An unknown name in last place gets here
        // before the names are compared, hence the double wording.
        if (i + 1 >= argc) return arg + " needs a value, or is unknown";
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--logic")
            a.load.logic = value;
        else if (arg == "--tables")
            ok = parse(value, a.load.tables) && a.load.tables > 0;
        else if (arg == "--scale")
            ok = parse(value, a.load.scale) && a.load.scale > 0;
        else if (arg == "--seconds")
            ok = parse(value, a.seconds) && a.seconds > 0;
        else if (arg == "--warmup")
            ok = parse(value, a.warmup) && a.warmup >= 0;
        else if (arg == "--tick-us")
            ok = parse(value, a.load.tickMicros) && a.load.tickMicros > 0;
        else if (arg == "--seats")
            ok = parse(value, a.load.seats);
        else if (arg == "--virtual")
            ok = parse(value, a.virtualSeconds) && a.virtualSeconds > 0;
        else if (arg == "--core")
            ok = parse(value, a.core) && a.core >= 0;
        else
            return "unknown argument " + arg;
        // A text that is no number and a number outside the option's range both end here:
        // "--tables 0" parses but is not above zero.
        if (!ok) return arg + " does not take \"" + value + "\"";
    }
    return {};
}

// Resident memory of this process in kB, from /proc/self/status.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line looks like "VmRSS:   5120 kB". Cutting the six characters of the label leaves
    // blanks, which stol skips, and it stops at the unit, giving 5120. Without such a line the
    // answer is -1.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Adds user and system time of the whole process since it started, so callers subtract an earlier
// reading. The microsecond part is scaled down: 2 s and 500000 us give 2.5.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The steady clock does not jump when the system time is set, but its zero point is arbitrary, so
// only the difference of two readings means something.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Restricts the calling thread to one core. Failure only prints a warning, and the run goes on
// unpinned.
void pin(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (pthread_setaffinity_np(pthread_self(), sizeof set, &set) != 0)
        std::cerr << "rummy-tableload: could not pin to core " << core << "\n";
}

void report(const Arguments& a, tableload::TableLoad& load, long rssBefore, long rssAfterCreate, double cpu,
            double wall) {
    const auto& m = load.meter();
    const auto& h = m.lateness();
    // Table seconds that passed in the measured wall time: 10 s at scale 100 make 1000. With 2000
    // tables and 500000 moves, the moves per table per table second are 500000 / (1000 * 2000) =
    // 0.25.
    const double tableSeconds = wall * a.load.scale;
    std::printf("logic %s, %zu tables of %d seats, clock x%g (a table second is %.3g ms), tick %d us, %g s\n",
                a.load.logic.c_str(), load.tables(), a.load.seats, a.load.scale, 1000.0 / a.load.scale,
                a.load.tickMicros, wall);
    std::printf("moves           %.0f per second (%llu in %.2f s; %.3f per table per table second)\n",
                static_cast<double>(m.moves()) / wall, static_cast<unsigned long long>(m.moves()), wall,
                static_cast<double>(m.moves()) / (tableSeconds * static_cast<double>(load.tables())));
    std::printf("deals started   %.0f per second\n", static_cast<double>(m.deals()) / wall);
    std::printf("ticks           %.0f per second (\"TIME\" or stamp), %llu measured\n",
                static_cast<double>(m.ticks()) / wall, static_cast<unsigned long long>(m.ticks()));
    std::printf("tick lateness   p50 %.3f ms  p99 %.3f ms  p99.9 %.3f ms  max %.3f ms (wall)\n",
                h.percentileMicros(0.50) / 1000, h.percentileMicros(0.99) / 1000, h.percentileMicros(0.999) / 1000,
                h.maxMicros() / 1000);
    std::printf("frames out      %.0f per second, %.1f MB/s\n", static_cast<double>(m.frames()) / wall,
                static_cast<double>(m.bytes()) / wall / 1e6);
    std::printf("cpu             %.1f%% of one core (%.2f s in %.2f s)\n", 100.0 * cpu / wall, cpu, wall);
    // The reading from before the tables were created is taken off below, so the process's own
    // base does not count: 10000 kB before and 210000 kB now, with 2000 tables, are 100 KB each.
    const long rssEnd = residentKilobytes();
    const double tables = static_cast<double>(load.tables());
    std::printf(
        "memory          %.1f KB per table after creating, %.1f KB per table after the run "
        "(VmRSS %ld -> %ld -> %ld kB)\n",
        static_cast<double>(rssAfterCreate - rssBefore) / tables, static_cast<double>(rssEnd - rssBefore) / tables,
        rssBefore, rssAfterCreate, rssEnd);
    std::printf(
        "summary tables=%zu scale=%g moves_per_s=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f cpu_pct=%.1f "
        "kb_per_table=%.1f\n",
        load.tables(), a.load.scale, static_cast<double>(m.moves()) / wall, h.percentileMicros(0.50) / 1000,
        h.percentileMicros(0.99) / 1000, h.maxMicros() / 1000, 100.0 * cpu / wall,
        static_cast<double>(rssEnd - rssBefore) / tables);
}

// Capacity without a clock to keep: every table plays the given table seconds in 100 ms steps.
int playVirtual(const Arguments& a, tableload::TableLoad& load, long rssBefore, long rssAfterCreate) {
    load.meter().setMeasuring(true);
    const double cpu0 = cpuSeconds();
    // Ten steps of 100 ms make a table second, so 60 s become 600 steps. The cast drops a part
    // step: 0.25 s become 2.
    const auto steps = static_cast<long>(a.virtualSeconds * 10);
    for (long i = 0; i < steps; ++i) load.advance(100);
    const double cpu = cpuSeconds() - cpu0;
    const auto& m = load.meter();
    const double tables = static_cast<double>(load.tables());
    const long rssEnd = residentKilobytes();
    std::printf("logic %s, %zu tables of %d seats, %g table seconds in virtual time\n", a.load.logic.c_str(),
                load.tables(), a.load.seats, a.virtualSeconds);
    std::printf("moves           %llu, %.0f per CPU second (%.1f us each, all table work included); %llu deals\n",
                static_cast<unsigned long long>(m.moves()), static_cast<double>(m.moves()) / cpu,
                1e6 * cpu / static_cast<double>(m.moves()), static_cast<unsigned long long>(m.deals()));
    // Table seconds played per CPU second is the number of tables one core could keep up with in
    // real time: 2000 tables for 600 s on 30 CPU seconds give 40000.
    std::printf("real time       %.0f tables of bots fit one core (%.2f CPU s for %g table seconds of %zu tables)\n",
                tables * a.virtualSeconds / cpu, cpu, a.virtualSeconds, load.tables());
    std::printf(
        "memory          %.1f KB per table after creating, %.1f KB per table at the end (VmRSS %ld -> %ld -> %ld kB)\n",
        static_cast<double>(rssAfterCreate - rssBefore) / tables, static_cast<double>(rssEnd - rssBefore) / tables,
        rssBefore, rssAfterCreate, rssEnd);
    std::printf("deal record     %.1f KB per table for one copy of the last deal's record\n",
                load.dealRecordBytesPerTable() / 1024);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    bool help = false;
    // Exit codes differ by cause: 2 for a bad command line, 1 for an exception during the load, 0
    // otherwise.
    if (const std::string problem = read(argc, argv, a, help); !problem.empty()) {
        std::cerr << "rummy-tableload: " << problem << "\n(rummy-tableload --help lists the options)\n";
        return 2;
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    try {
        if (a.core >= 0) pin(a.core);
        tableload::TableLoad load(a.load);
        // Taken after the load object is built but before its tables, so what the constructor
        // allocates belongs to the base and not to the per-table figure.
        const long rssBefore = residentKilobytes();
        load.createTables();
        const long rssAfterCreate = residentKilobytes();
        // Virtual play replaces both timed runs, so --seconds and --warmup have no effect on it.
        if (a.virtualSeconds > 0) return playVirtual(a, load, rssBefore, rssAfterCreate);
        // The unmeasured run goes first so that start-up effects stay out of the figures; the CPU
        // and wall readings follow it for the same reason.
        load.run(a.warmup, false);
        const double cpu0 = cpuSeconds();
        const double wall0 = wallSeconds();
        load.run(a.seconds, true);
        // The differences are worked out before report is entered, so its printing is not charged
        // to the run.
        report(a, load, rssBefore, rssAfterCreate, cpuSeconds() - cpu0, wallSeconds() - wall0);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "rummy-tableload: " << e.what() << "\n";
        return 1;
    }
}
