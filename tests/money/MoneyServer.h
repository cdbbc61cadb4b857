#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

class TestDatabase;

// The real rummy-api-server as a process of its own on 127.0.0.1 (port 0), with a service key, cheap
// password hashing and its database. It can be killed with SIGKILL and started again on the same database;
// clients ask for the address before every request, since each start picks a new port.
class MoneyServer {
public:
    MoneyServer(const TemporaryFolder& folder, const TestDatabase& database);
    ~MoneyServer();
    MoneyServer(const MoneyServer&) = delete;
    MoneyServer& operator=(const MoneyServer&) = delete;

    // False when it did not come up; errors() tells why.
    bool start();
    void killNow();
    // SIGTERM; the exit status.
    int stop();
    // "http://127.0.0.1:PORT", or empty while it is down.
    std::string baseUrl() const;
    const std::string& serviceKey() const { return serviceKey_; }
    std::string errors() const;
    int starts() const { return starts_; }

    // rummy-api-admin on the server's settings file: its exit status, and its output when asked.
    int admin(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

private:
    const TemporaryFolder& folder_;
    std::string config_;
    std::string serviceKey_;
    std::unique_ptr<ChildProcess> process_;
    mutable std::mutex mutex_;
    std::string baseUrl_;
    int starts_ = 0;
    mutable int adminRuns_ = 0;
};
