// Money is never lost or made: the real rummy-api-server as a process, many clients at once running
// deposits, deals, holds, withdrawals, the operator's decisions, refusals and replays, each with its own
// key, and then the database itself is audited against what the server acknowledged. The second case
// kills the server with SIGKILL in the middle of it, more than once, and starts it again on the same
// database while the clients carry on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "server/api/Storage.h"
#include "tests/money/MoneyAudit.h"
#include "tests/money/MoneyJournal.h"
#include "tests/money/MoneyServer.h"
#include "tests/money/MoneyWatch.h"
#include "tests/money/MoneyWorkload.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDatabase.h"

namespace {

constexpr int kPlayers = 40;
constexpr int kWithdrawing = 16;
constexpr int kReferred = 8;
constexpr int kClients = 24;

// RUMMY_MONEY_OPERATIONS in the environment scales the run; else 10,000 (a sanitized build: 2,500).
int operationsToRun() {
    if (const char* text = std::getenv("RUMMY_MONEY_OPERATIONS")) {
        const int value = std::atoi(text);
        if (value > 0) return value;
    }
    return RUMMY_MONEY_OPERATIONS;
}

class MoneyConservationTest : public ::testing::Test {
protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>();
        server_ = std::make_unique<MoneyServer>(folder_, *database_);
        ASSERT_TRUE(server_->start()) << "the server did not start: " << server_->errors();
        storage_ = database_->open();
    }

    void TearDown() override {
        if (server_) {
            EXPECT_EQ(server_->stop(), 0) << server_->errors();
        }
    }

    // Runs the mix with kills after these shares of it, then audits the database.
    void runAndAudit(const std::string& name, const std::vector<double>& killShares) {
        MoneyJournal journal;
        MoneyWorkload workload(*server_, *storage_, journal);
        ASSERT_EQ(workload.prepare(kPlayers, kWithdrawing, kReferred), "");
        const int operations = operationsToRun();
        std::vector<int> killAfter;
        for (const double share : killShares) killAfter.push_back(static_cast<int>(share * operations));
        MoneyWatch watch(*storage_);
        watch.start();
        const auto figures = workload.run(operations, kClients, killAfter);
        watch.stop();
        for (const auto& fault : watch.faults()) ADD_FAILURE() << "while running: " << fault;

        for (const auto& fault : journal.faults()) ADD_FAILURE() << "answer: " << fault;
        const MoneyAudit audit(*storage_, journal, workload.players(), killShares.empty());
        for (const auto& fault : audit.faults()) ADD_FAILURE() << "database: " << fault;
        EXPECT_EQ(figures.kills.size(), killShares.size());
        report(name, operations, figures, journal, audit);
        std::cout << "[money]   the balances were read " << watch.rounds() << " times while the clients ran\n";
    }

    void report(const std::string& name, int operations, const MoneyWorkload::Figures& figures,
                const MoneyJournal& journal, const MoneyAudit& audit) {
        const double seconds = static_cast<double>(figures.took.count()) / 1000.0;
        const bool postgres = database_->backend() == TestDatabase::Backend::Postgres;
        std::cout << "[money] " << (postgres ? "postgres" : "sqlite") << " " << name << ": " << operations
                  << " operations by " << kClients << " clients in " << seconds << " s, "
                  << static_cast<int>(operations / seconds) << " a second\n";
        for (int kind = 0; kind < MoneyJournal::kKinds; ++kind) {
            const auto k = static_cast<MoneyJournal::Kind>(kind);
            const auto p = journal.percentiles(k);
            std::cout << "[money]   " << MoneyJournal::name(k) << ": " << p.count << ", p50 " << p.p50 << " ms, p99 "
                      << p.p99 << " ms\n";
        }
        for (const auto& kill : figures.kills)
            std::cout << "[money]   SIGKILL after " << kill.afterOperations
                      << " operations: " << kill.atKill.requestsInFlight << " requests in flight, "
                      << kill.atKill.operationsMidway << " operations half done (a step acknowledged), "
                      << kill.atKill.acknowledgedLately << " answers in the last 100 ms; back after "
                      << kill.downFor.count() << " ms\n";
        for (const auto& [what, count] : journal.counts()) std::cout << "[money]   " << what << ": " << count << "\n";
        const auto& totals = audit.totals();
        std::cout << "[money]   audited " << totals.ledgerRows << " ledger rows, " << totals.settledDeals
                  << " settled deals, " << totals.paidPayments << " paid payments, " << totals.withdrawals
                  << " withdrawals: " << totals.deposits << " deposited + " << totals.bonuses
                  << " bonuses = " << totals.balances << " in balances (" << totals.held << " held) + " << totals.fees
                  << " fees + " << totals.paidOut << " paid out (paise)\n";
    }

    TemporaryFolder folder_{"rummy-money"};
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<MoneyServer> server_;
    std::unique_ptr<api::Storage> storage_;
};

TEST_F(MoneyConservationTest, ManyClientsAtOnceNeitherLoseNorMakeMoney) { runAndAudit("concurrent", {}); }

TEST_F(MoneyConservationTest, ServerKilledMidwayLosesNoAcknowledgedMoney) { runAndAudit("killed", {0.25, 0.5, 0.75}); }

}  // namespace
