#pragma once
#include <cstdint>
#include <memory>

#include "server/api/ApiService.h"

namespace api {

// HTTP/1.1 with keep-alive on Boost.Beast, in front of an ApiService. Bodies are limited to what the
// service allows the request (ApiService::bodyLimitFor: body_limit, or upload_limit for a multipart post
// to the API): a larger declared length is answered 413 before the body is read (and an
// "Expect: 100-continue" sender never sends it). The network threads (settings().threads) read and write
// HTTP and answer the reads that wait for nothing themselves (ApiService::answerAtOnce); every other
// operation runs on workers (ApiWorkQueue) behind a bounded queue, answered "busy" (503) when it is full. Connections (in all, per address), bodies in flight and the time a body may take are
// limited (ApiConnectionLimits, settings). Beast stays out of this header on purpose.
class ApiServer {
public:
    explicit ApiServer(const ApiService& service);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Binds settings().listen:settings().port and starts the network and worker threads; returns the bound port.
    std::uint16_t start();
    std::uint16_t port() const;
    // Connections accepted so far; shows whether clients reuse theirs.
    std::uint64_t acceptedConnections() const;
    // Stops accepting, drops open connections and joins the threads. Safe to call twice.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace api
