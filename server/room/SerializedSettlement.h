#pragma once
#include "server/room/Settlement.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>

namespace roomserver {

// The settlement as the tables of a server with several event loops see it: the tables call it from any
// loop with the service's lock held, while the real one works on one loop of its own. Each call is
// handed to that loop, and each answer comes back through `underService`, which runs it with the
// service's lock held, as the tables expect.
class SerializedSettlement final : public Settlement {
public:
    using Runner = std::function<void(std::function<void()>)>;
    SerializedSettlement(std::shared_ptr<Settlement> inner, boost::asio::io_context& home, Runner underService);

    void balance(const std::string& userId, std::function<void(std::int64_t paise)> done) override;
    void reserve(const std::string& dealId, const std::vector<Hold>& holds,
                 std::function<void(bool ok, std::vector<std::string> refused)> done) override;
    void settle(const Deal& deal, std::function<void(bool ok)> done) override;
    void record(const std::string& dealId, const std::string& tableId, const nlohmann::json& record,
                std::function<void(bool ok)> done) override;

private:
    // `done` run later with the lock held, with the answer's arguments.
    template <class... Args>
    std::function<void(Args...)> underLock(std::function<void(Args...)> done);

    std::shared_ptr<Settlement> inner_;
    boost::asio::io_context& home_;
    Runner underService_;
};

}  // namespace roomserver
