/*
 * Pins down how the load tool turns Linux text (proc files, ss output, slabinfo) into numbers, and
 * how it judges whether the descriptor limit is high enough. The parsers are handed literal text,
 * so the expected figures can be worked out by hand; two calls near the end of the second test
 * read the live process instead. Some readers answer with an empty optional when their figure is
 * missing, others with 0, and the tests hold each to its own convention.
 */
#include "tools/roomload/DescriptorBudget.h"
#include "tools/roomload/ProcessFigures.h"
#include "tools/roomload/SocketMemory.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The name in parentheses may itself hold spaces and parentheses, so fields can only be counted
// from the last ')'. The result is the sum of the 12th and 13th words after it, user and system
// time: 70 + 30 = 100 in the first case. A line that is too short or has a non-number there gives
// no value.
TEST(ProcessFigures, ReadsCpuTicksPastAnyProcessName) {
    struct Case {
        const char* stat;
        std::optional<std::uint64_t> ticks;
    };
    const Case cases[] = {
        {"1234 (rummy-room-server) S 1 1234 1234 0 -1 4194560 500 0 0 0 70 30 0 0 20 0 1 0 100 1000 200", 100},
        {"1234 (a (odd) name) R 1 1234 1234 0 -1 4194560 500 0 0 0 7 3 0 0 20 0 1 0 100 1000 200", 10},
        {"1234 (short) S 1 2 3", std::nullopt},
        {"no parenthesis", std::nullopt},
        {"1234 (bad) S 1 1234 1234 0 -1 4194560 500 0 0 0 x 30 0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessFigures::cpuTicks(c.stat), c.ticks) << c.stat;
}

TEST(ProcessFigures, ReadsResidentMemoryAndTheDescriptorLimit) {
    // VmPeak is in the same unit and comes first, so this fails if the reader takes the first kB
    // figure it meets.
    EXPECT_EQ(ProcessFigures::residentKiB("Name:\tx\nVmPeak:\t 900 kB\nVmRSS:\t  8124 kB\n"), 8124u);
    EXPECT_EQ(ProcessFigures::residentKiB("Name:\tx\n"), 0u);
    const auto limit = ProcessFigures::openFiles(
        "Limit                     Soft Limit           Hard Limit           Units     \n"
        "Max processes             63382                63382                processes \n"
        "Max open files            1024                 524288               files     \n");
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->soft, 1024u);
    EXPECT_EQ(limit->hard, 524288u);
    // "unlimited" becomes the largest 64-bit value, so a plain comparison with a needed count
    // still works.
    EXPECT_EQ(
        ProcessFigures::openFiles("Max open files            unlimited            unlimited            files\n")->hard,
        std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(ProcessFigures::openFiles("Max processes 1 1 processes\n"));
    // This very process can be read.
    EXPECT_TRUE(ProcessFigures::cpuTicksOf(0));
    EXPECT_GT(ProcessFigures::residentKiBOf(0), 0u);
}

TEST(SocketMemory, SumsTheKernelMemoryOfSockets) {
    // The UDP line has a "mem" of its own, so the word counts only within the TCP line: 47, not 4.
    EXPECT_EQ(
        SocketMemory::tcpPages("sockets: used 300\nTCP: inuse 12 orphan 0 tw 3 alloc 20 mem 47\nUDP: inuse 2 mem 4\n"),
        47u);
    EXPECT_FALSE(SocketMemory::tcpPages("sockets: used 300\nUDP: inuse 2 mem 4\n"));
    // Two server-side sockets as ss -tmnH prints them: queued data, forward allocations and options count,
    // the buffer sizes (rb, tb) and in-flight (t, already part of w) do not.
    const char* ss =
        "ESTAB 0 0 127.0.0.1:4000 127.0.0.1:51000\n"
        "\t skmem:(r0,rb131072,t0,tb2626560,f4096,w0,o0,bl0,d0)\n"
        "ESTAB 0 300 127.0.0.1:4000 127.0.0.1:51001\n"
        "\t skmem:(r768,rb131072,t1280,tb2626560,f2816,w1280,o16,bl0,d2)\n";
    // The first socket adds only f4096; the second adds r768 + f2816 + w1280 + o16 = 4880, which
    // makes 8976 bytes in all.
    EXPECT_EQ(SocketMemory::skmemBytes(ss), 4096u + 768 + 2816 + 1280 + 16);
    EXPECT_EQ(SocketMemory::skmemBytes(""), 0u);
    // The socket's own kernel objects: only the caches a TCP socket takes, active objects times their size.
    const char* slabinfo =
        "slabinfo - version: 2.1\n"
        "# name <active_objs> <num_objs> <objsize> <objperslab> <pagesperslab> : tunables ...\n"
        "TCP                   10     13   2496   13    8 : tunables    0    0    0 : slabdata 1 1 0\n"
        "sock_inode_cache      10     39    832   39    8 : tunables    0    0    0 : slabdata 1 1 0\n"
        "ext4_groupinfo_4k   2100   2112    168   24    1 : tunables    0    0    0 : slabdata 88 88 0\n"
        "eventpoll_epi         10     32    128   32    1 : tunables    0    0    0 : slabdata 1 1 0\n";
    // The first number column (10 active) is used, not the second (13, 39 or 32 allocated): 10 *
    // 3456 = 34560 bytes. The ext4 row must add nothing.
    EXPECT_EQ(SocketMemory::socketStructureBytes(slabinfo), 10u * (2496 + 832 + 128));
    EXPECT_FALSE(SocketMemory::socketStructureBytes("slabinfo - version: 2.1\n"));
}

TEST(DescriptorBudget, SaysWhichLimitToRaise) {
    struct Case {
        const char* what;
        std::uint64_t needed, soft, hard;
        bool own;
        const char* says;  // nullptr: enough
    };
    const Case cases[] = {
        {"enough", 12'064, 20'000, 20'000, false, nullptr},
        {"own soft limit can be lifted", 12'064, 1024, 20'000, true, nullptr},
        {"another process keeps its soft limit", 12'064, 1024, 20'000, false, "ulimit -n 12064"},
        {"hard limit too low", 12'064, 1024, 4096, true, "raise the hard limit to 12064"},
        {"hard limit too low for the server too", 12'064, 4096, 4096, false, "prlimit --nofile=12064:12064"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto missing = DescriptorBudget::shortfall("it", c.needed, c.soft, c.hard, c.own);
        if (!c.says) {
            EXPECT_FALSE(missing) << *missing;
            continue;
        }
        // Ends the test here when there is no message, since the next line dereferences it.
        ASSERT_TRUE(missing);
        EXPECT_NE(missing->find(c.says), std::string::npos) << *missing;
    }
    // 64 descriptors are added on top of the 12000 asked for, which is where the 12064 in the
    // table comes from.
    EXPECT_EQ(DescriptorBudget::neededFor(12'000), 12'064u);
}

}  // namespace
