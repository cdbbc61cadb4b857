#pragma once
#include "server/room/Settlement.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace roomtest {

// Balances in memory. Like the web API's settlement it answers later: every answer waits in a queue
// until the test delivers it, as the next tick of the server would.
class MemorySettlement final : public roomserver::Settlement {
public:
    std::map<std::string, std::int64_t> balances;  // spendable paise
    std::map<std::string, std::int64_t> held;
    std::vector<Deal> settled;
    std::vector<nlohmann::json> records;  // stored by `record`, in order
    std::vector<std::string> recordIds;   // the id each was stored under

    void balance(const std::string& userId, std::function<void(std::int64_t)> done) override;
    void reserve(const std::string& dealId, const std::vector<Hold>& holds,
                 std::function<void(bool, std::vector<std::string>)> done) override;
    void settle(const Deal& deal, std::function<void(bool)> done) override;
    void record(const std::string& dealId, const std::string& tableId, const nlohmann::json& record,
                std::function<void(bool)> done) override;

    // Runs the answers queued so far; returns how many.
    std::size_t deliver();

private:
    std::map<std::string, std::vector<Hold>> holds_;
    std::vector<std::function<void()>> answers_;
};

}  // namespace roomtest
