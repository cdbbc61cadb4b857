#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace api {
class Storage;
}

// Reads the balances again and again while the clients run, in one read transaction a time: a rule broken
// only for a while (a part of a balance beyond it until the next deposit mends it) shows here, where the
// audit at the end would find it mended.
class MoneyWatch {
public:
    explicit MoneyWatch(api::Storage& storage);
    ~MoneyWatch();
    MoneyWatch(const MoneyWatch&) = delete;
    MoneyWatch& operator=(const MoneyWatch&) = delete;

    void start();
    void stop();
    int rounds() const { return rounds_; }
    int skipped() const { return skipped_; }
    // What it saw broken, each rule once with the first time it was.
    const std::vector<std::string>& faults() const { return faults_; }

private:
    void look();
    void fault(const std::string& rule, const std::string& text);

    api::Storage& storage_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    int rounds_ = 0;
    int skipped_ = 0;  // rounds whose read the database refused
    std::vector<std::string> rules_;
    std::vector<std::string> faults_;
};
