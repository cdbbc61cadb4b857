/*
 * Feeds small hand-made histograms and process figures to a LoadReport, has it written to a
 * string, and checks the text. Table rows are compared word by word, so column widths may change
 * freely, while the lines on processor use and memory are looked for as substrings. The report's
 * constructor takes the run's length in seconds, which the rates and processor shares are divided
 * by.
 */
#include "tools/roomload/LoadReport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace {

// Takes microseconds because they read well in the tests; the histogram records nanoseconds, hence
// the factor 1000.
LatencyHistogram samples(std::initializer_list<std::int64_t> micros) {
    LatencyHistogram h;
    for (std::int64_t us : micros) h.record(us * 1000);
    return h;
}

// The row of `kind` in a report, split into its words.
std::vector<std::string> row(const std::string& report, const std::string& kind) {
    // Only a line whose first word equals the kind matches, and the first such line wins. With no
    // match the result is empty, which is how a test sees that a row is absent.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (!fields.empty() && fields[0] == kind) return fields;
    }
    return {};
}

std::string written(const LoadReport& report) {
    std::ostringstream out;
    report.write(out);
    return out.str();
}

TEST(LoadReport, GivesEachKindItsRowAndAllOfThemTogether) {
    LoadReport report(2.0);
    // Broadcasts quick, chat slow: the row of all must show the slow tail that a mix would hide.
    report.addKind("broadcast",
                   samples({100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
    report.addKind("chat", samples({5000, 6000, 7000, 9000}));
    const std::string text = written(report);

    struct Expected {
        const char* kind;
        std::vector<std::string> fields;  // deliveries, per s, p50, p90, p99, max (ms)
    };
    // Rates are deliveries over 2.0 seconds: 20 / 2 = 10 for all. Percentiles are approximate: the
    // same 100 µs samples read 0.10 in their own row but 0.11 in the combined one, and 7000 µs
    // reads 7.01. In the combined row 16 of 20 samples are quick, so p50 stays low while p90
    // already falls among the chat samples.
    const Expected rows[] = {
        {"broadcast", {"16", "8", "0.10", "0.10", "0.10", "0.10"}},
        {"chat", {"4", "2", "7.01", "9.00", "9.00", "9.00"}},
        {"all", {"20", "10", "0.11", "7.01", "9.00", "9.00"}},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.kind);
        auto fields = row(text, e.kind);
        ASSERT_EQ(fields.size(), 7u) << text;
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()), e.fields) << text;
    }
    // The heading has eight words against seven in a data row, because "per s" splits in two.
    EXPECT_EQ(row(text, "kind"),
              (std::vector<std::string>{"kind", "deliveries", "per", "s", "p50", "p90", "p99", "max"}));
}

TEST(LoadReport, SaysPastTheHistogramsEndInsteadOfAFigure) {
    LoadReport report(1.0);
    report.addKind("chat", samples({2'000'000, 3'000'000}));
    // Samples of 2 and 3 seconds lie past the 1000 ms end, so the percentiles give only that
    // bound; the maximum is still reported as 3000.00.
    EXPECT_EQ(row(written(report), "chat"),
              (std::vector<std::string>{"chat", "2", "2", ">1000", ">1000", ">1000", "3000.00"}));
}

TEST(LoadReport, KeepsKindsNotTimedFromTheirSendOutOfAll) {
    LoadReport report(1.0);
    report.addRelativeKind("TIME", samples({300, 400}));
    const std::string text = written(report);
    // With only a relative kind there is nothing to combine, so the row is left out, not written
    // with zeros.
    EXPECT_EQ(row(text, "all").size(), 0u) << text;
    EXPECT_NE(text.find("not from the send: TIME"), std::string::npos) << text;
    EXPECT_EQ(row(text, "TIME").at(1), "2") << text;
}

TEST(LoadReport, NamesEveryProcessCpuAndTheMemoryWithItsSockets) {
    LoadReport report(4.0);
    report.addKind("echo", samples({50}));
    report.addProcess("server", 41, 1.0);
    report.addProcess("load generator", 42, 6.0);
    LoadReport::Memory memory;
    memory.connections = 1000;
    memory.residentIdleKiB = 10'000;
    memory.residentLoadedKiB = 17'000;     // 7 KiB per connection
    memory.serverSocketBytes = 4'096'000;  // 4 KiB per connection
    memory.machineTcpBytesBefore = 1 << 20;
    memory.machineTcpBytesAfter = 11 << 20;
    memory.socketStructuresBefore = 1'000'000;
    memory.socketStructuresAfter = 1'000'000 + 2 * 2'048'000;  // 2 KiB per connection at each end
    report.setMemory(memory);
    const std::string text = written(report);
    // Processor shares are CPU seconds over the 4 second run: 1.0 / 4 = 25 % and 6.0 / 4 = 150 %,
    // so more than one core can show. The 6.0 KiB of kernel memory is 4 KiB of socket buffers plus
    // 2 KiB of structures, whose growth is halved because both ends of a connection are on this
    // machine. The machine-wide TCP change, 11 - 1 = 10 MiB, stands on its own line and is not in
    // the 13.0.
    for (const char* line :
         {"cpu server (pid 41): 25.0 % of a core", "cpu load generator (pid 42): 150.0 % of a core",
          "13.0 KiB per connection (7.0 resident + 6.0 kernel)", "TCP socket buffers changed by 10.0 MiB over the run"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(LoadReport, SaysWhenTheSocketsMemoryIsUnknown) {
    LoadReport report(1.0);
    // Only the connection count is set; figures left at their defaults must be reported as
    // unknown, not as zero.
    LoadReport::Memory memory;
    memory.connections = 10;
    report.setMemory(memory);
    const std::string text = written(report);
    EXPECT_NE(text.find("socket buffers unknown (no ss)"), std::string::npos) << text;
    EXPECT_NE(text.find("socket structures unknown"), std::string::npos) << text;
}

}  // namespace
