/*
 * Posts each settlement call to the home loop with its own copies of the arguments, and wraps the
 * callback so that the answer goes back through the runner.
 */
#include "server/room/SerializedSettlement.h"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include <tuple>

namespace roomserver {

SerializedSettlement::SerializedSettlement(std::shared_ptr<Settlement> inner, boost::asio::io_context& home,
                                           Runner underService)
    : inner_(std::move(inner)), home_(home), underService_(std::move(underService)) {}

// The template can live in this source file because it is private and only the four calls below
// instantiate it.
template <class... Args>
std::function<void(Args...)> SerializedSettlement::underLock(std::function<void(Args...)> done) {
    // The runner is copied into the closure, so an answer that arrives late needs nothing from
    // this object.
    return [run = underService_, done = std::move(done)](Args... args) {
        // `done` is held by reference, so the runner must call this function before it returns.
        // The answer's values are moved into a tuple and out again, so it may run only once: a
        // refused reserve travels as (false, list of ids).
        run([&done, answer = std::make_tuple(std::move(args)...)]() mutable { std::apply(done, std::move(answer)); });
    };
}

void SerializedSettlement::balance(const std::string& userId, std::function<void(std::int64_t paise)> done) {
    // Posting never runs the work inside this call, so the caller gets back to release its lock
    // before an answer asks for it.
    boost::asio::post(home_, [inner = inner_, userId, done = underLock(std::move(done))]() mutable {
        inner->balance(userId, std::move(done));
    });
}

void SerializedSettlement::reserve(const std::string& dealId, const std::vector<Hold>& holds,
                                   std::function<void(bool ok, std::vector<std::string> refused)> done) {
    // `holds` is copied because the caller's reference may be gone when the loop gets here.
    boost::asio::post(home_, [inner = inner_, dealId, holds, done = underLock(std::move(done))]() mutable {
        inner->reserve(dealId, holds, std::move(done));
    });
}

void SerializedSettlement::settle(const Deal& deal, std::function<void(bool ok)> done) {
    boost::asio::post(home_, [inner = inner_, deal, done = underLock(std::move(done))]() mutable {
        inner->settle(deal, std::move(done));
    });
}

void SerializedSettlement::record(const std::string& dealId, const std::string& tableId, const nlohmann::json& record,
                                  std::function<void(bool ok)> done) {
    boost::asio::post(home_, [inner = inner_, dealId, tableId, record, done = underLock(std::move(done))]() mutable {
        inner->record(dealId, tableId, record, std::move(done));
    });
}

}  // namespace roomserver
