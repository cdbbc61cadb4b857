#pragma once
#include "server/room/Settlement.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace roomserver {

// Settlement kept by our web API server: each call is one form post (ROOM_BALANCE, ROOM_RESERVE,
// ROOM_SETTLE, ROOM_RECORD) over HTTP on the room server's io_context, carrying the service key in the
// "X-Service-Key" header. Every answer runs on that io_context's thread, never inside the call. A
// settle that does not reach the server (no connection, a timeout, a busy server) is sent again
// after a growing pause, and so is a record: the server applies one deal id once, so a repeat is harmless. Reserve and
// balance are asked once, since a table waits on them. Beast stays out of this header.
class ApiSettlement : public Settlement {
public:
    struct Options {
        // http://HOST:PORT, optionally with the endpoint's path (default "/api/index.php").
        std::string url;
        std::string serviceKey;
        std::chrono::milliseconds timeout{5000};  // one attempt, from connecting to the last byte
        int settleAttempts = 10;
        std::chrono::milliseconds firstRetryDelay{250};  // doubled after each failed attempt
        std::chrono::milliseconds maxRetryDelay{10'000};
    };

    // Throws std::invalid_argument for an address it cannot post to or an empty key.
    ApiSettlement(boost::asio::io_context& io, Options options);
    ~ApiSettlement() override;
    ApiSettlement(const ApiSettlement&) = delete;
    ApiSettlement& operator=(const ApiSettlement&) = delete;

    void balance(const std::string& userId, std::function<void(std::int64_t paise)> done) override;
    void reserve(const std::string& dealId, const std::vector<Hold>& holds,
                 std::function<void(bool ok, std::vector<std::string> refused)> done) override;
    void settle(const Deal& deal, std::function<void(bool ok)> done) override;
    void record(const std::string& dealId, const std::string& tableId, const nlohmann::json& record,
                std::function<void(bool ok)> done) override;

    // Attempts repeated after a failure to reach the server, since the start.
    std::uint64_t retries() const;

private:
    struct Endpoint;
    struct Call;
    std::shared_ptr<const Endpoint> endpoint_;
    boost::asio::io_context& io_;
    std::shared_ptr<std::uint64_t> retries_;
};

}  // namespace roomserver
